/*
 * Converts field values between transfer and display form with MetaFeld::convert, on a data kind
 * built from the fixture tables. The third argument gives the direction: true leads to the display
 * form, false back to the transfer form. The test class sets up the data kind and puts its own tax
 * number type under the name "Steuernummer"; the tests then fetch fields by unique name. One test
 * runs a table of cases in both directions, the other checks refused values and their messages.
 */
#include "FehlerText.h"
#include "MetaFixture.h"

#include "rules/meta/FormalUngueltigException.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/verifier/FeldtypVordefiniertLookup.h"

#include <gtest/gtest.h>

#include <map>

using namespace kavronrules_48_0;
using namespace metafixture;

namespace {

// Only a FormalUngueltigException counts as the expected failure.
constexpr auto fehlerText = &testhilfe::fehlerTextVon<FormalUngueltigException>;

// Display form "21/815/08150", transfer form "2181508150"; anything else
// fails to convert.
class FeldtypVordefiniert : public IFeldtypVordefiniert {
public:
    // Zero means valid; any other number is an error code.
    int verify(const std::string& v, const IDefdatenSteuernummer*) override { return v == "2181508150" ? 0 : 1001; }
    KonvertierungsErgebnis convert(const std::string& v, const IDefdatenSteuernummer*) override
    {
        if (v == "21/815/08150") {
            return {"2181508150", ""};
        }
        // A non-empty second member marks failure, with the input handed back unchanged. The field
        // name placeholder is still open here and is filled in before the text reaches the
        // exception, as the expected message in InvalidValuesAreRefused shows.
        return {v, "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben."};
    }
    // Reports no error: a text other than the one known number comes back as it was.
    KonvertierungsErgebnis convertBack(const std::string& v, const IDefdatenSteuernummer*) override
    {
        return {v == "2181508150" ? "21/815/08150" : v, ""};
    }
};

// An empty map gives settings with no entries, which the round trips use to show that values then
// keep their transfer form.
DarstellungsInformation einstellungen(const std::map<std::string, std::string>& werte)
{
    DarstellungsInformation info;
    for (const auto& [k, v] : werte) {
        info.setWert(k, v);
    }
    return info;
}

class MetaKonvertierung : public ::testing::Test {
protected:
    MetaKonvertierung() : datenart(&kKopf, kKatalog, kBaum, nullptr), ersatz("Steuernummer", steuernummer) {}

    // The name must exist in the catalogue, because the lookup result is dereferenced at once.
    const MetaFeld& feld(const std::string& name) const { return *datenart.getMetaFeldNachUniqueName(name); }

    MetaDatenartVZApp datenart;
    FeldtypVordefiniert steuernummer;
    // Declared after steuernummer on purpose: members are built in this order and destroyed in
    // reverse, so the type it refers to exists for its whole lifetime.
    FeldtypVordefiniertErsatz ersatz;
};

} // namespace

