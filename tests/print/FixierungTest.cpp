// The fixation: the base fixation's facts of the print run, the
// declaration exports, and the form's preparation as the engine runs it.
#include "DruckHilfe.h"

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/print/ErklVorbereitung.h"
#include "comp/tavikzop2/print/PrintDaten.h"
#include "comp/tavikzop2/print/fixations/BaseFixation2.h"
#include "form/EUERDruck.h"
#include "form/PluginEntry.h"
#include "host/lib/HostLogService.h"
#include "host/lib/Request.h"
#include "host/lib/StandInHostServices.h"

#include <gtest/gtest.h>

using namespace tavik::print2;
using druck::Zustand;
using tavik::print2::businesslogic::BaseFixation2;
using tavik::zop2::ZOPIdentifier;

namespace {

// A declaration block with its print data, environment and host services,
// and the stores the engine hands a fixation.
struct Lauf {
    Lauf()
    {
        erkl.setOrdNrArt("S");
        erkl.setStNr("9198012345670");
        erkl.setZeitraum("2019");
        erkl.setUnterfallart("77");
        erkl.setVorgang("01");
        erkl.setCopyright("(C) Muster");
        erkl.setEmpfaengerId("F");
        erkl.setEmpfaenger("9198");
        fix.setStringVariable("feldid.stpfl1.nachname", "6000016");
        fix.setStringVariable("feldid.stpfl1.vorname", "6000011");
        fix.setStringVariable("prefix.steuernummer", "Steuernummer ");
        fix.setStringVariable("mitwirkung.telefon.feldid", "6000033");
        fix.setStringVariable("mitwirkung.telefon.prefixWennNumerisch", "Telefon: ");
    }
    void feld(const std::string& nr, const std::string& wert)
    {
        std::string pfad;
        ASSERT_TRUE(daten().findeFeldPfad(nr, pfad)) << nr;
        erkl.addWert(ZOPIdentifier(pfad, {1, 1}), wert);
    }
    tavik::zop2::PrintDaten& daten()
    {
        if (!printDaten)
            printDaten =
                std::make_unique<tavik::zop2::PrintDaten>(&erkl, 0, 1, tavik::euer::getValidator(), &env, "", &hs);
        return *printDaten;
    }
    Zustand& zustand()
    {
        if (!z) {
            z = std::make_unique<Zustand>(&daten());
            z->setzeDruckmodus(2);
        }
        return *z;
    }
    void vorbereitung()
    {
        tavik::euer::EUERVorbereitung v;
        v.evaluate(&zustand().state, {}, &fix, &exp);
    }
    std::string ex(const std::string& name) const
    {
        std::string w;
        exp.getStringVariable(name, w);
        return w;
    }

    tavik::zop2::ZOPErklDaten erkl;
    tavik::host::StandInEnvironment env;
    tavik::host::StandInHostServices hs;
    std::unique_ptr<tavik::zop2::PrintDaten> printDaten;
    std::unique_ptr<Zustand> z;
    SimplyTypedMap fix, exp;
};

} // namespace

TEST(BaseFixation, TestMarkersBecomeTheTestCaseFlag)
{
    for (const auto& [merker, testfall] : {std::pair<const char*, const char*>{"", "nein"},
                                           {"0", "nein"},
                                           {"000000000", "nein"},
                                           {"00000000", "ja"},
                                           {"1", "ja"}}) {
        Lauf l;
        l.env.uebermittlungsInfo.testmerker = merker;
        BaseFixation2().exportTestfall(l.zustand().service, &l.exp);
        EXPECT_EQ(l.ex("export.steuerfall.istTestfall"), testfall) << merker;
        EXPECT_EQ(l.ex("datensatz.testmerker"), merker);
    }
}

