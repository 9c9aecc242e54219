// tavik-host print over the real plug-in and every sample: the PDF holds
// what a person looks for, its first page renders to a PNG that is not
// blank, and --json carries the print variables; a print that cannot write
// says which file and why, and needs no more room than its PDF beside it.
#include "tests/host/Umkodierung.h"
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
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
using tavik::testing::TempDir;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";

Ausgabe ausfuehren(const std::string& befehl) { return tavik::testing::ausfuehren(befehl + " 2>/dev/null"); }

Ausgabe drucke(const std::string& datei, const std::string& optionen)
{
    return ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' print " + optionen + " '" + kBeispiele + datei +
                      "'");
}

// The share of dark pixels of an 8-bit grey or RGB PNG, or -1 when it
// cannot be read: its IDAT data inflated and the scanline filters undone.
double dunkelAnteil(const std::string& png)
{
    std::ifstream f(png, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto be32 = [&](std::size_t p) {
        return (uint32_t(uint8_t(d[p])) << 24) | (uint32_t(uint8_t(d[p + 1])) << 16) |
               (uint32_t(uint8_t(d[p + 2])) << 8) | uint32_t(uint8_t(d[p + 3]));
    };
    if (d.size() < 33 || d.compare(1, 3, "PNG") != 0) return -1;
    const uint32_t breite = be32(16), hoehe = be32(20);
    const uint32_t bpp = d[25] == 0 ? 1 : d[25] == 2 ? 3 : 0;
    if (d[24] != 8 || bpp == 0) return -1;
    const uint32_t zeilenlaenge = breite * bpp;
    std::string idat;
    for (std::size_t p = 8; p + 8 <= d.size();) {
        const uint32_t laenge = be32(p);
        if (p + 12 + laenge > d.size()) return -1;
        if (d.compare(p + 4, 4, "IDAT") == 0) idat += d.substr(p + 8, laenge);
        p += 12 + laenge;
    }
    std::vector<uint8_t> roh((zeilenlaenge + 1) * hoehe);
    uLongf n = roh.size();
    if (::uncompress(roh.data(), &n, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        n != roh.size())
        return -1;
    std::vector<uint8_t> vorige(zeilenlaenge, 0), zeile(zeilenlaenge);
    std::size_t dunkel = 0;
    for (uint32_t y = 0; y < hoehe; ++y) {
        const uint8_t filter = roh[y * (zeilenlaenge + 1)];
        for (uint32_t x = 0; x < zeilenlaenge; ++x) {
            const int a = x >= bpp ? zeile[x - bpp] : 0, b = vorige[x], c = x >= bpp ? vorige[x - bpp] : 0;
            int v = roh[y * (zeilenlaenge + 1) + 1 + x];
            switch (filter) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                break;
            }
            default: break;
            }
            zeile[x] = uint8_t(v);
            if (x % bpp == 0 && zeile[x] < 128) ++dunkel;
        }
        vorige = zeile;
    }
    return double(dunkel) / (double(breite) * hoehe);
}

bool gebaut() { return ::access(kProgram.c_str(), X_OK) == 0 && ::access(kPlugin.c_str(), R_OK) == 0; }

} // namespace

