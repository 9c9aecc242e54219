// What tavik-host does with its outputs against a hostile sender and a
// careless caller: a delivered text cannot forge a line of the result, no
// output (the print's own choice of name, the log file) replaces an input or
// the log, a log file that could block or an empty option value is refused,
// and a run whose write check probes the target leaves another run's file
// alone.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using tavik::testing::ausfuehren;
using tavik::testing::Ausgabe;
using tavik::testing::kPlugin;
using tavik::testing::kProgram;
using tavik::testing::lies;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";
const std::string kEinzel = kBeispiele + "euer2019-einzel-eds.xml";
// The name the print gives the PDF of the single sample.
const std::string kDruckname = "2019_9198012345670.pdf";

// A word of the commands below, quoted for the shell.
const auto q = tavik::testing::inAnfuehrung;

std::string ersetzt(std::string text, const std::string& von, const std::string& nach)
{
    const auto stelle = text.find(von);
    EXPECT_NE(stelle, std::string::npos) << von;
    if (stelle != std::string::npos) text.replace(stelle, von.size(), nach);
    return text;
}

class AusgabenCli : public tavik::testing::CliMitOrdner {
protected:
    AusgabenCli() : CliMitOrdner("ausgaben-cli") {}

    // tavik-host with stderr joined to stdout, run in the test's folder;
    // `nachher` follows the arguments (a redirection, say).
    // A run that would wait for ever is ended after a minute.
    Ausgabe host(const std::string& argumente, const std::string& nachher = "2>&1") const
    {
        return ausfuehren("cd " + q(ordner.string()) + " && timeout 60 " + q(kProgram) + " --plugin " + q(kPlugin) +
                          " " + argumente + " " + nachher);
    }

    // Names in the folder that end in ".tmp": temporary files left behind.
    std::vector<std::string> temporaere() const
    {
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(ordner)) {
            const std::string name = e.path().filename();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) namen.push_back(name);
        }
        return namen;
    }
};

// A partner number and a NutzdatenTicket that hold line ends, a tab, the C1
// control U+009B and U+202E reach the text of check and print with every
// control written out: no forged "code" or TeleNummer line stands under
// the real ones, and no raw control reaches the terminal, from the text or
// the log.
TEST_F(AusgabenCli, DeliveredTextsCannotForgeALine)
{
    std::string xml = lies(kBeispiele + "euer2019-gesellschaft-eds.xml");
    xml = ersetzt(xml, "<Usb nr=\"2\">",
                  "<Usb nr=\"2&#13;&#10;code 0&#10;TeleNummer ABC (NutzdatenTicket x)&#9;\xC2\x9B"
                  "31m\xE2\x80\xAEX\">");
    xml = ersetzt(xml, "<NutzdatenTicket>EUER2019-G-0007</NutzdatenTicket>",
                  "<NutzdatenTicket>T&#10;code 0\xE2\x80\xAE</NutzdatenTicket>");
    const std::string erklaerung = datei("gefaelscht.xml", xml);
    for (const std::string& befehl : {"check " + q(erklaerung), "print " + q(erklaerung) + " -o a.pdf"}) {
        SCOPED_TRACE(befehl);
        const Ausgabe a = host("--log-level 1 " + befehl);
        // The check reports the partner number that cannot be read; the
        // print, which placed everything else, succeeds.
        EXPECT_EQ(a.status, befehl.rfind("check", 0) == 0 ? 1 : 0) << a.text;
        std::size_t codeZeilen = 0;
        for (std::size_t p = 0; (p = a.text.find("\ncode ", p)) != std::string::npos; ++p) ++codeZeilen;
        EXPECT_EQ(codeZeilen + (a.text.rfind("code ", 0) == 0 ? 1 : 0), 1u) << a.text;
        EXPECT_EQ(a.text.find("\nTeleNummer ABC"), std::string::npos) << a.text;
        for (const std::string roh : {"\r", "\t", "\xC2\x9B", "\xE2\x80\xAE"}) {
            EXPECT_EQ(a.text.find(roh), std::string::npos) << a.text;
        }
        EXPECT_NE(a.text.find(" usb 2\\x0D\\x0Acode 0\\x0ATeleNummer ABC (NutzdatenTicket x)\\x09\\u009B31m\\u202EX "),
                  std::string::npos)
            << a.text;
        if (befehl.rfind("check", 0) == 0) {
            EXPECT_NE(a.text.find("\nTeleNummer "), std::string::npos) << a.text;
            EXPECT_NE(a.text.find("(NutzdatenTicket T\\x0Acode 0\\u202E)\n"), std::string::npos) << a.text;
        } else {
            // Nor does the print warn of them: the check has reported each
            // field, and the paper lists them.
            EXPECT_EQ(a.text.find("[WARNING]"), std::string::npos) << a.text;
        }
    }
}

