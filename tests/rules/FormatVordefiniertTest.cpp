#include "FakeDefdatenSteuernummer.h"
#include "FormatTestHilfen.h"

#include "rules/verifier/FeldtypVordefiniertLookup.h"
#include "rules/verifier/FormatDefinitionVordefiniert.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// Answers by table; records what it was asked.
class FeldtypVordefiniert : public IFeldtypVordefiniert {
public:
    std::map<std::string, int> fehler;
    std::map<std::string, KonvertierungsErgebnis> umwandlung;
    std::vector<std::string> geprueft;
    int konvertiert = 0;

    int verify(const std::string& v, const IDefdatenSteuernummer*) override
    {
        geprueft.push_back(v);
        auto it = fehler.find(v);
        return it == fehler.end() ? 0 : it->second;
    }
    KonvertierungsErgebnis convert(const std::string& v, const IDefdatenSteuernummer*) override
    {
        ++konvertiert;
        auto it = umwandlung.find(v);
        return it == umwandlung.end() ? KonvertierungsErgebnis{v, ""} : it->second;
    }
    KonvertierungsErgebnis convertBack(const std::string& v, const IDefdatenSteuernummer*) override
    {
        ++konvertiert;
        return {"anzeige:" + v, ""};
    }
};

} // namespace

TEST(FormatVordefiniert, TestNumberIsReportedAndAccepted)
{
    FeldtypVordefiniert idnr;
    idnr.fehler = {{"01234567890", 705}, {"12345678901", 704}};
    const FeldtypVordefiniertErsatz ersatz("IDNr", idnr);
    const FormatDefinitionVordefiniert format(VordefiniertFormatDaten{11, 11, "IDNr"});

    Ergebnis e = pruefe(format, "01234567890");
    EXPECT_EQ(e.rueckgabe, 2);
    EXPECT_EQ(e.key(), "testIDNummer");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$' ist eine Test-Identifikationsnummer und nur für den Testbetrieb "
                        "zugelassen.");
    EXPECT_EQ(format.checkValue("01234567890", nullptr), 1);

    e = pruefe(format, "12345678901");
    EXPECT_EQ(e.rueckgabe, 1);
    EXPECT_EQ(e.key(), "ungueltigeIDNummer");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': Ungültige Identifikationsnummer.");

    EXPECT_EQ(pruefe(format, "98765432109").rueckgabe, 0);
    EXPECT_EQ(format.checkValue("98765432109", nullptr), 0);

    // Suppressed reports still decide the result.
    e = pruefe(format, "01234567890", {}, nullptr, true);
    EXPECT_EQ(e.rueckgabe, 2);
    EXPECT_TRUE(e.befunde.empty());
    EXPECT_EQ(pruefe(format, "12345678901", {}, nullptr, true).rueckgabe, 1);
}

TEST(FormatVordefiniert, TaxNumbersAreConvertedFirstWhenAsked)
{
    FeldtypVordefiniert stnr;
    stnr.umwandlung = {{"21/815/08150", {"2181508150", ""}}, {"kaputt", {"kaputt", "Feld '$<fieldName>$': nein."}}};
    stnr.fehler = {{"21/815/08150", 1001}};
    const FeldtypVordefiniertErsatz ersatz("Steuernummer", stnr);
    const FormatDefinitionVordefiniert format(VordefiniertFormatDaten{13, 13, "Steuernummer"});
    const Einstellungen konvertieren = {{"KonvertiereSteuernummer", "j"}};

    Ergebnis e = pruefe(format, "kaputt", konvertieren);
    EXPECT_EQ(e.rueckgabe, 1);
    EXPECT_EQ(e.key(), "ungueltigeSteuernummer");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': nein.");
    EXPECT_TRUE(stnr.geprueft.empty());

    EXPECT_EQ(pruefe(format, "21/815/08150", konvertieren).rueckgabe, 0);
    EXPECT_EQ(stnr.geprueft.back(), "2181508150");

    // Without the setting the value is verified as it stands.
    e = pruefe(format, "21/815/08150");
    EXPECT_EQ(e.key(), "ungueltigeSteuernummer");
    EXPECT_EQ(stnr.geprueft.back(), "21/815/08150");

    EXPECT_EQ(konvertiere(format, "2181508150", true, konvertieren), "anzeige:2181508150");
    EXPECT_EQ(konvertiere(format, "21/815/08150", false, konvertieren), "2181508150");
    EXPECT_EQ(konvertiere(format, "2181508150", true), "2181508150");
}