TEST(PrintCli, EverySamplePrintsWhatAPersonLooksFor)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    struct Fall {
        const char* datei;
        const char* optionen;
        std::vector<std::string> enthalten;
    } cases[] = {
        {"euer2019-einzel-eds.xml",
         "",
         {"Mustermann Erika", "Finanzamt Suedufer-Stadt", "Steuernummer 198/123/45670", "58.400,00", "50.350,00",
          "31.12.2019", "01.01.2019", "Angehörige(r) der freien Berufe", "Honorare Agentur Süd", "€",
          "für das Finanzamt bestimmt", "Seite 1 von 4", "Anlage AVEÜR", "Abschluss der Erklärung"}},
        {"euer2019-einzel-nds.xml",
         "--nds --preview",
         {"Steuernummer 198/123/45670", "58.400,00", "*** Vorschau ***", "Vorschau – dieser Ausdruck"}},
        {"euer2019-gesellschaft-eds.xml",
         "--authenticated",
         {"Praxisgemeinschaft Beispiel GbR", "Steuernummer 66/401/23458", "Finanzamt Nordaue-Hafen",
          "Gesellschaft des bürgerlichen Rechts", "184.250,00", "-950,00", "Beteiligter 2", "Für Ihre Unterlagen",
          "Elektronisch authentifiziert"}},
        {"euer2019-einzel-eds.xml", "--debug --test-case", {"*** Debugversion ***", "Testfall"}},
    };
    for (const auto& c : cases) {
        const TempDir o("druck-cli");
        const std::string pdf = (o / "aus.pdf");
        const Ausgabe a = drucke(c.datei, std::string(c.optionen) + " -o '" + pdf + "'");
        ASSERT_EQ(a.status, 0) << c.datei << "\n" << a.text;
        EXPECT_NE(a.text.find("PDF " + pdf), std::string::npos) << a.text;
        const Ausgabe text = ausfuehren("pdftotext '" + pdf + "' -");
        ASSERT_EQ(text.status, 0) << "pdftotext is missing (tools/setup-deps.sh installs poppler-utils)";
        for (const auto& s : c.enthalten) EXPECT_NE(text.text.find(s), std::string::npos) << c.datei << ": " << s;
    }
}

TEST(PrintCli, FirstPageRendersToAPngThatIsNotBlank)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const TempDir o("druck-cli");
    ASSERT_EQ(drucke("euer2019-einzel-eds.xml", "-o '" + (o / "a.pdf") + "'").status, 0);
    const Ausgabe r =
        ausfuehren("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + (o / "a.pdf") + "' '" + (o / "s1") + "'");
    ASSERT_EQ(r.status, 0) << "pdftoppm is missing (tools/setup-deps.sh installs poppler-utils)";
    const double anteil = dunkelAnteil((o / "s1.png"));
    EXPECT_GT(anteil, 0.005);
    EXPECT_LT(anteil, 0.5);
}

TEST(PrintCli, WithoutOutputTheExportedNameGoesIntoTheFolder)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const TempDir o("druck-cli");
    const Ausgabe a = drucke("euer2019-einzel-eds.xml", "--json --preview -o '" + o.pfad().string() + "/'");
    ASSERT_EQ(a.status, 0) << a.text;
    EXPECT_TRUE(std::filesystem::exists((o / "2019_9198012345670_Preview.pdf")));
    for (const char* s :
         {"\"code\":0", "\"pages\":4", "\"export.druckmodus\":\"PREVIEW\"",
          "\"export.druckmodus.hinweis\":\"*** Vorschau ***\"",
          "\"tavikprint.output.filename\":\"2019_9198012345670_Preview.pdf\"",
          "\"steuernummer_oder_ordnungsbegriff_seite1\":\"Steuernummer 198/123/45670\"",
          "\"steuernummer_oder_ordnungsbegriff_seite1_sb\":", "\"steuernummer_oder_ordnungsbegriff_seite2ff\":",
          "\"export.meta.programmversion\":\"gedruckt mit Tavik-Print 2023.5.0/tavikeuer2019 39.2.2\"",
          "\"export.steuernamen\":\"Mustermann Erika\"",
          "\"export.meta.telenummer\":", "\"export.meta.copyright\":\"(C) Beispielsteuer 2020\"",
          "\"export.meta.veranlagungszeitraum\":\"2019\"", "\"export.meta.unterfallart\":\"77\"",
          "\"export.meta.veranlagungszeitraum.kurzform\":\"19\"", "\"export.meta.vorgang\":\"01\"",
          "\"export.meta.finanzamtname\":\"Suedufer-Stadt\"", "\"export.block103031.beschreibung\":"})
        EXPECT_NE(a.text.find(s), std::string::npos) << s << "\n" << a.text;
}