TEST(BaseFixation, OperatingModeFromTheHostVariable)
{
    struct Fall {
        const char* modus; // null: not set
        const char* text;
        const char* zeile;
    } cases[] = {
        {"1", "server", nullptr},
        {"2", "client", nullptr},
        {"3", "unbekannt", "Unbekannter Betriebsmodus von tavikprint: 3"},
        {"x", "unbekannt", "Unbekannter Betriebsmodus von tavikprint: 0"},
        {nullptr, "client",
         "Betriebsmodus per Variable tavik.betriebsmodus NICHT angegeben - Annahme: Client - Betrieb"},
    };
    for (const auto& c : cases) {
        Lauf l;
        if (c.modus != nullptr) l.zustand().global->setStringVariable("tavik.betriebsmodus", c.modus);
        tavik::host::Protokollmitschnitt log;
        BaseFixation2().exportOperatingMode(&l.zustand().state, l.zustand().global);
        EXPECT_EQ(l.zustand().text("export.tavikprint.betriebsmodus"), c.text);
        if (c.zeile != nullptr) {
            EXPECT_TRUE(log.enthaelt(c.zeile)) << c.zeile;
        }
    }
    Lauf l;
    l.zustand().global->setStringVariable("export.tavikprint.betriebsmodus", "server");
    l.zustand().global->setStringVariable("tavik.betriebsmodus", "2");
    BaseFixation2().exportOperatingMode(&l.zustand().state, l.zustand().global);
    EXPECT_EQ(l.zustand().text("export.tavikprint.betriebsmodus"), "server");
}

TEST(BaseFixation, PrintModesAndTheirHints)
{
    struct Fall {
        int modus;
        const char* name;
        const char* hinweis;
    } cases[] = {{0, "UNKNOWN", "Unbekannter Druckmodus"},
                 {1, "PREVIEW", "*** Vorschau ***"},
                 {2, "LIVE", " "},
                 {3, "DEBUG", "*** Debugversion ***"},
                 {7, "UNGUELTIG", "Ungueltiger Druckmodus"}};
    for (const auto& c : cases) {
        SimplyTypedMap exp;
        BaseFixation2().exportDruckmodus(c.modus, &exp);
        std::string name, hinweis;
        exp.getStringVariable("export.druckmodus", name);
        exp.getStringVariable("export.druckmodus.hinweis", hinweis);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(hinweis, c.hinweis);
    }
}

TEST(BaseFixation, ProgramVersionLine)
{
    Lauf l;
    auto& g = *l.zustand().global;
    BaseFixation2().exportFusstext(&l.daten(), l.zustand().global, &l.fix, &l.exp);
    EXPECT_EQ(l.ex("export.meta.programmversion"), "gedruckt mit Tavik-Print / ");
    g.setStringVariable("tavik.print.tavikPrintVersion", "2023, 39, 2, 2");
    g.setStringVariable("tavik.print.PluginName", "checkABC");
    g.setStringVariable("tavik.print.PluginVersion", "39, 2, 2, 0");
    l.env.fusstext = "Fuß";
    BaseFixation2().exportFusstext(&l.daten(), l.zustand().global, &l.fix, &l.exp);
    EXPECT_EQ(l.ex("export.meta.programmversion"), "gedruckt mit Tavik-Print 2023.39.2/ABC 39.2.2");
    EXPECT_EQ(l.ex("export.meta.fusstext"), "Fuß");
    EXPECT_EQ(BaseFixation2().integerPart("7"), "7");
}

TEST(BaseFixation, TransmissionTimeAndHashCode)
{
    Lauf l;
    l.env.uebermittlungsInfo.uebermittlungszeitpunkt = "20200315143005";
    l.env.uebermittlungsInfo.hashcode = "H1";
    BaseFixation2().evaluate(&l.zustand().state, {}, &l.fix, &l.exp);
    EXPECT_EQ(l.ex("export.meta.datenuebermittlung.datum"), "15.03.2020");
    EXPECT_EQ(l.ex("export.meta.datenuebermittlung.zeit"), "14:30:05");
    EXPECT_EQ(l.ex("export.hashcode"), "H1");
    EXPECT_EQ(l.zustand().text("export.steuerfall.istSigniert"), "nein");
    EXPECT_EQ(l.ex("export.druckmodus"), "LIVE");

    Lauf ohne;
    BaseFixation2().evaluate(&ohne.zustand().state, {}, &ohne.fix, &ohne.exp);
    EXPECT_FALSE(ohne.exp.hasVariable("export.meta.datenuebermittlung.datum"));
    EXPECT_FALSE(ohne.exp.hasVariable("export.hashcode"));
}

