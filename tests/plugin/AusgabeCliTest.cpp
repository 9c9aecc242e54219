// tavik-host over the real plug-in where an output or an input file fails:
// write-back that would lose a finding is refused, every output that cannot
// be written says so with exit status 2, a failed -o leaves the old file as
// it was, and settings and tax-data files follow the rule of declarations.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavik::testing::Ausgabe;
using tavik::testing::kPlugin;
using tavik::testing::kProgram;
using tavik::testing::lies;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";
const std::string kDaten = TAVIK_SOURCE_DIR "/tests/plugin/daten/";

std::string ersetzt(std::string text, const std::string& von, const std::string& nach)
{
    const auto stelle = text.find(von);
    EXPECT_NE(stelle, std::string::npos) << von;
    if (stelle != std::string::npos) text.replace(stelle, von.size(), nach);
    return text;
}

// The findings and codes of a check without the TeleNummer, which is drawn
// afresh each time.
std::string befunde(const std::string& text)
{
    std::istringstream in(text);
    std::string zeile;
    std::string ergebnis;
    while (std::getline(in, zeile)) {
        if (zeile.rfind("TeleNummer ", 0) != 0) ergebnis += zeile + "\n";
    }
    return ergebnis;
}

class AusgabeCli : public tavik::testing::CliMitOrdner {
protected:
    AusgabeCli() : CliMitOrdner("ausgabe-cli") {}

    // The command with stderr joined to stdout; `vorweg` runs first in the
    // same shell (limits, say).
    static Ausgabe host(const std::string& argumente, const std::string& vorweg = "")
    {
        return tavik::testing::ausfuehren((vorweg.empty() ? "" : vorweg + "; ") + "'" + kProgram + "' --plugin '" +
                                          kPlugin + "' " + argumente + " 2>&1");
    }

    // The names in the folder, so that a left-over temporary file shows.
    std::vector<std::string> namen() const
    {
        std::vector<std::string> liste;
        for (const auto& e : std::filesystem::directory_iterator(ordner)) liste.push_back(e.path().filename());
        std::sort(liste.begin(), liste.end());
        return liste;
    }
};

// A field under a partner number that cannot be read would be left out of
// the NDS and its finding with it: write-nds refuses the declaration and
// writes nothing, in either dialect.
TEST_F(AusgabeCli, WriteNdsRefusesFieldsUnderUnreadablePartnerNumbers)
{
    const std::string gesellschaft = lies(kBeispiele + "euer2019-gesellschaft-eds.xml");
    const Ausgabe geschrieben = host("write-nds '" + kBeispiele + "euer2019-gesellschaft-eds.xml' 2>/dev/null");
    ASSERT_EQ(geschrieben.status, 0);
    const std::string& nds = geschrieben.text;
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"", ersetzt(gesellschaft, "<Usb nr=\"2\">", "<Usb nr=\"2a\">")},
        {"", ersetzt(gesellschaft, "<Usb nr=\"2\">", "<Usb nr=\" 2\">")},
        {"", ersetzt(gesellschaft, "<Usb nr=\"2\">", "<Usb nr=\"2147483648\">")},
        {"", ersetzt(gesellschaft, "<Usb nr=\"2\">", "<Usb nr=\"\xd9\xa2\">")},
        {"--nds", ersetzt(nds, "<Kz usb=\"2\"/>", "<Kz usb=\"2a\"/>")},
    };
    for (std::size_t i = 0; i < faelle.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string eingabe = datei("unlesbar.xml", faelle[i].second);
        const Ausgabe pruefung = host("check " + faelle[i].first + " '" + eingabe + "'");
        EXPECT_NE(pruefung.text.find("keinUsbAngegeben"), std::string::npos) << pruefung.text;

        const std::string ziel = datei("alt.xml", "alt");
        const Ausgabe schreiben = host("write-nds " + faelle[i].first + " '" + eingabe + "' -o '" + ziel + "'");
        EXPECT_EQ(schreiben.status, 2) << schreiben.text;
        EXPECT_NE(schreiben.text.find("nicht lesbaren USB-Nummer"), std::string::npos) << schreiben.text;
        EXPECT_EQ(lies(ziel), "alt");
        const Ausgabe ausgabe = host("write-nds " + faelle[i].first + " '" + eingabe + "' 2>/dev/null");
        EXPECT_EQ(ausgabe.status, 2);
        EXPECT_EQ(ausgabe.text.find("<Nutzdatenblock"), std::string::npos);
    }
}