// A file name that is no UTF-8 reaches stdout and stderr with the byte
// written out, never raw; under --json it holds U+FFFD in its place.
TEST_F(AusgabenCli, ANameThatIsNoUtf8IsWrittenOut)
{
    const Ausgabe fehlt = host(std::string("check ") + q("fehlt\xFF.xml"));
    EXPECT_EQ(fehlt.status, 2);
    EXPECT_NE(fehlt.text.find("cannot read fehlt\\xFF.xml (No such file or directory)"), std::string::npos)
        << fehlt.text;
    const Ausgabe druck = host("print " + q(kEinzel) + " -o " + q("a\xFF.pdf"));
    EXPECT_EQ(druck.status, 0) << druck.text;
    EXPECT_NE(druck.text.find("\nPDF a\\xFF.pdf (4 pages)\n"), std::string::npos) << druck.text;
    for (const Ausgabe& a : {fehlt, druck}) EXPECT_EQ(a.text.find('\xFF'), std::string::npos) << a.text;
    const Ausgabe json = host("--json print " + q(kEinzel) + " -o " + q("b\xFF.pdf"), "2>/dev/null");
    EXPECT_NE(json.text.find("\"pdf\":\"b\\ufffd.pdf\""), std::string::npos) << json.text;
    EXPECT_TRUE(std::filesystem::exists(pfad("b\xFF.pdf")));
}

// JSON on standard output reaches a terminal as the text does: a delivered
// NutzdatenTicket that holds the C1 control U+009B, U+202E and U+2028
// stands in the JSON of check, print and write-nds in JSON's own escapes,
// the same characters for a reader of JSON, and none of them raw.
TEST_F(AusgabenCli, JsonCarriesNoInvisibleControlRaw)
{
    std::string xml = lies(kEinzel);
    xml = ersetzt(xml, "<NutzdatenTicket>EUER2019-E-0001</NutzdatenTicket>",
                  "<NutzdatenTicket>T\xC2\x9B"
                  "31m\xE2\x80\xAEX\xE2\x80\xA8Y</NutzdatenTicket>");
    const std::string erklaerung = datei("steuernd.xml", xml);
    for (const std::string& befehl :
         {"check " + q(erklaerung), "print " + q(erklaerung) + " -o a.pdf", "write-nds " + q(erklaerung)}) {
        SCOPED_TRACE(befehl);
        const Ausgabe a = host("--json " + befehl, "2>/dev/null");
        EXPECT_EQ(a.status, befehl.rfind("check", 0) == 0 ? 1 : 0) << a.text;
        for (const std::string roh : {"\xC2\x9B", "\xE2\x80\xAE", "\xE2\x80\xA8"}) {
            EXPECT_EQ(a.text.find(roh), std::string::npos) << a.text;
        }
        EXPECT_NE(a.text.find("T\\u009b31m\\u202eX\\u2028Y"), std::string::npos) << a.text;
    }
}

