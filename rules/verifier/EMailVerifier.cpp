// E-mail addresses and "Länder" abbreviations.

#include "rules/verifier/EinfacheVerifier.h"
#include "rules/verifier/TopLevelDomains.h"

#include "rules/value/Pattern.h"
#include "rules/value/StringHelpers.h"

namespace kavronrules_48_0 {

namespace {

const char kTopLevelDomainText[] =
#include "rules/verifier/generiert/TopLevelDomains.inc"
    ;

} // namespace

// Built once, on the first call. If the text held no line break, find would yield npos and substr
// would hand back the whole text as the version.
const std::string& getTopLevelDomainsVersion()
{
    static const std::string version = [] {
        const std::string text = kTopLevelDomainText;
        return text.substr(0, text.find('\n'));
    }();
    return version;
}

const std::set<std::string>& getTopLevelDomains()
{
    // The first line is the version line; every further non-empty line is
    // one name.
    static const std::set<std::string> domains = [] {
        std::set<std::string> ergebnis;
        const std::string text = kTopLevelDomainText;
        // Starting at the first line break skips the version line. A text without any break would
        // give an empty set, and EMailVerifier::verify would then reject every address.
        std::size_t anfang = text.find('\n');
        while (anfang != std::string::npos) {
            ++anfang;
            const std::size_t ende = text.find('\n', anfang);
            const std::string zeile =
                text.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang);
            if (!zeile.empty()) {
                // The names are lowered here and verify lowers the domain with the same function;
                // dropping either call would make the lookup depend on upper and lower case.
                ergebnis.insert(toLowerClassic(zeile));
            }
            // After a last line without a break ende is npos, which ends the loop.
            anfang = ende;
        }
        return ergebnis;
    }();
    return domains;
}

EMailVerifier& EMailVerifier::getInstance()
{
    static EMailVerifier instanz;
    return instanz;
}

int EMailVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    // A label has 1 to 63 characters (1, up to 61, 1) and neither begins nor ends with a hyphen.
    // Group 2 lies inside a repeated group and keeps its last pass: the domain x.y.de gives "x" as
    // group 1 and "de" as group 2.
    static const Pattern muster("[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@([a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)"
                                "(?:\\.([a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?))*",
                                0);
    PatternMatcher matcher(muster, wert);
    if (!matcher.matches()) {
        return IFeldtypVordefiniertFehlerIds::EMAIL_UNGUELTIG;
    }
    // The last label after a dot; a domain of one label is its own
    // top-level domain.
    std::string domain = matcher.group(2);
    if (domain.empty()) {
        domain = matcher.group(1);
    }
    return getTopLevelDomains().count(toLowerClassic(domain)) != 0 ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                                                   : IFeldtypVordefiniertFehlerIds::EMAIL_UNGUELTIG;
}

LaenderkuerzelVerifier& LaenderkuerzelVerifier::getInstance()
{
    static LaenderkuerzelVerifier instanz;
    return instanz;
}

int LaenderkuerzelVerifier::verify(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    // The host alone knows which abbreviations are valid; without its data
    // every value passes.
    if (defdaten == nullptr) {
        return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
    }
    // The value goes to the host as entered, without trimming or change of case.
    return defdaten->isLaenderkuerzelBekannt(wert) ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                                   : IFeldtypVordefiniertFehlerIds::LAENDERKUERZEL_UNBEKANNT;
}

} // namespace kavronrules_48_0