// The print takes the test marker as the XML parser reads it, every element
// by its local name as the plug-in reads the declaration: a character
// reference reaches the paper resolved, a commented-out marker is none, the
// namespaces of the root and the header change nothing, and a long XML
// declaration is read whole, in the encoding it names. An EDS declaration
// so written is still refused where NDS is asked for.
TEST(PrintCli, TheTestMarkerReachesThePrintAsTheParserReadsIt)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const std::string beispiel = tavik::testing::lies(kBeispiele + "euer2019-einzel-eds.xml");
    const std::string form = "xmlns=\"http://www.kavron.example/kavronxml/schema/v11\"";
    const auto deklaration = [](std::size_t leer, const char* kodierung) {
        return std::pair<std::string, std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                   "<?xml version=\"1.0\"" + std::string(leer, ' ') + "encoding=\"" +
                                                       kodierung + "\"?>"};
    };
    const std::pair<std::string, std::string> umlaut = {"<Testmerker>700000004", "<Testmerker>7\xc3\xa4"
                                                                                 "00000004"};
    const struct {
        const char* fall;
        std::vector<std::pair<std::string, std::string>> ersetzt;
        const char* testmerker;
        const char* testfall;
        // iconv's name of the encoding the file is written in; none for UTF-8.
        const char* kodierung = nullptr;
    } cases[] = {
        {"a character reference", {{"<Testmerker>700000004", "<Testmerker>&#55;00000004"}}, "700000004", "ja"},
        {"a commented-out marker",
         {{"<Testmerker>700000004</Testmerker>", "<!--<Testmerker>700000004</Testmerker>-->"}},
         "",
         "nein"},
        {"a prefixed root whose children have none",
         {{"<Kavron " + form, "<k:Kavron xmlns:k" + form.substr(5)}, {"</Kavron>", "</k:Kavron>"}},
         "700000004",
         "ja"},
        {"a root of another namespace", {{form, "xmlns=\"urn:anderer\""}}, "700000004", "ja"},
        {"a header of no namespace", {{"<TransferHeader ", "<TransferHeader xmlns=\"\" "}}, "700000004", "ja"},
        {"EBCDIC with 1,000 blanks in its XML declaration", {deklaration(1000, "IBM037")}, "700000004", "ja", "IBM037"},
        {"Latin-1 with 1,100 blanks",
         {deklaration(1100, "ISO-8859-1"), umlaut},
         "7\xc3\xa4"
         "00000004",
         "ja",
         "ISO-8859-1"},
        {"bytes of UTF-8 declared Latin-1 with 1,100 blanks",
         {deklaration(1100, "ISO-8859-1"), umlaut},
         "7\xc3\x83\xc2\xa4"
         "00000004",
         "ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fall);
        std::string xml = beispiel;
        for (const auto& [alt, neu] : c.ersetzt) {
            const auto stelle = xml.find(alt);
            ASSERT_NE(stelle, std::string::npos) << alt;
            xml.replace(stelle, alt.size(), neu);
        }
        const TempDir o("druck-cli");
        const std::string datei = (o / "d.xml");
        std::ofstream(datei, std::ios::binary)
            << (c.kodierung != nullptr ? tavik::testing::umkodiert(xml, c.kodierung) : xml);
        const Ausgabe a = ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' --json print --preview -o '" +
                                     (o / "aus.pdf") + "' '" + datei + "'");
        ASSERT_EQ(a.status, 0) << a.text;
        for (const std::string& v : {"\"datensatz.testmerker\":\"" + std::string(c.testmerker) + "\"",
                                     "\"export.steuerfall.istTestfall\":\"" + std::string(c.testfall) + "\""}) {
            EXPECT_NE(a.text.find(v), std::string::npos) << v << "\n" << a.text;
        }
        const Ausgabe nds =
            ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' --json check --nds '" + datei + "'");
        EXPECT_EQ(nds.status, 2);
        EXPECT_NE(nds.text.find("\"reason\":\"" + datei + " is an EDS declaration: read it without --nds\""),
                  std::string::npos)
            << nds.text;
    }
}

TEST(PrintCli, ReadingErrorsAndUnwritableOutputEndWithStatusTwo)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    EXPECT_EQ(drucke("faulty/malformed.xml", "-o /tmp/nie.pdf").status, 2);
    const TempDir o("druck-cli");
    const Ausgabe a = drucke("euer2019-einzel-eds.xml", "-o '" + (o / "fehlt/a.pdf") + "'");
    EXPECT_EQ(a.status, 2);
    // The chain's write check ends it, and the reason stands with the code.
    EXPECT_NE(a.text.find("code 610501004"), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("reason cannot write " + (o / "fehlt/a.pdf") + " (the folder " + (o / "fehlt") +
                          " does not exist)"),
              std::string::npos)
        << a.text;
}