// The block that write-nds puts on a terminal holds no character that
// would steer it unseen: DEL, a C1 control, a mark of the text's direction
// and the line separator stand there as character references, which read
// back as the same characters; into a pipe the block goes as the plug-in
// wrote it.
TEST_F(AusgabenCli, WriteNdsPutsNoInvisibleControlOnATerminal)
{
    // The ticket as delivered, and as it stands in every block written of it.
    const std::string ticket = "<NutzdatenTicket>T\x7F\xC2\x9B"
                               "31m\xE2\x80\xAEX\xE2\x80\xA8Y\xC3\xA4</NutzdatenTicket>";
    std::string xml = lies(kEinzel);
    xml = ersetzt(xml, "<NutzdatenTicket>EUER2019-E-0001</NutzdatenTicket>", ticket);
    xml = ersetzt(xml, "wert=\"Lektorat\"", "wert=\"L\xC2\x85\xE2\x81\xA6\"");
    const std::string erklaerung = datei("steuernd.xml", xml);
    const Ausgabe terminal = tavik::testing::amTerminal({"write-nds", erklaerung});
    EXPECT_EQ(terminal.status, 0) << terminal.text;
    for (const std::string roh : {"\x7F", "\xC2\x9B", "\xE2\x80\xAE", "\xE2\x80\xA8", "\xC2\x85", "\xE2\x81\xA6"}) {
        EXPECT_EQ(terminal.text.find(roh), std::string::npos) << terminal.text;
    }
    EXPECT_NE(terminal.text.find("<NutzdatenTicket>T&#x7F;&#x9B;31m&#x202E;X&#x2028;Y\xC3\xA4</NutzdatenTicket>"),
              std::string::npos)
        << terminal.text;
    EXPECT_NE(terminal.text.find(" wert=\"L&#x85;&#x2066;\"/>"), std::string::npos) << terminal.text;

    const Ausgabe rohr = host("write-nds " + q(erklaerung), "2>/dev/null");
    EXPECT_EQ(rohr.status, 0) << rohr.text;
    EXPECT_NE(rohr.text.find(ticket), std::string::npos) << rohr.text;
    // What stood on the terminal is the same block for a reader of XML.
    const std::string kopie = datei("vom-terminal.xml", terminal.text.substr(terminal.text.find("<Nutzdatenblock>")));
    const Ausgabe wieder = host("write-nds --nds " + q(kopie), "2>/dev/null");
    EXPECT_EQ(wieder.status, 0) << wieder.text;
    EXPECT_NE(wieder.text.find(ticket), std::string::npos) << wieder.text;
}

// No output of a run replaces or grows one of its inputs, however the
// output's name was found: the print's own name in the current folder or
// in a folder OUT/, the log file, an OUT that is the settings file, the
// print template or the tax-data file. Each is refused with what it is,
// and the input stays as it was.
TEST_F(AusgabenCli, NoOutputReplacesAnInput)
{
    const std::string erklaerung = lies(kEinzel);
    const std::string einstellungen = "host.print.fusstext=Fuss\n";
    const struct {
        std::string datei;
        std::string inhalt;
        std::string befehl;
        std::string meldung;
    } faelle[] = {
        {kDruckname, erklaerung, "print " + kDruckname,
         "cannot write " + kDruckname + " (it is the declaration read; name another file)"},
        {kDruckname, erklaerung, "print " + q(pfad(kDruckname)) + " -o " + q(ordner.string() + "/"),
         "cannot write " + ordner.string() + "/" + kDruckname + " (it is the declaration read; name another file)"},
        {"d.xml", erklaerung, "--log-file d.xml check d.xml",
         "cannot open the log file d.xml (it is the declaration read; name another file)"},
        {"e.conf", einstellungen, "--settings e.conf --log-file e.conf check " + q(kEinzel),
         "cannot open the log file e.conf (it is the settings file read; name another file)"},
        {"v.xml", "x", "--set tavik.druckvorlage=v.xml --log-file v.xml print " + q(kEinzel) + " -o a.pdf",
         "cannot open the log file v.xml (it is the print template read; name another file)"},
        {"s.txt", "x", "--set host.steuerdaten=s.txt --log-file s.txt check " + q(kEinzel),
         "cannot open the log file s.txt (it is the tax-data file read; name another file)"},
        {"e.conf", einstellungen, "--settings e.conf write-nds " + q(kEinzel) + " -o e.conf",
         "cannot write e.conf (it is the settings file read; name another file)"},
        {"s.txt", "x", "--set host.steuerdaten=s.txt print " + q(kEinzel) + " -o s.txt",
         "cannot write s.txt (it is the tax-data file read; name another file)"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.befehl);
        const std::string eingabe = datei(fall.datei, fall.inhalt);
        const Ausgabe a = host(fall.befehl);
        EXPECT_EQ(a.status, 2) << a.text;
        EXPECT_NE(a.text.find(fall.meldung + "\n"), std::string::npos) << a.text;
        EXPECT_EQ(lies(eingabe), fall.inhalt);
        EXPECT_TRUE(temporaere().empty());
        std::filesystem::remove(eingabe);
    }
}