// Write-back changes no finding: an empty tax number or identification
// number stays the empty value the check reports, a missing version of the
// form data stays missing.
TEST_F(AusgabeCli, WriteBackKeepsTheFindingsOfEmptyHeaderValues)
{
    const std::string gesellschaft = lies(kBeispiele + "euer2019-gesellschaft-eds.xml");
    const std::string stnr = "<StNr>2166040123458</StNr>";
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {stnr, "<StNr/>"},
        {stnr, "<StNr/><ID/>"},
        {stnr, stnr + "<ID></ID>"},
        {"<Jahressteuererklaerung version=\"2\">", "<Jahressteuererklaerung>"},
    };
    for (const auto& [alt, neu] : faelle) {
        SCOPED_TRACE(neu);
        const std::string eds = datei("leer-eds.xml", ersetzt(gesellschaft, alt, neu));
        const std::string nds = (ordner / "leer-nds.xml").string();
        const Ausgabe vorher = host("check '" + eds + "'");
        EXPECT_TRUE(vorher.text.find("feldLeer") != std::string::npos ||
                    vorher.text.find("delivery error 10421") != std::string::npos)
            << vorher.text;
        ASSERT_EQ(host("write-nds '" + eds + "' -o '" + nds + "'").status, 0);
        const Ausgabe nachher = host("check --nds '" + nds + "'");
        EXPECT_EQ(befunde(nachher.text), befunde(vorher.text));
        EXPECT_EQ(nachher.status, vorher.status);
    }
}

// The codes, delivery errors and findings (with each finding's private
// number) of a check with --json, without the TeleNummer drawn afresh each
// time and what follows it.
Ausgabe cli(const std::string& argumente) { return tavik::testing::tavikHost(argumente); }

std::string jsonBefunde(const std::string& text) { return text.substr(0, text.find(",\"teleNummer\"")); }

// The codes of the delivery errors of a JSON result, in their order, joined by ",".
std::string lieferfehlerCodes(const std::string& text)
{
    const std::size_t beginn = text.find("\"deliveryErrors\":[");
    const std::size_t ende = text.find("],\"findings\"", beginn);
    std::string codes;
    const std::string schluessel = "{\"code\":";
    for (std::size_t stelle = text.find(schluessel, beginn); stelle < ende;
         stelle = text.find(schluessel, stelle + 1)) {
        const std::size_t ziffern = stelle + schluessel.size();
        codes += (codes.empty() ? "" : ",") + text.substr(ziffern, text.find(',', ziffern) - ziffern);
    }
    return codes;
}

// The written NDS reads back with the findings of the delivery: the private
// numbers of the lines (alias), the return-transmission data, a delivered
// version and the absence of the period and the sender's address travel
// back. Writing each as a plain NDS writer would (no alias, no
// Rueckuebermittlung, version "1", empty Zeitraum and AbsName ... AbsOrt)
// changes what the check finds.
TEST_F(AusgabeCli, WriteBackKeepsWhatTheFindingsDependOn)
{
    const std::string eds = kDaten + "rueckschreiben-eds.xml";
    const Ausgabe vorher = cli("check --json '" + eds + "'");
    ASSERT_EQ(vorher.status, 1) << vorher.text;
    for (const char* erwartet :
         {"\"privateKennnummer\":\"EIN-02\"", "\"rule\":\"109000004\"", "\"rule\":\"10100\"", "\"rule\":\"600044\""}) {
        EXPECT_NE(vorher.text.find(erwartet), std::string::npos) << erwartet << "\n" << vorher.text;
    }
    const Ausgabe geschrieben = cli("write-nds '" + eds + "'");
    ASSERT_EQ(geschrieben.status, 0);
    const std::string& nds = geschrieben.text;
    EXPECT_EQ(nds.find("<Zeitraum"), std::string::npos);
    EXPECT_EQ(nds.find("<AbsName"), std::string::npos);
    const auto pruefe = [&](const std::string& text) {
        return cli("check --json --nds '" + datei("zurueck-nds.xml", text) + "'");
    };
    const Ausgabe zurueck = pruefe(nds);
    EXPECT_EQ(jsonBefunde(zurueck.text), jsonBefunde(vorher.text));
    EXPECT_EQ(zurueck.status, vorher.status);

    std::string ohneAlias = nds;
    for (std::size_t p; (p = ohneAlias.find(" alias=\"")) != std::string::npos;)
        ohneAlias.erase(p, ohneAlias.find('"', p + 8) + 1 - p);
    const std::size_t rueck = nds.find("<Rueckuebermittlung");
    const std::string ohneRueck =
        nds.substr(0, rueck) + nds.substr(nds.find("</Rueckuebermittlung>") + std::strlen("</Rueckuebermittlung>"));
    const std::vector<std::pair<const char*, std::string>> wieVorgeschrieben = {
        {"no alias", ohneAlias},
        {"no Rueckuebermittlung", ohneRueck},
        {"version 1", ersetzt(nds, "<Jahressteuererklaerung version=\"2\">", "<Jahressteuererklaerung version=\"1\">")},
        {"empty Zeitraum", ersetzt(nds, "<Erstelldatum>", "<Zeitraum/><Erstelldatum>")},
        {"empty sender", ersetzt(nds, "<Copyright>", "<AbsName/><AbsStr/><AbsPlz/><AbsOrt/><Copyright>")},
    };
    for (const auto& [fall, text] : wieVorgeschrieben) {
        EXPECT_NE(jsonBefunde(pruefe(text).text), jsonBefunde(vorher.text)) << fall;
    }
}