// Delivered text that is no number where the print cuts by characters: the
// short form of the period and an amount field's cell, cut and grouped by
// characters, never inside a UTF-8 sequence, so that the text layout gets
// well-formed text and the cell holds every character.
TEST(PrintCli, DeliveredTextIsNeverCutInsideACharacter)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const std::string beispiel = tavik::testing::lies(kBeispiele + "euer2019-einzel-eds.xml");
    const struct {
        const char* von;
        const char* nach;
        std::string variable; // in the JSON output
        std::string text;     // in the PDF
    } cases[] = {
        {"<Zeitraum>2019</Zeitraum>",
         "<Zeitraum>A\xF0\x9F\x98\x80"
         "B</Zeitraum>",
         "\"export.meta.veranlagungszeitraum.kurzform\":\"B\"", ""},
        {"<Zeitraum>2019</Zeitraum>",
         "<Zeitraum>2\xC3\xA4"
         "19</Zeitraum>",
         "\"export.meta.veranlagungszeitraum.kurzform\":\"19\"", ""},
        {"nr=\"6001701\" lfdNr=\"1\" index=\"1\" wert=\"850,00\"",
         "nr=\"6001701\" lfdNr=\"1\" index=\"1\" wert=\"Größe ÄÖÜß\"", "", "Gr.öße. ÄÖ,Üß"},
        {"nr=\"6001701\" lfdNr=\"1\" index=\"1\" wert=\"850,00\"",
         "nr=\"6001701\" lfdNr=\"1\" index=\"1\" wert=\"€€€€€\"", "", "€€€,€€"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nach);
        const TempDir o("druck-cli");
        std::string xml = beispiel;
        const auto stelle = xml.find(c.von);
        ASSERT_NE(stelle, std::string::npos);
        std::ofstream((o / "d.xml"), std::ios::binary) << xml.replace(stelle, std::strlen(c.von), c.nach);
        const Ausgabe a =
            tavik::testing::ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' --json print -o '" +
                                       (o / "aus.pdf") + "' '" + (o / "d.xml") + "' 2>'" + (o / "stderr") + "'");
        EXPECT_EQ(a.status, 0) << a.text;
        const std::string fehler = tavik::testing::lies((o / "stderr"));
        EXPECT_EQ(fehler.find("Invalid UTF-8"), std::string::npos) << fehler;
        if (!c.variable.empty()) {
            EXPECT_NE(a.text.find(c.variable), std::string::npos) << a.text;
        }
        if (!c.text.empty()) {
            const Ausgabe text = ausfuehren("pdftotext '" + (o / "aus.pdf") + "' -");
            EXPECT_NE(text.text.find(c.text), std::string::npos) << text.text;
        }
    }
}

namespace {

// The sample with the text before its declaration's end.
std::string beispielMit(const std::string& ersetzt, const std::string& durch, const std::string& felder = {})
{
    std::string xml = tavik::testing::lies(kBeispiele + "euer2019-einzel-eds.xml");
    if (!ersetzt.empty()) xml.replace(xml.find(ersetzt), ersetzt.size(), durch);
    xml.insert(xml.find("</Jahressteuererklaerung>"), felder);
    return xml;
}

// Lines 1 to n of a list under each of the running numbers 1 and 2: the
// lines come again.
std::string wiederkehrendeZeilen(int n)
{
    std::string felder;
    for (int lfdNr = 1; lfdNr <= 2; ++lfdNr)
        for (int index = 1; index <= n; ++index)
            felder += "<Feld nr=\"6000102\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + std::to_string(index) +
                      "\" wert=\"Posten " + std::to_string(lfdNr) + "-" + std::to_string(index) + "\"/>\n";
    return felder;
}

} // namespace