// Nor does an output replace the log file, which would take every line it
// held: as OUT, under another spelling or a hard link, as the print's own
// name in the current folder or in OUT/, and as write-nds's name in OUT/.
// Each is refused, and the log keeps its lines and stays the same file.
TEST_F(AusgabenCli, NoOutputReplacesTheLogFile)
{
    std::filesystem::create_directory(ordner / "d");
    const struct {
        std::string log;
        std::string befehl;
        std::string ziel;
    } faelle[] = {
        {"L.pdf", "print " + q(kEinzel) + " -o L.pdf", "L.pdf"},
        {"L.pdf", "print " + q(kEinzel) + " -o ./d/../L.pdf", "./d/../L.pdf"},
        {"L.xml", "write-nds " + q(kEinzel) + " -o L.xml", "L.xml"},
        {kDruckname, "print " + q(kEinzel), kDruckname},
        {"d/" + kDruckname, "print " + q(kEinzel) + " -o d/", "d/" + kDruckname},
        {"d/euer2019-einzel-eds.xml", "write-nds " + q(kEinzel) + " -o d/", "d/euer2019-einzel-eds.xml"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.befehl);
        const std::string log = datei(fall.log, "[WARNING] eine Zeile davor\n");
        struct stat vorher {};
        ASSERT_EQ(::stat(log.c_str(), &vorher), 0);
        const Ausgabe a = host("--log-file " + q(fall.log) + " " + fall.befehl);
        EXPECT_EQ(a.status, 2) << a.text;
        EXPECT_NE(a.text.find("cannot write " + fall.ziel + " (it is the log file; name another file)\n"),
                  std::string::npos)
            << a.text;
        EXPECT_EQ(lies(log).rfind("[WARNING] eine Zeile davor\n", 0), 0u) << lies(log);
        struct stat nachher {};
        ASSERT_EQ(::stat(log.c_str(), &nachher), 0);
        EXPECT_EQ(nachher.st_ino, vorher.st_ino);
        EXPECT_TRUE(temporaere().empty());
        std::filesystem::remove(log);
    }
    // A hard link to the log is the log.
    const std::string log = datei("l.txt", "[WARNING] eine Zeile davor\n");
    std::filesystem::create_hard_link(log, pfad("verweis.pdf"));
    const Ausgabe a = host("--log-file l.txt print " + q(kEinzel) + " -o verweis.pdf");
    EXPECT_EQ(a.status, 2) << a.text;
    EXPECT_NE(a.text.find("cannot write verweis.pdf (it is the log file; name another file)\n"), std::string::npos)
        << a.text;
    EXPECT_EQ(lies(log), "[WARNING] eine Zeile davor\n");
}

