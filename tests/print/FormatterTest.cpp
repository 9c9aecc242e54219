// The field formatters: numbers, amounts, areas, yes and yes/no texts,
// dates and date ranges, predefined types and enumerations, and the
// registry that picks them by Feldformat.
#include "DruckHilfe.h"

#include "comp/tavikzop2/print/formatter/Formatter.h"
#include "host/iface/HostServices.h"
#include "host/iface/INutzdatenblock.h"
#include "host/iface/IPrintDaten.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHostServices.h"

#include <gtest/gtest.h>

using namespace tavik::print2;
using namespace tavik::print2::businesslogic::formatter;
using druck::Zustand;

namespace {

struct Ergebnis {
    std::string text, kennzahl;
};

Ergebnis formatiere(const std::string& feldformat, DataItemDataField::Werte w, Zustand* z = nullptr,
                    tavik::plugin2::iface::IPrintDaten* printDaten = nullptr)
{
    Zustand eigener;
    Zustand& zustand = z != nullptr ? *z : eigener;
    const auto f = druck::feld(std::move(w));
    FieldContext c;
    c.dataField = f.get();
    c.formatState = &zustand.state;
    c.veranlagungszeitraum = "2019";
    c.printDaten = printDaten;
    Ergebnis e;
    e.text = FormatterRegistry::getInstance().getFormatter(feldformat)->format(c, &e.kennzahl);
    return e;
}

DataItemDataField::Werte werte(const std::string& wert, const std::string& format = {}, int stellen = 0)
{
    DataItemDataField::Werte w;
    w.wert = wert;
    w.format = format;
    w.nachkommastellen = stellen;
    w.feldkennung = "/EUER/AnlEUER801/6000201";
    return w;
}

} // namespace

TEST(Formatter, NumbersAmountsAndAreas)
{
    struct Fall {
        const char* feldformat;
        const char* wert;
        const char* format;
        int stellen;
        const char* text;
    } cases[] = {
        {"Zahl", "1234567", "", 0, "1.234.567"},
        {"Zahl", "-1234", "", 0, "-1.234"},
        {"Zahl", "1234.5", "", 0, "1.234,5"},
        {"Zahl", "123", "", 0, "123"},
        {"GeldBetragMitCent", "1234.56", "", 2, "1.234,56"},
        {"GeldBetragMitCent", "58400,00", "", 2, "58.400,00"},
        {"GeldBetragMitCent", "", "", 2, "0,00"},
        {"GeldBetragMitCent", "7", "", 2, "0,07"},
        {"GeldBetragMitCent", "45", "", 2, "0,45"},
        {"GeldBetragMitCent", "123456", "", 2, "1.234,56"},
        {"GeldBetragOhneCent", "98765", "", 0, "98.765"},
        {"Zahl", "123456", "ha/a/m", 0, "12/34/56"},
        {"Zahl", "12345", "ha/a/m", 0, "1/23/45"},
        {"Zahl", "7", "ha/a/m", 0, "0/00/07"},
        // Text where a number belongs is cut and grouped by characters,
        // never inside a sequence; the cents are the last two of them.
        {"GeldBetragMitCent", "Größe ÄÖÜß", "", 2, "Gr.öße. ÄÖ,Üß"},
        {"GeldBetragMitCent", "€€€€€", "", 2, "€€€,€€"},
        {"GeldBetragMitCent", "€", "", 2, ",€"},
        {"GeldBetragMitCent",
         "12\xF0\x9F\x98\x80"
         "45",
         "", 2, "12\xF0\x9F\x98\x80,45"},
        {"GeldBetragOhneCent", "äöüäöü", "", 0, "äöü.äöü"},
        {"Zahl", "äöüß", "ha/a/m", 0, "0/äö/üß"},
        {"Zahl",
         "1\xF0\x9F\x98\x80"
         "345",
         "ha/a/m", 0,
         "1/\xF0\x9F\x98\x80"
         "3/45"},
    };
    for (const auto& c : cases) {
        const Ergebnis e = formatiere(c.feldformat, werte(c.wert, c.format, c.stellen));
        EXPECT_EQ(e.text, c.text) << c.feldformat << " " << c.wert;
        EXPECT_EQ(e.kennzahl, c.text) << c.feldformat << " " << c.wert;
    }
    // A year stays as it is, and the Kennzahl text as the caller passed it.
    const auto f = druck::feld(werte("2019", "JJJJ"));
    FieldContext c;
    c.dataField = f.get();
    std::string kz = "vorher";
    EXPECT_EQ(FormatterRegistry::getInstance().getFormatter("Zahl")->format(c, &kz), "2019");
    EXPECT_EQ(kz, "vorher");
}