TEST(BaseFixation, MissingServiceOrGlobalsEndTheFixation)
{
    Zustand ohneService(nullptr, false);
    SimplyTypedMap fix, exp;
    EXPECT_THROW(BaseFixation2().evaluate(&ohneService.state, {}, &fix, &exp), PrintException);
    Zustand ohneDaten;
    EXPECT_THROW(BaseFixation2().evaluate(&ohneDaten.state, {}, &fix, &exp), PrintException);
    Lauf l;
    l.zustand().state.removeGlobalVariables();
    EXPECT_THROW(BaseFixation2().evaluate(&l.zustand().state, {}, &l.fix, &l.exp), PrintException);
    EXPECT_EQ(exp.getSize(), 0u);
}

TEST(BaseFixation, NamesOfTheTaxPayers)
{
    struct Fall {
        const char *n1, *v1, *n2, *v2, *optional;
        const char* erwartet; // null: no variable
    } cases[] = {
        {"Muster", nullptr, nullptr, nullptr, nullptr, "Muster"}, {nullptr, "Max", nullptr, nullptr, nullptr, "Max"},
        {"N1", "V1", "N2", "V2", nullptr, "N1 V1 und N2 V2"},     {"N1", "V1", nullptr, "V2", nullptr, "N1 V1 und V2"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},   {nullptr, nullptr, nullptr, nullptr, "ja", ""},
    };
    for (const auto& c : cases) {
        Lauf l;
        l.fix.setStringVariable("feldid.stpfl2.nachname", "6300001");
        l.fix.setStringVariable("feldid.stpfl2.vorname", "6500001");
        if (c.optional != nullptr) l.fix.setStringVariable("stpfl.name.optional", c.optional);
        if (c.n1 != nullptr) l.feld("6000016", c.n1);
        if (c.v1 != nullptr) l.feld("6000011", c.v1);
        if (c.n2 != nullptr) l.feld("6300001", c.n2);
        if (c.v2 != nullptr) l.feld("6500001", c.v2);
        tavik::host::Protokollmitschnitt log;
        BaseFixation2().exportSteuernamen(l.zustand().service, &l.fix, &l.exp);
        EXPECT_EQ(l.exp.hasVariable("export.steuernamen"), c.erwartet != nullptr);
        if (c.erwartet != nullptr) {
            EXPECT_EQ(l.ex("export.steuernamen"), c.erwartet);
        } else {
            EXPECT_TRUE(log.enthaelt("Name(n) fuer Steuerpflichtige(r) nicht exportierbar! Entweder >6000016< oder "
                                     ">6000011< muss im Nutzdatensatz vorhanden sein."));
        }
    }
}

TEST(BaseFixation, BlockTextsSplitIntoSentencesForDocumentTypesThatAskForIt)
{
    struct Fall {
        const char* text;
        std::vector<std::string> saetze;
    } cases[] = {
        {"Eins. Zwei. Drei", {"Eins.", "Zwei.", "Drei"}},
        {"Ohne Satzende", {"Ohne Satzende"}},
        {"Am Ende. ", {"Am Ende.", ""}},
    };
    for (const auto& c : cases) {
        SimplyTypedMap fix, exp;
        fix.setStringVariable("1031_kurz", c.text);
        exp.setStringVariable("export.dokument.typ", "FZD");
        BaseFixation2().exportDokumenttyp(true, false, "1031_lang", "1031_kurz", "1030_lang", "1030_kurz",
                                          "1030_unterschriftlinie", &fix, &exp);
        std::string w;
        exp.getStringVariable("export.block103031.beschreibung", w);
        EXPECT_EQ(w, "-");
        for (std::size_t i = 0; i < c.saetze.size(); ++i) {
            ASSERT_TRUE(exp.getStringVariable("export.block103031.beschreibung." + std::to_string(i + 1), w));
            EXPECT_EQ(w, c.saetze[i]);
        }
        EXPECT_FALSE(exp.hasVariable("export.block103031.beschreibung." + std::to_string(c.saetze.size() + 1)));
    }
    SimplyTypedMap fix, exp;
    fix.setStringVariable("1030_kurz", "Kurz. Text");
    BaseFixation2().exportDokumenttyp(false, false, "1031_lang", "1031_kurz", "1030_lang", "1030_kurz",
                                      "1030_unterschriftlinie", &fix, &exp);
    std::string w = "x";
    EXPECT_TRUE(exp.getStringVariable("export.block1030.unterschriftlinie", w));
    EXPECT_EQ(w, "");
    exp.getStringVariable("export.block103031.beschreibung", w);
    EXPECT_EQ(w, "Kurz. Text");
}