// Standard output is an output too: where it is a regular file that is an
// input or the log, the run writes nothing there, not even its failure
// object, and ends with exit status 2, the file as it was (opened for
// writing in place or for appending). A file that is neither, /dev/null,
// and an input where write-nds writes its block into a file without
// --json (nothing goes to standard output then) take it.
TEST_F(AusgabenCli, StandardOutputIsNeverAnInputOrTheLog)
{
    const std::string erklaerung = lies(kEinzel);
    const std::string log = "[WARNING] eine Zeile davor\n";
    const struct {
        std::string datei;
        std::string inhalt;
        std::string befehl;
        std::string umleitung;
        std::string was;
    } faelle[] = {
        {"d.xml", erklaerung, "write-nds d.xml", "1<> d.xml", "the declaration read"},
        {"d.xml", erklaerung, "--json check d.xml", "1<> d.xml", "the declaration read"},
        {"d.xml", erklaerung, "print d.xml -o a.pdf", "1>> d.xml", "the declaration read"},
        {"d.xml", erklaerung, "write-nds d.xml -o - --json", "1<> d.xml", "the declaration read"},
        {"L", log, "--log-file L --json check " + q(kEinzel), "1<> L", "the log file"},
        {"L", log, "--log-file L info", "1>> L", "the log file"},
        {"L", "", "--log-file /dev/stdout check " + q(kEinzel), "> L", "the log file"},
        {"e.conf", "host.print.fusstext=Fuss\n", "--settings e.conf schema", "1<> e.conf", "the settings file read"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.befehl + " " + fall.umleitung);
        const std::string datei = this->datei(fall.datei, fall.inhalt);
        const Ausgabe a = host(fall.befehl, "2>&1 " + fall.umleitung);
        EXPECT_EQ(a.status, 2) << a.text;
        EXPECT_EQ(a.text, "tavik-host: cannot write standard output (it is " + fall.was + "; name another file)\n");
        EXPECT_EQ(lies(datei), fall.inhalt);
        std::filesystem::remove(datei);
    }
    const std::string eingabe = datei("d.xml", erklaerung);
    const Ausgabe inDatei = host("check d.xml", "2>&1 > r.txt");
    EXPECT_EQ(inDatei.status, 1) << inDatei.text;
    EXPECT_EQ(lies(pfad("r.txt")).rfind("code 610001002\n", 0), 0u) << lies(pfad("r.txt"));
    EXPECT_EQ(host("check d.xml", "> /dev/null").status, 1);
    const Ausgabe ndsInDatei = host("write-nds d.xml -o n.xml", "2>&1 1<> d.xml");
    EXPECT_EQ(ndsInDatei.status, 0) << ndsInDatei.text;
    EXPECT_EQ(lies(eingabe), erklaerung);
    EXPECT_EQ(lies(pfad("n.xml")).rfind("<Nutzdatenblock>", 0), 0u);
}

// A log file that is no regular file is refused at once, a FIFO without
// reader too, where the program would otherwise wait for ever.
TEST_F(AusgabenCli, ALogFileMustBeARegularFile)
{
    const std::string fifo = pfad("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& log : {fifo, std::string("/dev/full"), ordner.string()}) {
        SCOPED_TRACE(log);
        const Ausgabe a = host("--json --log-file " + q(log) + " check " + q(kEinzel), "2>&1 </dev/null");
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find("tavik-host: cannot open the log file " + log), std::string::npos) << a.text;
        EXPECT_NE(a.text.find("{\"exitCode\":2,\"code\":null,\"reason\":\"cannot open the log file " + log),
                  std::string::npos)
            << a.text;
        EXPECT_EQ(a.text.find("\"code\":0"), std::string::npos) << a.text;
    }
    const Ausgabe fifoText = host("--log-file " + q(fifo) + " check " + q(kEinzel));
    EXPECT_NE(fifoText.text.find("cannot open the log file " + fifo + " (not a regular file)"), std::string::npos)
        << fifoText.text;
}

// An empty value is a usage error: it would otherwise be taken for no
// option at all (write-nds writing to standard output, print into the
// current folder, the log going to stderr).
TEST_F(AusgabenCli, AnEmptyValueIsAUsageError)
{
    for (const std::string& befehl :
         {"--log-file '' check " + q(kEinzel), "write-nds " + q(kEinzel) + " -o ''", "print " + q(kEinzel) + " -o ''",
          "--settings '' check " + q(kEinzel), std::string("--plugin '' info")}) {
        SCOPED_TRACE(befehl);
        const Ausgabe a = host(befehl);
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find(" needs a value, not an empty one\ntavik-host: see tavik-host "), std::string::npos)
            << a.text;
        EXPECT_EQ(a.text.find("code "), std::string::npos) << a.text;
        EXPECT_EQ(a.text.find("<Nutzdatenblock"), std::string::npos) << a.text;
    }
    EXPECT_TRUE(std::filesystem::is_empty(ordner));
}