TEST(Formatter, UnknownFeldformatFallsBackToTextWithOneLine)
{
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(formatiere("Text", werte("a.b")).text, "a.b");
    EXPECT_TRUE(log.enthaelt("Unbekanntes Feldformat: Text. Es wird das Feldformat 'String' verwendet."));
    const auto zeilen = log.texte().size();
    EXPECT_EQ(formatiere("NichtAbgeschlosseneEnumeration", werte("X")).text, "X");
    EXPECT_EQ(formatiere("Bundessteuernummer", werte("Y")).text, "Y");
    EXPECT_EQ(log.texte().size(), zeilen);
}

TEST(Formatter, YesAndYesNoTexts)
{
    Zustand ohne;
    EXPECT_EQ(formatiere("Ja", werte("X"), &ohne).text, "X");
    EXPECT_EQ(formatiere("Ja", werte("X"), &ohne).kennzahl, "X");
    Zustand ja;
    ja.global->setStringVariable("k_true_drucktext", "Ja (${wert})");
    EXPECT_EQ(formatiere("Ja", werte("1"), &ja).text, "Ja (1)");

    struct Fall {
        const char* jaWert; // null: no local variable
        bool texte;
        const char* wert;
        const char* text;
    } cases[] = {
        {"1", true, "1", "ja"},
        {"1", true, "2", "nein"},
        {"1", false, "1", "1"},
        {"1", false, "2", "2"},
        {"1", false, "3", "3"},
        {nullptr, false, "false", "Nein"},
        // "true" and "false" print by their own meaning, never the opposite.
        {nullptr, false, "true", "Ja"},
        {"1", false, "true", "Ja"},
        {"1", true, "true", "Ja"},
        {"true", false, "true", "Ja"},
        {"true", false, "false", "Nein"},
    };
    for (const auto& c : cases) {
        Zustand z;
        if (c.texte) {
            z.global->setStringVariable("k_true_drucktext", "ja");
            z.global->setStringVariable("k_false_drucktext", "nein");
        }
        if (c.jaWert != nullptr) z.lokal().setStringVariable("jaWert", c.jaWert);
        EXPECT_EQ(formatiere("JaNein", werte(c.wert), &z).text, c.text) << c.wert << " " << c.texte;
    }
}

TEST(Formatter, DatesByPattern)
{
    struct Fall {
        const char* muster;
        const char* wert;
        const char* text;
        const char* kennzahl;
    } cases[] = {
        {"TT.MM.", "31.12.", "31.12.2019", "3112"},
        {"JJJJMMTT", "20191231", "31.12.2019", ""},
        {"TTMM", "3112", "31.12.", ""},
        {"MM", "05", "05.2019", "05.2019"},
        {"TT.MM.JJJJ", "31.12.2019", "31.12.2019", "31122019"},
        // Too short for the pattern: printed as stored, never thrown out.
        {"TTMM", "3", "3", "3"},
        {"JJJJMMTT", "20191", "20191", "20191"},
        // Positions count characters: no piece ends inside a sequence.
        {"TTMM", "aä12", "aä.12.", ""},
        {"JJJJMMTT", "2019ä2ö1", "ö1.ä2.2019", ""},
        {"JJJJMMTT", "äöüäö", "äöüäö", ""},
    };
    for (const auto& c : cases) {
        DataItemDataField::Werte w = werte(c.wert);
        w.datumsformat = c.muster;
        const Ergebnis e = formatiere("Datum", w);
        EXPECT_EQ(e.text, c.text) << c.muster << " " << c.wert;
        EXPECT_EQ(e.kennzahl, c.kennzahl) << c.muster << " " << c.wert;
    }
}

TEST(Formatter, DateRangesInTheAssessmentYear)
{
    struct Fall {
        const char* kennung;
        const char* wert;
        const char* kennzahl;
    } cases[] = {
        {"/X/0500703", "15.03.2018-30.06.2019", "01013006"},
        {"/X/0500703", "01.02.2019-30.06.2019", "01023006"},
        {"/X/0501903", "01.01.2018-31.12.2018", "keinWert"},
        {"/X/0503903", "15.03.2018-20.02.2020", "01013112"},
        {"/X/0500704", "15.03.2018-30.06.2019", "1503201830062019"},
        // 21 bytes, but too few digits for the range's parts.
        {"/X/0500703", "15.03.xxxx-30.06.xxxx", "15033006"},
        {"/X/0500703", "1.3.18-3.6.19 und mehr", "13183619"},
    };
    for (const auto& c : cases) {
        DataItemDataField::Werte w = werte(c.wert);
        w.feldkennung = c.kennung;
        const Ergebnis e = formatiere("DatumBereich", w);
        EXPECT_EQ(e.text, c.wert);
        EXPECT_EQ(e.kennzahl, c.kennzahl) << c.kennung << " " << c.wert;
    }
}