TEST(BaseFixation, TaxOfficeNamePeriodAndFileName)
{
    Lauf l;
    BaseFixation2().exportFinanzamtname(&l.daten(), &l.exp);
    EXPECT_EQ(l.ex("export.meta.finanzamtname"), "Suedufer-Stadt");
    l.erkl.setEmpfaengerId("B");
    tavik::host::Protokollmitschnitt log;
    BaseFixation2().exportFinanzamtname(&l.daten(), &l.exp);
    EXPECT_EQ(l.ex("export.meta.finanzamtname"), "9198");
    EXPECT_TRUE(log.enthaelt("Kann Namen fuer Finanzamt mit Nr=9198 nicht ermitteln - vermerke Nummer"));

    l.env.vorschau = true;
    l.env.uebermittlungsInfo.namensteil = "X";
    BaseFixation2().exportAusgabeDateiname(&l.env, "2019", "123_456", &l.exp);
    EXPECT_EQ(l.ex("tavikprint.output.filename"), "2019X123_456_Preview.pdf");

    BaseFixation2().exportZeitraum(&l.exp, "z", "2019", "42");
    EXPECT_EQ(l.ex("z"), "2. Kalendervierteljahr 2019");
    BaseFixation2().exportZeitraum(&l.exp, "z", "2019", "3");
    EXPECT_EQ(l.ex("z"), "März 2019");
    BaseFixation2().exportZeitraum(&l.exp, "z", "2019", "13");
    EXPECT_EQ(l.ex("z"), " 2019");
}

TEST(Vorbereitung, ExportsTheDeclarationsHeaderValues)
{
    Lauf l;
    l.feld("6000016", "Mustermann");
    l.feld("6000011", "Erika");
    l.feld("6000028", "Berater");
    l.feld("6000033", "0301234567");
    l.erkl.setTeleNummer("TN1");
    tavik::host::Protokollmitschnitt log;
    l.vorbereitung();
    EXPECT_EQ(l.zustand().text("tavik.print.PluginName"), "tavikeuer2019");
    EXPECT_EQ(l.ex("export.meta.programmversion"), "gedruckt mit Tavik-Print /tavikeuer2019 39.2.2");
    EXPECT_EQ(l.ex("steuernummer_oder_ordnungsbegriff_seite1"), "Steuernummer 198/123/45670");
    EXPECT_EQ(l.ex("steuernummer_oder_ordnungsbegriff_seite2ff"), "Steuernummer 198/123/45670");
    EXPECT_EQ(l.ex("export.steuernamen"), "Mustermann Erika");
    EXPECT_EQ(l.ex("export.meta.telenummer"), "TN1");
    EXPECT_EQ(l.ex("export.meta.copyright"), "(C) Muster");
    EXPECT_EQ(l.ex("export.meta.veranlagungszeitraum"), "2019");
    EXPECT_EQ(l.ex("export.meta.veranlagungszeitraum.kurzform"), "19");
    EXPECT_EQ(l.ex("export.meta.unterfallart"), "77");
    EXPECT_EQ(l.ex("export.meta.vorgang"), "01");
    EXPECT_EQ(l.ex("export.meta.finanzamtname"), "Suedufer-Stadt");
    EXPECT_EQ(l.ex("export.mitwirkung.nachname"), "Berater");
    EXPECT_EQ(l.ex("export.mitwirkung.aufbereiteteTelefonNr"), "Telefon: 0301234567");
    EXPECT_EQ(l.ex("tavikprint.output.filename"), "2019_9198012345670.pdf");
    EXPECT_TRUE(log.enthaelt("Lokale Rechnerzeit ermitteln."));
    EXPECT_EQ(l.ex("export.meta.ausfertigungsdatum").size(), 10u);
}