// A print that cannot write names the file and why, not an error line of
// the check before it (here the empty copyright notice): the PDF itself,
// the rows it sets aside beside the PDF, or the values of a list whose
// lines come again, each over a limit on the file size with SIGXFSZ
// ignored, which stands for a full disk. Nothing is left behind.
TEST(PrintCli, APrintThatCannotWriteSaysWhichFileAndWhy)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const TempDir o("druck-cli");
    const std::string copyright = "<Copyright>(C) Beispielsteuer 2020</Copyright>";
    std::ofstream((o / "leer.xml"), std::ios::binary) << beispielMit(copyright, "<Copyright></Copyright>");
    std::ofstream((o / "liste.xml"), std::ios::binary)
        << beispielMit(copyright, "<Copyright></Copyright>", wiederkehrendeZeilen(1000));
    const auto host = [&](const std::string& grenze, const std::string& befehl) {
        return ausfuehren(grenze + "'" + kProgram + "' --plugin '" + kPlugin + "' " + befehl);
    };
    // The size of the PDF, printed without a limit.
    ASSERT_LE(host("", "print '" + (o / "leer.xml") + "' -o '" + (o / "frei.pdf") + "'").status, 1);
    const auto groesse = std::filesystem::file_size((o / "frei.pdf"));
    ASSERT_GT(groesse, 8192u);
    std::filesystem::create_directories(o.pfad() / "aus");
    const std::string pdf = (o / "aus/a.pdf");
    const struct {
        const char* datei;
        uintmax_t grenze;
        std::string grund;
    } faelle[] = {
        {"leer.xml", groesse - 1024, "cannot write " + pdf + " (File too large)"},
        {"leer.xml", 0, "cannot write " + pdf + " (the rows set aside beside it: File too large)"},
        {"liste.xml", 0, "cannot write " + pdf + " (the values set aside beside it: File too large)"},
    };
    for (const auto& f : faelle) {
        const std::string grenze = "trap '' XFSZ; prlimit --fsize=" + std::to_string(f.grenze) + " ";
        const std::string druck = "print '" + (o / f.datei) + "' -o '" + pdf + "'";
        const Ausgabe json = host(grenze, "--json " + druck);
        EXPECT_EQ(json.status, 2) << f.grund;
        EXPECT_NE(json.text.find("\"exitCode\":2,\"reason\":\"" + f.grund + "\"}"), std::string::npos)
            << json.text.substr(json.text.size() - std::min<std::size_t>(json.text.size(), 300));
        const Ausgabe text = host(grenze, druck);
        EXPECT_EQ(text.status, 2) << f.grund;
        EXPECT_NE(text.text.find("\nreason " + f.grund + "\n"), std::string::npos) << text.text;
        EXPECT_TRUE(std::filesystem::is_empty(o.pfad() / "aus")) << f.grund;
    }
}

// A print needs no more room beside its PDF than the PDF takes: under a
// limit on the file size just above the PDF's, which ends the program when
// a file passes it, the print of a long list succeeds; the rows it sets
// aside beside the PDF take less.
TEST(PrintCli, APrintNeedsNoMoreRoomBesideItsPdfThanThePdfTakes)
{
    if (!gebaut()) GTEST_SKIP() << "tavik-host or the plug-in is not built";
    const TempDir o("druck-cli");
    std::string liste;
    for (int index = 1; index <= 1500; ++index) {
        const std::string i = std::to_string(index);
        liste += "<Feld nr=\"6000402\" lfdNr=\"1\" index=\"" + i + "\" wert=\"Posten " + i + "\"/>\n";
        liste += "<Feld nr=\"6000403\" lfdNr=\"1\" index=\"" + i + "\" wert=\"" + i + ",00\"/>\n";
    }
    std::ofstream((o / "liste.xml"), std::ios::binary) << beispielMit({}, {}, liste);
    const std::string befehl = "'" + kProgram + "' --plugin '" + kPlugin + "' print '" + (o / "liste.xml") + "' -o ";
    ASSERT_LE(ausfuehren(befehl + "'" + (o / "frei.pdf") + "'").status, 1);
    const auto groesse = std::filesystem::file_size((o / "frei.pdf"));
    ASSERT_GT(groesse, 100u * 1024);
    const Ausgabe a =
        ausfuehren("prlimit --fsize=" + std::to_string(groesse + 2048) + " " + befehl + "'" + (o / "a.pdf") + "'");
    EXPECT_LE(a.status, 1) << a.text.substr(0, 300);
    EXPECT_TRUE(std::filesystem::exists((o / "a.pdf")));
}