// Without a version the NDS says version="": the declaration read back
// gives the delivery's findings, "ist leer" (10421) and "ist nicht 2"
// (10432). The "1" that a plain writer puts there would lose the first.
TEST_F(AusgabeCli, AMissingVersionIsWrittenEmpty)
{
    const std::string eds =
        datei("ohne-version-eds.xml", ersetzt(lies(kDaten + "rueckschreiben-eds.xml"),
                                              "<Jahressteuererklaerung version=\"2\">", "<Jahressteuererklaerung>"));
    const Ausgabe vorher = cli("check --json '" + eds + "'");
    EXPECT_EQ(lieferfehlerCodes(vorher.text), "10421,10432") << vorher.text;
    const Ausgabe geschrieben = cli("write-nds '" + eds + "'");
    ASSERT_EQ(geschrieben.status, 0);
    EXPECT_NE(geschrieben.text.find("<Jahressteuererklaerung version=\"\">"), std::string::npos);
    const Ausgabe zurueck = cli("check --json --nds '" + datei("zurueck-nds.xml", geschrieben.text) + "'");
    EXPECT_EQ(zurueck.status, vorher.status);
    EXPECT_EQ(jsonBefunde(zurueck.text), jsonBefunde(vorher.text));
    const std::string eins =
        ersetzt(geschrieben.text, "<Jahressteuererklaerung version=\"\">", "<Jahressteuererklaerung version=\"1\">");
    const Ausgabe einsZurueck = cli("check --json --nds '" + datei("eins-nds.xml", eins) + "'");
    EXPECT_EQ(lieferfehlerCodes(einsZurueck.text), "10432") << einsZurueck.text;
}

// An output that does not reach standard output, or a log file that cannot
// take its lines, ends the command with exit status 2 and says so.
TEST_F(AusgabeCli, FailedOutputsExitWith2)
{
    const std::string beispiel = "'" + kBeispiele + "euer2019-einzel-eds.xml'";
    for (const std::string& befehl : {"write-nds " + beispiel, "check " + beispiel, "check --json " + beispiel,
                                      std::string("schema"), std::string("info")}) {
        SCOPED_TRACE(befehl);
        const Ausgabe voll =
            tavik::testing::ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' " + befehl + " 2>&1 >/dev/full");
        EXPECT_EQ(voll.status, 2);
        EXPECT_NE(voll.text.find("tavik-host: cannot write standard output"), std::string::npos) << voll.text;
    }
}