TEST(FormatVordefiniert, ADisplayFormWithoutStateIsAFormalErrorOfTheValue)
{
    // The tax-number verifier itself: a value typed without "@" and its
    // state is reported on the field like any other malformed display form;
    // it does not end the check with an exception.
    const verifiertest::DefdatenSteuernummer defdaten;
    const FormatDefinitionVordefiniert format(VordefiniertFormatDaten{13, 13, "Steuernummer"});
    const Einstellungen konvertieren = {{"KonvertiereSteuernummer", "j"}};
    Ergebnis e;
    ASSERT_NO_THROW(e = pruefe(format, "113/123/45671", konvertieren, &defdaten));
    EXPECT_EQ(e.rueckgabe, 1);
    EXPECT_EQ(e.key(), "ungueltigeSteuernummer");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': Sie haben eine ungültige Steuernummer angegeben.");
}

TEST(FormatVordefiniert, ConversionOfOtherTypesAndEmptyValues)
{
    FeldtypVordefiniert iban;
    const FeldtypVordefiniertErsatz ersatz("IBAN", iban);
    const FormatDefinitionVordefiniert format(VordefiniertFormatDaten{0, 34, "IBAN"});
    const Einstellungen alles = {{"KonvertiereSteuernummer", "j"}, {"KonvertiereEnumerationen", "j"}};
    EXPECT_EQ(konvertiere(format, "DE02 1203", true, alles), "DE02 1203");
    EXPECT_EQ(konvertiere(format, "DE02 1203", false, alles), "DE02 1203");
    EXPECT_EQ(iban.konvertiert, 0);

    const DarstellungsInformationIntern intern(',', darstellung(alles), 2019);
    for (const std::string& typ : getFeldtypNamen()) {
        const KonvertierungsErgebnis k = convertVordefiniert(typ, "", intern, true, nullptr);
        EXPECT_EQ(k.wert, "") << typ;
        EXPECT_EQ(k.fehler, "Wert mit der Laenge 0 wird nicht konvertiert.") << typ;
    }
}

TEST(FormatVordefiniert, OnlyEMailChecksLengths)
{
    FeldtypVordefiniert alleGueltig;
    const FeldtypVordefiniertErsatz email("EMail", alleGueltig);
    const FeldtypVordefiniertErsatz iban("IBAN", alleGueltig);
    const std::string adresse = std::string(63, 'a') + "@test.de"; // 71 characters

    const Ergebnis e = pruefe(FormatDefinitionVordefiniert(0, 70, "EMail"), adresse);
    EXPECT_EQ(e.key(), "stringZuLang");
    EXPECT_EQ(e.text(), "Das Feld '$/[]/F[1]$' darf maximal 70 Zeichen enthalten.");
    EXPECT_EQ(pruefe(FormatDefinitionVordefiniert(0, 70, "IBAN"), adresse).rueckgabe, 0);
    EXPECT_EQ(pruefe(FormatDefinitionVordefiniert(0, 71, "EMail"), adresse).rueckgabe, 0);
}

TEST(FormatVordefiniert, UnknownTypeFailsAtFirstCheckOnly)
{
    const FormatDefinitionVordefiniert fax(0, 20, "Fax");
    EXPECT_EQ(boost::any_cast<std::string>(fax.getProperty("Feldtyp")), "Fax");
    EXPECT_EQ(fax.getFormatArt(), 6);
    EXPECT_EQ(fax.getNullWert(nullptr, darstellung({})), "");
    try {
        pruefe(fax, "0221 1234");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Ungueltiger Vordefinierter Typ");
    }
    EXPECT_THROW(fax.checkValue("1", nullptr), std::runtime_error);
    // Only convertible types look up their verifier when converting.
    EXPECT_EQ(konvertiere(fax, "1", true, {{"KonvertiereSteuernummer", "j"}}), "1");
    EXPECT_EQ(fax.compare("abc", "ABD"), -1);
}

// With the real verifiers: the number a verifier returns selects the
// catalogue text under the type's key.
TEST(FormatVordefiniert, RealVerifiersThroughTheCatalogue)
{
    const FormatDefinitionVordefiniert iban(0, 34, "IBAN");
    EXPECT_EQ(pruefe(iban, "DE02120300000000202051").rueckgabe, 0);
    Ergebnis e = pruefe(iban, "DE02 1203 0000 0000 2020 51");
    EXPECT_EQ(e.key(), "ungueltigeIBAN");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': Ungültige IBAN: IBAN muss aus zweistelligem Ländercode gefolgt von "
                        "zweistelliger Prüfziffer gefolgt von der Basic Bank Account Number bestehen. Achten Sie "
                        "auch darauf, keine Leerzeichen einzugeben.");
    e = pruefe(iban, "DE03120300000000202051");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': Ungültige IBAN: Die Prüfziffernberechnung zur angegebenen IBAN führt "
                        "zu einer abweichenden Prüfziffer.");

    const FormatDefinitionVordefiniert bic(8, 11, "BIC");
    EXPECT_EQ(pruefe(bic, "usbkus44").key(), "ungueltigeBIC");
    EXPECT_EQ(pruefe(FormatDefinitionVordefiniert(4, 4, "Bundesfinanzamtsnummer"), "123").rueckgabe, 0);
}
