/*
 * Builds the order key from four values of the declaration. erzeugeOrdnungsbegriff checks all of
 * them first, then shortens the kind of business with normalisiereName and joins the parts.
 * normalisiereName cuts filler words and then picks letters up to the wanted length. The
 * TeleNummer must already be in the declaration when the key is built.
 */
#include "form/EUEROrdnungsmerkmal.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "util/CharacterTable.h"

#include <string_view>

namespace tavik::euer {

namespace {

// Applied in this order: a longer word goes before the words it contains
// ("GMBH & CO KG" before "GMBH" and "KG", "VERLAG" before "AG").
constexpr std::string_view kFuellwoerter[] = {
    "& PARTNER",
    "& SÖHNE",
    "AKTIENGESELLSCHAFT",
    "ARBEITSGEMEINSCHAFT",
    "ARCHITEKTENGEMEINSCHAFT",
    "ARGE",
    "AUTOHAUS",
    "BAVARIA",
    "BGB-GESELLSCHAFT",
    "DRES.",
    "DR.",
    "ERBENGEMEINSCHAFT",
    "FIRMA",
    "FONDS",
    "FOND",
    "GBR",
    "GDBR",
    "GEBR.",
    "GEBRÜDER",
    "GEMEINDE",
    "GMBH & CO KG",
    "GMBH",
    "GRUNDSTÜCKSGEMEINSCHAFT",
    "HAUSGEMEINSCHAFT",
    "HAUSVERWALTUNG",
    "IMMOBILIENFOND",
    "IMMOBILIENGESELLSCHAFT",
    "KANZLEI",
    "KG",
    "KLINIKUM",
    "LABORGEMEINSCHAFT",
    "MARKT",
    "MIETPOOLGESELLSCHAFT",
    "MODERNISIERUNG",
    "NORDBAYERISCHE",
    "NORDDEUTSCHE",
    "OBJEKTGESELLSCHAFT",
    "RADIO",
    "SANIERUNGSOBJEKT",
    "SANIERUNG",
    "SOZIETÄT",
    "STADT",
    "STEUERBERATER",
    "STEUERBERATUNGSGESELLSCHAFT",
    "STUDIO",
    "SÜDBAYERISCHE",
    "SÜDDEUTSCHE",
    "SÜDMILCH",
    "TERRAPLAN",
    "TERRA",
    "THESAURUS",
    "UNIVERSAL",
    "UNIVERSA",
    "UNI",
    "VEREIN DER",
    "VEREIN FÜR",
    "VERLAG",
    "VERMIETUNGSPOOL",
    "VERMÖGENSVERWALTUNG",
    "VERWALTUNGSGESELLSCHAFT",
    "WOHNBAU",
    "WOHNUNGSEIGENTÜMERGEMEINSCHAFT",
    "WOHNUNGSEIGENTÜMER-GEMEINSCHAFT",
    "ZWECKBAU",
    "ZWECKVERBAND",
    "AG",
    "BAYERISCHE",
    "GEMEINSCHAFT",
};

void ersetzeAlle(std::string& text, std::string_view what, std::string_view with)
{
    // The search goes on behind the inserted text, so a replacement is not searched again. The
    // searched text must not be empty: it would be found at every position and the loop would not
    // end.
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

void entferneAlle(std::string& text, char c) { std::erase(text, c); }

constexpr std::string_view kKonsonanten = "BCDFGHJKLMNPQRSTVWXYZ";
constexpr std::string_view kVokale = "AEIOU";

} // namespace

// Example with n = 4: "Tischlerei Meier GmbH" becomes TIYLEREIMEIER, whose consonants TYLRMR are
// cut to TYLR. "Bau" gives B, then U and A from the back, then X: BUAX. A name made up of filler
// words alone gives XXXX.
std::string normalisiereName(const std::string& name, std::size_t n)
{
    std::string text = tavik::util::toUpper(name);
    // A blank takes the word's place so that its neighbours do not join into another filler word:
    // "AFIRMAG" becomes "A G", not "AG", which would be cut too.
    for (std::string_view wort : kFuellwoerter) ersetzeAlle(text, wort, " ");
    entferneAlle(text, ' ');
    entferneAlle(text, '-');
    entferneAlle(text, '.');
    // SCH is to count as one letter; Y stands in kKonsonanten, so it keeps its place among the
    // consonants.
    ersetzeAlle(text, "SCH", "Y");

    std::string result;
    for (char c : text)
        if (kKonsonanten.find(c) != std::string_view::npos) result += c;
    if (result.size() < n)
        for (auto it = text.rbegin(); it != text.rend(); ++it)
            if (kVokale.find(*it) != std::string_view::npos) result += *it;
    if (result.size() < n) result.append(n - result.size(), 'X');
    result.resize(n);
    return result;
}

std::string EUEROrdnungsmerkmal::erzeugeOrdnungsbegriff(tavik::plugin2::iface::ProcessingEnvironment&,
                                                        tavik::zop2::ZOPErklDaten& erkl,
                                                        const tavik::zop2::StepContext&)
{
    using tavik::zop2::writeLog;
    // A missing part does not end the check at once, so one call logs everything that is missing.
    bool vollstaendig = true;

    std::string empfaenger = erkl.getEmpfaenger();
    if (empfaenger.empty()) {
        writeLog(4, "Ordnungsmerkmal: Kein Empfaenger angegeben");
        vollstaendig = false;
    }
    tavik::zop2::ZOPIdentifier artId(tavik::zop2::getPfadName("6000017", meta_), false);
    std::string artDesBetriebs = erkl.getWert(artId);
    if (artDesBetriebs.empty()) {
        writeLog(4, "Ordnungsmerkmal: Art des Betriebs nicht angegeben");
        vollstaendig = false;
    }
    std::string zeitraum = erkl.getZeitraum();
    // The length check also guards substr(2, 2) below, which throws on a text shorter than two
    // characters.
    if (zeitraum.size() != 4) {
        writeLog(4, "Ordnungsmerkmal: Zeitraum ist nicht 4 Zeichen lang");
        vollstaendig = false;
    }
    const std::string& teleNummer = erkl.getTeleNummer();
    if (teleNummer.empty()) {
        writeLog(4, "Ordnungsmerkmal: Telenummer wurde nicht generiert");
        vollstaendig = false;
    }
    if (!vollstaendig) return {};
    // For example, "9198", "Tischlerei Meier GmbH" and "2019" give 9198TYLR19, followed by the
    // TeleNummer.
    return empfaenger + normalisiereName(artDesBetriebs, 4) + zeitraum.substr(2, 2) + teleNummer;
}

} // namespace tavik::euer