// A log file that cannot take its lines (here one already beyond the limit
// on the file size, which stands for a full disk) fails the command in
// place of its result: under --json the one object on standard output is
// the failure, with "exitCode" 2 and the reason, never a success; the
// text of check ends in the reason; write-nds writes no file.
TEST_F(AusgabeCli, ALogFileThatFailsIsAFailureNotASuccess)
{
    const std::string beispiel = "'" + kBeispiele + "euer2019-einzel-eds.xml'";
    const std::string log = datei("voll.log", std::string(1u << 20, 'x'));
    const std::string nds = pfad("neu.xml");
    const std::string pdf = pfad("neu.pdf");
    const std::string grenze = "ulimit -f 1024; trap '' XFSZ";
    const struct {
        std::string befehl;
        std::string erwartet;
    } faelle[] = {
        {"--json check " + beispiel, "\"exitCode\":2,\"reason\":\"cannot write the log file " + log + "\"}\n"},
        {"--json print " + beispiel + " -o '" + pdf + "'",
         "\"exitCode\":2,\"reason\":\"cannot write the log file " + log + "\"}\n"},
        {"--json write-nds " + beispiel,
         "{\"exitCode\":2,\"code\":null,\"reason\":\"cannot write the log file " + log + "\"}\n"},
        {"--json write-nds " + beispiel + " -o '" + nds + "'",
         "{\"exitCode\":2,\"code\":null,\"reason\":\"cannot write the log file " + log + "\"}\n"},
        {"check " + beispiel, "\nreason cannot write the log file " + log + "\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.befehl);
        const Ausgabe a =
            tavik::testing::ausfuehren(grenze + "; '" + kProgram + "' --plugin '" + kPlugin +
                                       "' --log-level 0 --log-file '" + log + "' " + fall.befehl + " 2>/dev/null");
        EXPECT_EQ(a.status, 2);
        const auto stelle = a.text.find(fall.erwartet);
        EXPECT_NE(stelle, std::string::npos) << a.text;
        EXPECT_EQ(stelle + fall.erwartet.size(), a.text.size()) << a.text;
        EXPECT_EQ(a.text.find("\"code\":0,\"file\""), std::string::npos) << a.text;
        if (fall.befehl.rfind("--json", 0) == 0) {
            EXPECT_EQ(std::count(a.text.begin(), a.text.end(), '\n'), 1);
        }
        EXPECT_FALSE(std::filesystem::exists(nds));
    }
}

// -o replaces the file only once the new one is complete: when the write
// fails (here a limit on the file size stands for a full disk), the old file
// stays as it was and no partial file is left beside it, whether the
// program goes on to report it (SIGXFSZ ignored) or ends by the signal.
TEST_F(AusgabeCli, OutputsReplaceTheirFileOnlyWhenComplete)
{
    const std::string beispiel = "'" + kBeispiele + "euer2019-einzel-eds.xml'";
    for (const char* befehl : {"write-nds", "print"}) {
        for (const std::string grenze : {"ulimit -f 2; trap '' XFSZ", "ulimit -f 2"}) {
            SCOPED_TRACE(std::string(befehl) + " " + grenze);
            const std::string ziel = datei(std::string("alt-") + befehl, "alt");
            const auto vorher = namen();
            const Ausgabe fehlschlag = host(std::string(befehl) + " " + beispiel + " -o '" + ziel + "'", grenze);
            // Ended by the signal: the shell reports it, or ends by it too.
            if (grenze.find("trap") != std::string::npos) {
                EXPECT_EQ(fehlschlag.status, 2) << fehlschlag.text;
            } else {
                EXPECT_TRUE(fehlschlag.status == 128 + SIGXFSZ || fehlschlag.status == -1) << fehlschlag.status;
            }
            EXPECT_EQ(lies(ziel), "alt");
            EXPECT_EQ(namen(), vorher);

            const Ausgabe erfolg = host(std::string(befehl) + " " + beispiel + " -o '" + ziel + "'");
            EXPECT_EQ(erfolg.status, 0) << erfolg.text;
            EXPECT_GT(lies(ziel).size(), 1000u);
            EXPECT_EQ(namen(), vorher);
        }
    }
    // A target that is no regular file is not replaced, and says so as the
    // print's write check does.
    const Ausgabe geraet = host("write-nds " + beispiel + " -o /dev/null");
    EXPECT_EQ(geraet.status, 2);
    EXPECT_NE(geraet.text.find("cannot write /dev/null (not a regular file)"), std::string::npos) << geraet.text;
}

// A bound on the address space, so that a file read without end fails the
// test instead of filling the machine; AddressSanitizer reserves far more
// address space for itself than any bound would allow.
const char* const kSpeichergrenze = tavik::testing::kMitAdressSanitizer ? "" : "ulimit -v 4000000";

// Settings and tax-data files are read as declarations are: only regular
// files, none that blocks, none above the limit, and the error names the file.
TEST_F(AusgabeCli, SettingsAndTaxDataFilesAreReadWithinLimits)
{
    const std::string fifo = (ordner / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string gross = (ordner / "gross.conf").string();
    std::filesystem::resize_file(datei("gross.conf", ""), (16u << 20) + 1);
    const std::string beispiel = "'" + kBeispiele + "euer2019-einzel-eds.xml'";
    struct Fall {
        std::string pfad;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {"/dev/zero", "not a regular file: /dev/zero"},
        {fifo, "not a regular file: " + fifo},
        {ordner.string(), "not a regular file: " + ordner.string()},
        {gross, "file too large: " + gross},
        {(ordner / "fehlt").string(), "cannot read " + (ordner / "fehlt").string()},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.pfad);
        for (const std::string& option :
             {"--settings '" + fall.pfad + "'", "--set 'host.steuerdaten=" + fall.pfad + "'"}) {
            const Ausgabe a = host("--json " + option + " check " + beispiel, kSpeichergrenze);
            EXPECT_EQ(a.status, 2) << option;
            EXPECT_NE(a.text.find(fall.meldung), std::string::npos) << option << "\n" << a.text;
            // The failure's own object, with no result code.
            EXPECT_NE(a.text.find("{\"exitCode\":2,\"code\":null,\"reason\":"), std::string::npos) << a.text;
        }
    }
}

} // namespace