namespace {

// Print data that answers only the host services.
struct PrintDaten : tavik::plugin2::iface::IPrintDaten {
    explicit PrintDaten(tavik::plugin2::iface::HostServices* hs) : hs_(hs) {}
    std::string getWert(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    tavik::plugin2::iface::IPrintDatenIterator* createIterator() const override { return nullptr; }
    std::string getFeldPfad(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    std::string getSbKzWert(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    std::string getFeldtyp(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    std::string getSbKzEintrag(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    std::string getAnzeigetext(const std::string&, const std::string& w) const override { return "Text " + w; }
    std::string getSonderdruck(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    std::string getFormat(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    uint32_t getNachkommastellen(const tavik::plugin2::iface::IPrintIdentifier&) const override { return 0; }
    std::string getMorlaWert(const tavik::plugin2::iface::IPrintIdentifier&) const override { return {}; }
    bool istErsteSeiteFeld(const tavik::plugin2::iface::IPrintIdentifier&) const override { return false; }
    bool istReferenzFeld(const tavik::plugin2::iface::IPrintIdentifier&) const override { return false; }
    bool istA12DV(const std::string&) const override { return false; }
    bool hatMorlaDaten() const override { return false; }
    tavik::plugin2::iface::ProcessingEnvironment* getProcessingEnvironment() const override { return nullptr; }
    tavik::plugin2::iface::HostServices* getHostServices() const override { return hs_; }
    const tavik::plugin2::iface::INutzdatenblock* getNutzdatenblock() const override { return nullptr; }
    bool createIterator(const std::string&, std::shared_ptr<tavik::plugin2::iface::IPrintDatenIterator>&) const override
    {
        return false;
    }
    bool hatFeld(const std::string&) const override { return false; }
    bool findeFeldPfad(const std::string&, std::string&) const override { return false; }
    uint32_t getBlockIndex() const override { return 0; }
    uint32_t getBlockAnzahl() const override { return 1; }
    std::string getPdfDateiname() const override { return {}; }
    void setOhneSbKz(bool) override {}
    std::string getWertZuName(const std::string&) const override { return {}; }

    tavik::plugin2::iface::HostServices* hs_;
};

} // namespace

TEST(Formatter, PredefinedTypes)
{
    tavik::host::StandInHostServices hs;
    PrintDaten daten(&hs);
    auto vordefiniert = [&](const char* typ, const char* wert, tavik::plugin2::iface::IPrintDaten* pd) {
        DataItemDataField::Werte w = werte(wert);
        w.vordefinierterTyp = typ;
        return formatiere(typ[0] != '\0' ? typ : "EMail", w, nullptr, pd);
    };
    EXPECT_EQ(vordefiniert("Steuernummer", "9198012345670", &daten).text, "198/123/45670");
    EXPECT_EQ(vordefiniert("Steuernummer", "9198012345670", &daten).kennzahl, "9198012345670");
    EXPECT_EQ(vordefiniert("Steuernummer", "12", &daten).text, "12");
    EXPECT_EQ(vordefiniert("Steuernummer", "9198012345670", nullptr).text, "9198012345670");
    EXPECT_EQ(vordefiniert("DATUM_TTMMJJ", "31.12.19", nullptr).text, "31.12.19");
    EXPECT_EQ(vordefiniert("DATUM_TTMMJJ", "31.12.19", nullptr).kennzahl, "311219");
    EXPECT_EQ(vordefiniert("EMail", "a@example.org", nullptr).text, "a@example.org");
    EXPECT_EQ(vordefiniert("EMail", "a@xn--mller-kva.example", nullptr).text, "a@müller.example");
    EXPECT_EQ(vordefiniert("IBAN", "DE02120300000000202051", nullptr).kennzahl, "DE02120300000000202051");
    {
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(vordefiniert("EinheitswertAktenzeichen", "12345", nullptr).text, "12345");
        EXPECT_TRUE(log.enthaelt("VordefiniertFormatter: convertToBescheidEWAz fehlgeschlagen bei Feld "
                                 "/EUER/AnlEUER801/6000201"));
    }
    EXPECT_EQ(vordefiniert("EinheitswertAktenzeichen", "2166123456789", &daten).text, "2166/123456789");
    tavik::host::Protokollmitschnitt log;
    DataItemDataField::Werte w = werte("x");
    const auto e = formatiere("IDNr", w);
    EXPECT_EQ(e.text, "x");
    EXPECT_EQ(e.kennzahl, "");
    EXPECT_TRUE(log.enthaelt("Illegales Feldformat für VordefiniertFormatter: /EUER/AnlEUER801/6000201"));
}

TEST(Formatter, EnumerationPrintsItsKeyUnlessTheFieldAsksForTheText)
{
    PrintDaten daten(nullptr);
    EXPECT_EQ(formatiere("Enumeration", werte("14"), nullptr, &daten).text, "14");
    Zustand z(&daten);
    z.lokal().setStringVariable("oberflaechenwertDrucken", "ja");
    const Ergebnis e = formatiere("Enumeration", werte("14"), &z, &daten);
    EXPECT_EQ(e.text, "Text 14");
    EXPECT_EQ(e.kennzahl, "14");
    // Without print data the text cannot be looked up: the key is printed.
    EXPECT_EQ(formatiere("Enumeration", werte("14"), &z, nullptr).text, "14");
}