TEST_F(MetaKonvertierung, RoundTripsForEveryFormatKind)
{
    // Each case runs both ways, so transfer and anzeige must be exact inverses under the given
    // settings; a conversion that loses information does not fit here.
    struct Fall {
        const char* feld;
        const char* transfer;
        const char* anzeige;
        std::map<std::string, std::string> einstellungen;
    };
    // MTJ puts the month first, so 01.02.2019 becomes 02/01/2019. In a range the "-" still
    // separates the two dates.
    const std::map<std::string, std::string> amerikanisch = {
        {"DatumTrenner", "/"}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "MTJ"}};
    // Fields with a switch or separator setting appear with and without it: "art" shows
    // "Gesellschaft" only when KonvertiereEnumerationen is set and otherwise keeps the code "02".
    // Plain text ignores settings meant for other kinds.
    const Fall faelle[] = {
        {"6000302", "1234,56", "1234.56", {{"DezimalTrenner", "."}}},
        {"6000302", "1234,56", "1234,56", {}},
        {"6000400", "1", "J", {{"WertWahr", "J"}, {"WertFalsch", "N"}}},
        {"6000400", "nein", "N", {{"WertWahr", "J"}, {"WertFalsch", "N"}}},
        {"ja", "1", "X", {{"WertWahr", "X"}}},
        {"datum", "01.02.2019", "02/01/2019", amerikanisch},
        {"datum", "01.02.2019", "01.02.2019", {}},
        {"zeitraum", "01.02.2019-03.04.2019", "02/01/2019-04/03/2019", amerikanisch},
        {"art", "02", "Gesellschaft", {{"KonvertiereEnumerationen", "j"}}},
        {"art", "02", "02", {}},
        {"stnr", "2181508150", "21/815/08150", {{"KonvertiereSteuernummer", "j"}}},
        {"stnr", "2181508150", "2181508150", {}},
        {"ordNrArt", "frei", "frei", {{"DezimalTrenner", "."}, {"KonvertiereEnumerationen", "j"}}},
    };
    for (const Fall& f : faelle) {
        const DarstellungsInformation d = einstellungen(f.einstellungen);
        EXPECT_EQ(feld(f.feld).convert(f.transfer, &d, true, nullptr), f.anzeige) << f.feld << " " << f.transfer;
        EXPECT_EQ(feld(f.feld).convert(f.anzeige, &d, false, nullptr), f.transfer) << f.feld << " " << f.anzeige;
    }
    // A null settings pointer is allowed and gives the same result as empty settings.
    EXPECT_EQ(feld("6000302").convert("1234,56", nullptr, true, nullptr), "1234,56");
}

TEST_F(MetaKonvertierung, InvalidValuesAreRefused)
{
    // Toward the display the value must be valid in the standard form,
    // whatever the settings say.
    const DarstellungsInformation punkt = einstellungen({{"DezimalTrenner", "."}});
    EXPECT_NE(fehlerText([&] { feld("6000302").convert("1234.56", &punkt, true, nullptr); }).find("formal ungueltig"),
              std::string::npos);
    // The counterpart with the same settings: the comma form is accepted and only the output uses
    // the point.
    EXPECT_EQ(feld("6000302").convert("1234,56", &punkt, true, nullptr), "1234.56");

    // The input has a carriage return and line feed, while the message quotes the value with a
    // line feed alone.
    EXPECT_EQ(fehlerText([&] { feld("ordNrArt").convert("a\r\nb", nullptr, false, nullptr); }),
              "Der Wert 'a\nb' ist mit der gegebenen Darstellungsinformation formal ungueltig: Das Feld "
              "'$/[]/ordNrArt[1]$' darf keine Zeilenumbrüche enthalten.");
    // The helper returns "<kein Fehler>" when nothing was thrown, so this demands a refusal of the
    // empty number without fixing its wording.
    EXPECT_NE(fehlerText([&] { feld("6000302").convert("", nullptr, false, nullptr); }), "<kein Fehler>");

    // Unchecked texts pass untouched, line ends included.
    EXPECT_EQ(feld("notiz").convert("a\r\nb viel zu lang", nullptr, false, nullptr), "a\r\nb viel zu lang");

    const DarstellungsInformation konvertieren = einstellungen({{"KonvertiereSteuernummer", "j"}});
    // With the setting on, the text goes through convert of the type above, and its message is
    // appended to the general one with the field name inserted.
    EXPECT_EQ(fehlerText([&] { feld("stnr").convert("21-815", &konvertieren, false, nullptr); }),
              "Der Wert '21-815' ist mit der gegebenen Darstellungsinformation formal ungueltig: Feld "
              "'$/[]/stnr[1]$': Sie haben eine ungültige Steuernummer angegeben.");

    const DarstellungsInformation falsch = einstellungen({{"DezimalTrenner", ";"}});
    // The value "1,00" is valid in the standard form, so the fault lies in the separator ";". It
    // is reported with an exception type of its own.
    EXPECT_THROW(feld("6000302").convert("1,00", &falsch, true, nullptr), UngueltigeDarstellungsInformationException);
}