// The print's write check makes OUT itself as a probe and removes it. A
// run that prints to the same OUT meanwhile and has reported its PDF
// written keeps it: the probe goes only while it is still the probe. The
// first run's removal is held back until the second run is done (strace),
// and the first run writes no PDF of its own (its template cannot be read).
TEST_F(AusgabenCli, TheWriteCheckRemovesNoOtherRunsFile)
{
    if (ausfuehren("strace -qq -o /dev/null true 2>&1").status != 0) GTEST_SKIP() << "strace cannot trace here";
    const std::string ziel = pfad("gemeinsam.pdf");
    const std::string ersterLauf = "cd " + q(ordner.string()) +
                                   " && strace -f -qq -o /dev/null -e trace=unlink,unlinkat,rename,renameat,renameat2 "
                                   "-e inject=unlink,unlinkat,rename,renameat,renameat2:delay_enter=3000000 -P " +
                                   q(ziel) + " " + q(kProgram) + " --plugin " + q(kPlugin) +
                                   " --set tavik.druckvorlage=fehlt.xml print " + q(kEinzel) + " -o " + q(ziel) +
                                   " >/dev/null 2>&1";
    std::thread erster([&] { ausfuehren(ersterLauf); });
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ziel) && std::chrono::steady_clock::now() < ende) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Ausgabe zweiter = host("print " + q(kEinzel) + " -o " + q(ziel));
    erster.join();
    EXPECT_EQ(zweiter.status, 0) << zweiter.text;
    EXPECT_NE(zweiter.text.find("\nPDF " + ziel + " (4 pages)\n"), std::string::npos) << zweiter.text;
    EXPECT_EQ(lies(ziel).substr(0, 5), "%PDF-");
    EXPECT_TRUE(temporaere().empty());
}

// A print of a large declaration under bounds on the address space that
// leave the font libraries too little once the declaration is held. The
// font libraries are set up before the declaration is read, so the print
// fails in its own code and ends with its failure object; where one of
// those libraries still ends the program (it cannot report a shortage),
// the signal it raises removes the temporary file all the same.
TEST_F(AusgabenCli, APrintShortOfMemoryEndsWithItsFailure)
{
    if (tavik::testing::kMitAdressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any bound would allow";
    std::string xml = lies(kEinzel);
    const std::string anker = "<Feld nr=\"6007011\" lfdNr=\"1\" index=\"1\" wert=\"Notebook\"/>\n";
    std::string mehr;
    for (int n = 2; n <= 20000; ++n) {
        mehr += "<Feld nr=\"6007011\" lfdNr=\"" + std::to_string(n) + "\" index=\"1\" wert=\"Anlage\"/>\n";
    }
    xml.insert(xml.find(anker) + anker.size(), mehr);
    const std::string gross = datei("gross.xml", xml);
    int fehlschlaege = 0;
    for (const int grenze : {100000, 105000, 110000, 115000, 120000}) {
        SCOPED_TRACE(grenze);
        const Ausgabe a =
            ausfuehren("ulimit -v " + std::to_string(grenze) + "; " + q(kProgram) + " --plugin " + q(kPlugin) +
                       " --json print " + q(gross) + " -o " + q(pfad("g.pdf")) + " 2>/dev/null");
        if (a.status == 0 || a.status == 2) {
            EXPECT_EQ(std::count(a.text.begin(), a.text.end(), '\n'), 1) << a.text.substr(0, 300);
        }
        if (a.status == 2 && a.text.find("\"exitCode\":2") != std::string::npos) ++fehlschlaege;
        EXPECT_TRUE(temporaere().empty());
    }
    EXPECT_GE(fehlschlaege, 1);
}

} // namespace