TEST(Vorbereitung, TelephoneWithSlashStaysAndFzdWritesTheEndVariable)
{
    Lauf l;
    l.feld("6000033", "030/1234");
    l.exp.setStringVariable("export.dokument.typ", "FZD");
    l.fix.setStringVariable("mitwirkung.telefon.prefixWennNumerisch", "Telefon: ");
    ErklVorbereitung().exportMitwirkungTelefon(l.zustand().service, &l.fix, &l.exp);
    EXPECT_EQ(l.ex("export.mitwirkung.aufbereiteteTelefonNr.ende"), "030/1234");
    EXPECT_FALSE(l.exp.hasVariable("export.mitwirkung.aufbereiteteTelefonNr"));
}

TEST(Vorbereitung, OrderKeyAndFailedConversion)
{
    Lauf o;
    o.erkl.setOrdNrArt("O");
    o.erkl.setStNr("OB123");
    o.fix.setStringVariable("prefix.ordnungsbegriff", "Ordnungsbegriff ");
    o.vorbereitung();
    EXPECT_EQ(o.ex("steuernummer_oder_ordnungsbegriff_seite1"), "Ordnungsbegriff OB123");
    EXPECT_EQ(o.ex("steuernummer_oder_ordnungsbegriff_seite1_sb"), " ");
    EXPECT_EQ(o.ex("steuernummer_oder_ordnungsbegriff_seite2ff"), "Ordnungsbegriff OB123");

    Lauf s;
    s.erkl.setStNr("12");
    s.vorbereitung();
    EXPECT_EQ(s.ex("steuernummer_oder_ordnungsbegriff_seite1"), "Steuernummer ");
}

TEST(Vorbereitung, ShortPeriodAndUnsafeNamePartsStayHarmless)
{
    Lauf l;
    l.erkl.setZeitraum("1");
    l.erkl.setStNr("../../etc/x");
    l.erkl.setID("C:\\a");
    l.env.uebermittlungsInfo.namensteil = "/";
    l.vorbereitung();
    EXPECT_EQ(l.ex("export.meta.veranlagungszeitraum.kurzform"), "");
    const std::string name = l.ex("tavikprint.output.filename");
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");

    // Control characters of the header never reach the name, nor does a
    // period make it hidden or take its extension; the rest stays.
    Lauf k;
    k.erkl.setZeitraum("2019");
    k.erkl.setStNr("-x\n*$(id).\x1b\x07");
    k.vorbereitung();
    EXPECT_EQ(k.ex("tavikprint.output.filename"), "2019_-x_*$(id).__.pdf");
    Lauf p;
    p.erkl.setZeitraum(".");
    p.erkl.setStNr(".");
    p.env.uebermittlungsInfo.namensteil = "";
    p.vorbereitung();
    EXPECT_EQ(p.ex("tavikprint.output.filename"), "__.pdf");
}

// Fields under a partner number that could not be read stand in no annex:
// the print lists them, cut after forty with the number of the rest.
TEST(Vorbereitung, FieldsWithoutAReadablePartnerAreListed)
{
    Lauf leer;
    leer.vorbereitung();
    EXPECT_EQ(leer.ex("export.nichtZugeordnet"), "");

    Lauf l;
    std::string pfad;
    ASSERT_TRUE(l.daten().findeFeldPfad("6300001", pfad));
    l.erkl.addFeldOhneUsb(ZOPIdentifier(pfad, {1, 1}), "1a");
    ASSERT_TRUE(l.daten().findeFeldPfad("6301602", pfad));
    l.erkl.addFeldOhneUsb(ZOPIdentifier(pfad, {1, 3}), " 5");
    l.vorbereitung();
    EXPECT_EQ(l.ex("export.nichtZugeordnet.anzahl"), "2");
    EXPECT_EQ(l.ex("export.nichtZugeordnet"), "6300001 Bet. „1a“, 6301602 Pos. 3 Bet. „ 5“");

    Lauf viele;
    for (int i = 1; i <= 45; ++i) viele.erkl.addFeldOhneUsb(ZOPIdentifier(pfad, {1, i}), "x");
    viele.vorbereitung();
    EXPECT_EQ(viele.ex("export.nichtZugeordnet.anzahl"), "45");
    const std::string liste = viele.ex("export.nichtZugeordnet");
    EXPECT_NE(liste.find("6301602 Pos. 40 Bet. „x“ und 5 weitere"), std::string::npos) << liste;
    EXPECT_EQ(liste.find("Pos. 41"), std::string::npos) << liste;
}
