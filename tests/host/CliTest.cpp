// tavik-host run as a program, over the fixture plug-in that the host's
// build makes for these tests.
#include "tests/TempDir.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <dirent.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kProgram = TAVIK_BINARY_DIR "/bin/tavik-host";
const std::string kFixture = TAVIK_BINARY_DIR "/lib/libtavikhost-fixture.so";
// The namespace of the declarations' schemas.
const std::string kFormNamensraum = "http://www.kavron.example/kavronxml/schema/v11";

struct Ergebnis {
    int status;
    std::string out;
    std::string err;
};

std::string liesGanz(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string inAnfuehrung(const std::string& a)
{
    std::string q = "'";
    for (char c : a) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

class CliTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kFixture.c_str(), R_OK) != 0) {
            GTEST_SKIP() << "tavik-host or the fixture plug-in is not built";
        }
    }

    std::string file(const std::string& name, const std::string& content)
    {
        const std::string path = dir_ + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A declaration for the fixture, given as its lines: the code that
    // process answers, then words and lines such as READ-FAIL, TEXT:...,
    // USB:.... Written as well-formed XML, the code in a comment on the
    // first line and the other lines in one below, since tavik-host's first
    // look refuses a run where it stops at a document the plug-in reads.
    std::string fixtureDatei(const std::string& name, const std::string& zeilen)
    {
        const std::size_t ende = zeilen.find('\n');
        return file(name, "<!--" + zeilen.substr(0, ende) + "-->\n<!--\n" +
                              (ende == std::string::npos ? std::string() : zeilen.substr(ende + 1)) + "-->\n<x/>\n");
    }

    Ergebnis run(const std::vector<std::string>& args, bool fixture = true)
    {
        std::string cmd = inAnfuehrung(kProgram);
        if (fixture) {
            cmd += " --plugin " + inAnfuehrung(kFixture);
        }
        for (const auto& a : args) {
            cmd += " " + inAnfuehrung(a);
        }
        const std::string out = dir_ + "out", err = dir_ + "err";
        const int raw =
            std::system((cmd + " >" + inAnfuehrung(out) + " 2>" + inAnfuehrung(err) + " </dev/null").c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, liesGanz(out), liesGanz(err)};
    }

    // The test's folder, with the separator that a name follows.
    const tavik::testing::TempDir temp_{"cli-test"};
    const std::string dir_ = temp_.pfad().string() + "/";
};

// Only regular files are read, and none above the size limit: a directory,
// an endless device or a FIFO without writer is refused at once.
TEST_F(CliTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const std::string fifo = dir_ + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& pfad : {std::string("/tmp"), std::string("/dev/zero"), fifo}) {
        for (const char* befehl : {"check", "write-nds"}) {
            const Ergebnis r = run({befehl, pfad});
            EXPECT_EQ(r.status, 2) << befehl << " " << pfad;
            EXPECT_NE(r.err.find("not a regular file: " + pfad), std::string::npos) << r.err;
        }
    }
    const std::string klein = file("klein.xml", "0123456789");
    const Ergebnis zuGross = run({"--set", "host.eingabe.maxbytes=9", "check", klein});
    EXPECT_EQ(zuGross.status, 2);
    EXPECT_NE(zuGross.err.find("file too large: " + klein), std::string::npos) << zuGross.err;
    EXPECT_EQ(run({"--set", "host.eingabe.maxbytes=zehn", "check", klein}).status, 2);
    EXPECT_EQ(run({"check", dir_ + "fehlt.xml"}).status, 2);
}

// A usage error prints its line and where the usage stands, not the usage.
TEST_F(CliTest, UsageErrorsExitWith2AndPointToTheHelp)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pruefe"},
        {"check"},
        {"check", "a.xml", "b.xml"},
        {"check", "a.xml", "--hints", "--all"},
        {"info", "--nds"},
        {"selectlist", "--transmission"},
        {"check", "a.xml", "--log-level", "7"},
        {"check", "a.xml", "--set", "ohne-wert"},
        {"check", "a.xml", "--unbekannt"},
        {"info", "zuviel"},
        {"write-nds", "a.xml", "-o"},
        {"check", "a.xml", "--field"},
        {"check", "a.xml", "--field", "6000103@-2@1"},
        {"check", "a.xml", "--field", "6000103@x@1@1"},
        {"check", "a.xml", "--field", "@-2@1@1"},
        {"check", "a.xml", "--field", "6000103", "--first-page"},
        // A negative level other than -2 ("none") would select nothing.
        {"check", "a.xml", "--field", "6000017@-2@-1@1"},
        {"check", "a.xml", "--field", "6000017@-1@1@1"},
        {"check", "a.xml", "--field", "6000017@-2@1@-3"},
        {"check", "a.xml", "--field", "6000017@-20@1@1"},
        {"check", "a.xml", "--test-case", "--no-test-case"},
        {"write-nds", "a.xml", "--field", "6000103"},
        {"print"},
        {"print", "a.xml", "--preview", "--debug"},
        {"print", "a.xml", "--hints"},
        {"check", "a.xml", "--preview"},
    };
    for (const auto& args : cases) {
        const Ergebnis r = run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.err.find("usage: tavik-host"), std::string::npos) << testing::PrintToString(args);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        const bool befehl = args.size() > 0 && args[0] != "pruefe";
        EXPECT_NE(r.err.find(befehl ? "\ntavik-host: see tavik-host " + args[0] + " --help\n"
                                    : std::string("\ntavik-host: see tavik-host --help\n")),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    for (const char* gueltig : {"6000017@-2@1@1", "6000017@-2@-2@-2", "6000017@0@0@0"}) {
        EXPECT_NE(run({"check", fixtureDatei("g.xml", "0\n"), "--field", gueltig}).status, 2) << gueltig;
    }
    const Ergebnis help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("write-nds FILE"), std::string::npos);
}

// --help and --version under --json are one JSON object each, as every
// other command's output is.
TEST_F(CliTest, HelpAndVersionAreJsonObjectsUnderJson)
{
    std::string version = run({"--version"}).out;
    version = version.substr(version.find(' ') + 1);
    version.pop_back();
    const struct {
        std::vector<std::string> args;
        const char* key;
        std::string text;
    } cases[] = {
        {{"--json", "--help"}, "usage", "write-nds FILE"},
        {{"check", "--help", "--json"}, "usage", "check FILE"},
        {{"--json", "--version"}, "version", version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Ergebnis r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        boost::property_tree::ptree json;
        std::istringstream in(r.out);
        ASSERT_NO_THROW(boost::property_tree::read_json(in, json)) << r.out;
        EXPECT_NE(json.get<std::string>(c.key, "").find(c.text), std::string::npos) << r.out;
    }
}

TEST_F(CliTest, ExitStatusFollowsTheResultCode)
{
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"610001003", 0}, {"610001002", 1}, {"610001032", 2}, {"610001001", 2}};
    for (const auto& [code, status] : cases) {
        const Ergebnis r = run({"check", fixtureDatei("d.xml", std::string(code) + "\n")});
        EXPECT_EQ(r.status, status) << code;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::string("code ") + code);
    }
}

TEST_F(CliTest, CheckPrintsEveryPartOfTheResult)
{
    const Ergebnis r = run({"check", fixtureDatei("d.xml", "610001002\n")});
    EXPECT_EQ(r.out, "code 610001002\n"
                     "delivery error 10421 (NutzdatenTicket T1)\n"
                     "    Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) fehlt, ist "
                     "leer oder besteht nur aus Leerraum.\n"
                     "    log: fixture error\n"
                     "delivery error 10432 (NutzdatenTicket T1)\n"
                     "    Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) ist nicht "
                     "2.\n"
                     "Fehler /Regeln/Euer 600660 field 6000027 lfdNr 3 index 7 usb 2 line 12 [Zeile: 3]\n"
                     "    Das \"Feld\" enthält\\x09Zeichen \\xFF\n"
                     "Hinweis formalePruefung hinweis field name lfdNr - index - line -\n"
                     "    hinweis=0 uebermittlung=0 erste-seite=0 testfall=0 authentifiziert=0 kennung= "
                     "finanzamt9198=1\n"
                     "TeleNummer A1B (NutzdatenTicket T1)\n"
                     "Ordnungsbegriff 9198MLLR19A1B (NutzdatenTicket T1)\n"
                     "Empfaenger SU (id L)\n");
    EXPECT_EQ(r.err, "[ERROR] fixture error\n");

    const Ergebnis outside = run({"check", fixtureDatei("r.xml", "0\nBAD-RANGE\n")});
    EXPECT_NE(outside.err.find("range outside the declaration"), std::string::npos) << outside.err;
}

TEST_F(CliTest, JsonIsOneValidObjectWithTheFixedKeys)
{
    const Ergebnis r = run({"--json", "check", fixtureDatei("d.xml", "610001003\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "{\"code\":610001003,\"nutzdatenblock\":true,\"deliveryErrors\":[{\"code\":10421,\"ticket\":\"T1\","
        "\"text\":\"Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) fehlt, ist leer "
        "oder besteht nur aus Leerraum.\",\"detail\":"
        "\"fixture error\"},{\"code\":10432,\"ticket\":\"T1\",\"text\":\"Die Versionsnummer des "
        "Datensatzes (Attribut version der Jahressteuererklaerung) ist nicht 2.\",\"detail\":null}],"
        "\"findings\":[{\"kind\":\"Fehler\",\"category\":\"/Regeln/Euer\",\"rule\":\"600660\","
        "\"field\":\"6000027\",\"index\":\"7\",\"lfdNr\":\"3\",\"usb\":\"2\",\"line\":\"12\","
        "\"privateKennnummer\":\"\",\"context\":[[\"Zeile\",\"3\"]],\"ticket\":\"T1\","
        "\"text\":\"Das \\\"Feld\\\" enthält\\tZeichen \\ufffd\",\"rawText\":\"Das \\\"Feld\\\" enthält\\tZeichen "
        "\\ufffd\"},"
        "{\"kind\":\"Hinweis\",\"category\":\"formalePruefung\",\"rule\":\"hinweis\",\"field\":\"name\","
        "\"index\":\"\",\"lfdNr\":\"\",\"usb\":\"\",\"line\":\"\",\"privateKennnummer\":\"\",\"context\":[],"
        "\"ticket\":\"T1\",\"text\":\"hinweis=0 uebermittlung=0 erste-seite=0 testfall=0 "
        "authentifiziert=0 kennung= finanzamt9198=1\",\"rawText\":\"hinweis=0 uebermittlung=0 erste-seite=0 "
        "testfall=0 authentifiziert=0 kennung= finanzamt9198=1\"}],"
        "\"teleNummer\":\"A1B\",\"ordnungsbegriff\":\"9198MLLR19A1B\","
        "\"empfaengerId\":\"L\",\"empfaenger\":\"SU\"}\n");
}

TEST_F(CliTest, OptionsReachTheEnvironmentAndTheSettings)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    struct Fall {
        std::vector<std::string> args;
        const char* seen;
    };
    const std::vector<Fall> cases = {
        {{"check", d, "--hints"}, "hinweis=1 uebermittlung=0 erste-seite=0 testfall=0 authentifiziert=0 kennung="},
        {{"check", d, "--all"}, "hinweis=1 uebermittlung=1 erste-seite=0"},
        {{"check", d, "--transmission", "--first-page", "--test-case", "--authenticated"},
         "hinweis=0 uebermittlung=1 erste-seite=1 testfall=1 authentifiziert=1"},
        {{"check", d, "--set", "host.transmission.kennung=200"}, "kennung=200 "},
        {{"check", d, "--settings", file("s.conf", "# Kennung\nhost.transmission.kennung = 201\n")}, "kennung=201 "},
    };
    for (const auto& c : cases) {
        const Ergebnis r = run(c.args);
        EXPECT_NE(r.out.find(c.seen), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.out;
    }
    // The sample settings file of the stand-in reads without a complaint.
    const Ergebnis sample = run({"check", d, "--settings", TAVIK_SOURCE_DIR "/host/data/tavik-host.conf"});
    EXPECT_EQ(sample.status, 0);
    EXPECT_EQ(sample.err, "[ERROR] fixture error\n");

    const Ergebnis bad = run({"check", d, "--settings", file("b.conf", "a=1\nkaputt\n")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("b.conf, line 2: a setting without '=': kaputt\n"), std::string::npos) << bad.err;
}

TEST_F(CliTest, ReadFailureStopsBeforeProcessing)
{
    const Ergebnis r = run({"--json", "check", fixtureDatei("d.xml", "0\nREAD-FAIL\n")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "{\"code\":610301006,\"nutzdatenblock\":null,\"deliveryErrors\":[],\"findings\":[],"
                     "\"teleNummer\":null,\"ordnungsbegriff\":null,\"empfaengerId\":\"\",\"empfaenger\":\"\","
                     "\"exitCode\":2,\"reason\":\"Zeile 1, Spalte 1: fixture kann nicht lesen\",\"line\":\"1\","
                     "\"column\":\"1\"}\n");
    EXPECT_NE(r.err.find("[ERROR] Zeile 1, Spalte 1"), std::string::npos);

    const Ergebnis missing = run({"check", dir_ + "gibt-es-nicht.xml"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

TEST_F(CliTest, LogLinesShowFromTheChosenLevelUp)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    const Ergebnis standard = run({"check", d});
    EXPECT_NE(standard.err.find("[ERROR] fixture error"), std::string::npos);
    EXPECT_EQ(standard.err.find("fixture trace"), std::string::npos);
    const Ergebnis trace = run({"check", d, "--log-level", "1"});
    EXPECT_NE(trace.err.find("[TRACE] fixture trace\n[ERROR] fixture error\n"), std::string::npos) << trace.err;

    const std::string log = dir_ + "log.txt";
    const Ergebnis toFile = run({"check", d, "--log-file", log});
    EXPECT_EQ(toFile.err, "");
    EXPECT_EQ(liesGanz(log), "[ERROR] fixture error\n");
}

TEST_F(CliTest, WriteNdsSchemaSelectListAndInfo)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    const std::string out = dir_ + "nds.xml";
    EXPECT_EQ(run({"write-nds", d, "--nds", "-o", out}).status, 0);
    EXPECT_EQ(liesGanz(out), "<Nds dialekt=\"NDS\"/>\n");
    EXPECT_EQ(run({"write-nds", d}).out, "<Nds dialekt=\"EDS\"/>\n");
    EXPECT_EQ(run({"write-nds", fixtureDatei("n.xml", "0\nNO-BLOCK\n")}).status, 2);

    EXPECT_EQ(run({"schema"}).out, "<?xml version=\"1.0\"?>\n<schema name=\"fixture\"/>\n");
    EXPECT_EQ(run({"schema", "fixture.xsd"}).status, 0);
    for (const char* name : {"FIXTURE.XSD", "kaputt.xsd"}) {
        const Ergebnis r = run({"schema", name});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
    }

    EXPECT_EQ(run({"selectlist", "A"}).status, 0);
    const Ergebnis none = run({"selectlist", "B"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("610001008"), std::string::npos);

    const Ergebnis info = run({"info"});
    EXPECT_EQ(info.status, 0);
    for (const char* line : {"product version   1, 2, 3, 4\n", "types             2\n",
                             "service type 2    fixture_dataprocessing (FIXTURE)\n    Datenart = 99\n"
                             "    Extra = nur Typ 2\n",
                             "    verfahren = Fixture\n", "    main   fixture.xsd\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
    }
}

TEST_F(CliTest, AMissingEntryPointIsNamed)
{
    const Ergebnis r = run({"--plugin", TAVIK_BINARY_DIR "/lib/libtavikhost.so", "info"}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has no entry point tavik_plugin2_initialize"), std::string::npos) << r.err;
    const Ergebnis missing = run({"--plugin", dir_ + "fehlt.so", "info"}, false);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot load the plug-in"), std::string::npos) << missing.err;
    // The host loads lazily; a plug-in bound at load still fails then and
    // names what it lacks.
    const Ergebnis unbound = run({"--plugin", TAVIK_BINARY_DIR "/lib/libtavikhost-fixture-unbound.so", "info"}, false);
    EXPECT_EQ(unbound.status, 2);
    EXPECT_NE(unbound.err.find("undefined symbol: tavik_fixture_nirgends_definiert"), std::string::npos) << unbound.err;
}

} // namespace

namespace {

// The form plug-in itself, found beside the program. Until it exports its
// entry points the test says so and skips.
TEST_F(CliTest, FormPluginThroughItsExports)
{
    const Ergebnis info = run({"info"}, false);
    if (info.err.find("has no entry point") != std::string::npos) {
        GTEST_SKIP() << info.err;
    }
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* line :
         {"types             2\n", "service type 2    tavik_plugin_get_dataprocessing_service_euer (EUER_2019)\n",
          "    Druckvorlage-Information = 2019_77.xml*5.0\n", "    verfahren = KavronErklaerung\n",
          "    main   kavron11_eds_000002_extern.xsd\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
    }
    for (const char* name : {"kavron11_eds_000002_extern.xsd", "eds_000002_11.xsd"}) {
        const Ergebnis schema = run({"schema", name}, false);
        EXPECT_EQ(schema.status, 0) << name << schema.err;
        EXPECT_EQ(schema.out.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << name;
    }
}

} // namespace

namespace {

int statusFuer(unsigned long code) { return code == 0 || code == 610001003ul ? 0 : code == 610001002ul ? 1 : 2; }

std::vector<std::string> erklaerungen(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
                files.push_back(dir + "/" + name);
            }
        }
        ::closedir(d);
    }
    return files;
}

// Whatever the form plug-in finds in the sample declarations, tavik-host
// reports it as one valid JSON object whose code decides the exit status.
TEST_F(CliTest, SampleDeclarationsGiveValidJsonAndTheMatchingStatus)
{
    if (run({"info"}, false).err.find("has no entry point") != std::string::npos) {
        GTEST_SKIP() << "the form plug-in exports no entry points yet";
    }
    auto files = erklaerungen(TAVIK_SOURCE_DIR "/examples");
    const auto faulty = erklaerungen(TAVIK_SOURCE_DIR "/examples/faulty");
    files.insert(files.end(), faulty.begin(), faulty.end());
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        std::vector<std::string> args = {"--json", "check", path, "--all"};
        if (path.find("-nds") != std::string::npos) {
            args.push_back("--nds");
        }
        const Ergebnis r = run(args, false);
        if (r.out.empty()) {
            // The plug-in failed outside a result code; the message says why.
            EXPECT_EQ(r.status, 2) << path;
            EXPECT_NE(r.err.find("tavik-host: "), std::string::npos) << path;
            continue;
        }
        boost::property_tree::ptree json;
        std::istringstream in(r.out);
        ASSERT_NO_THROW(boost::property_tree::read_json(in, json)) << path << "\n" << r.out;
        const auto code = json.get<unsigned long>("code");
        EXPECT_EQ(r.status, statusFuer(code)) << path;
        EXPECT_TRUE(json.get_child_optional("deliveryErrors")) << path;
        EXPECT_TRUE(json.get_child_optional("findings")) << path;
        EXPECT_TRUE(json.get_child_optional("ordnungsbegriff")) << path;
    }
}

} // namespace

namespace {

// The dialect that the data block shows decides: a declaration of the other
// dialect than the one asked for is refused, in every command that reads
// one, with the option named and nothing written.
TEST_F(CliTest, ADeclarationOfTheOtherDialectIsRefused)
{
    const auto block = [](const std::string& felder) {
        return "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + felder +
               "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>\n";
    };
    const std::string nds =
        file("n.xml", "<!--0-->\n" + block("<Vordruck lfdNr=\"1\"><Feld nr=\"1\" index=\"01\" wert=\"\"/></Vordruck>"));
    // A comment does not count, a quoted ">" does not end a tag, a field of
    // any namespace shows the dialect by its local name, as the plug-in
    // reads it.
    const std::string eds = file(
        "e.xml", "<!--0-->\n<!-- <Vordruck> -->" +
                     block("<k:Feld xmlns:k=\"urn:k\" wert='a>b' nr=\"1\" lfdNr = \"1\" index=\"1\"/><Vordruck/>"));
    const std::string out = dir_ + "aus";
    struct Fall {
        std::string file;
        const char* option;
        const char* message;
    };
    const std::vector<Fall> cases = {
        {nds, nullptr, " is an NDS declaration: read it with --nds"},
        {eds, "--nds", " is an EDS declaration: read it without --nds"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"check"}, {"write-nds", "-o", out}, {"print", "-o", out}}) {
            std::vector<std::string> args = command;
            args.insert(args.begin() + 1, c.file);
            if (c.option != nullptr) args.push_back(c.option);
            const Ergebnis r = run(args);
            EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
            EXPECT_EQ(r.out, "") << testing::PrintToString(args);
            EXPECT_NE(r.err.find("tavik-host: " + c.file + c.message), std::string::npos) << r.err;
            EXPECT_NE(::access(out.c_str(), F_OK), 0) << testing::PrintToString(args);
        }
    }
    // Each in its own dialect, and a document that shows none, read as asked.
    EXPECT_EQ(run({"check", nds, "--nds"}).status, 0);
    EXPECT_EQ(run({"check", eds}).status, 0);
    EXPECT_EQ(run({"check", fixtureDatei("x.xml", "0\n"), "--nds"}).status, 0);
}

// With --json every failure writes one JSON object: the exit status, the
// result code (null where the plug-in gave none) and the reason, with line
// and column for a reader error.
TEST_F(CliTest, JsonReportsEveryFailure)
{
    struct Fall {
        std::vector<std::string> args;
        const char* code;
        const char* reason;
        bool fixture = true;
    };
    const std::string missing = dir_ + "fehlt.xml";
    const std::vector<Fall> cases = {
        {{"--json", "check"}, "null", "check needs a file"},
        {{"--json", "check", "a.xml", "--bogus"}, "null", "unknown option --bogus"},
        {{"--json", "check", missing}, "null", "cannot read FILE (No such file or directory)"},
        {{"--json", "write-nds", missing}, "null", "cannot read FILE (No such file or directory)"},
        {{"--json", "print",
          file("n.xml",
               "<!--0-->\n<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung><Vordruck lfdNr=\"1\"><Feld "
               "nr=\"1\" index=\"1\" wert=\"\"/></Vordruck></Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>\n")},
         "null",
         "read it with --nds"},
        {{"--json", "check", fixtureDatei("r.xml", "0\nREAD-FAIL\n")},
         "610301006",
         "Zeile 1, Spalte 1: fixture kann nicht lesen"},
        {{"--json", "write-nds", fixtureDatei("w.xml", "0\nREAD-FAIL\n")},
         "610301006",
         "Zeile 1, Spalte 1: fixture kann nicht lesen"},
        {{"--json", "--plugin", dir_ + "fehlt.so", "info"}, "null", "cannot load the plug-in", false},
        {{"--json", "selectlist", "B"}, "610001008", "no selection list for B"},
        {{"--json", "--log-file", dir_ + "fehlt/x.log", "check", fixtureDatei("l.xml", "0\n")},
         "null",
         "fehlt/x.log (the folder "},
    };
    for (const auto& c : cases) {
        const Ergebnis r = run(c.args, c.fixture);
        SCOPED_TRACE(testing::PrintToString(c.args) + "\n" + r.out + r.err);
        EXPECT_EQ(r.status, 2);
        boost::property_tree::ptree json;
        std::istringstream in(r.out);
        ASSERT_NO_THROW(boost::property_tree::read_json(in, json));
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
        EXPECT_EQ(json.get<int>("exitCode"), 2);
        EXPECT_EQ(json.get<std::string>("code"), c.code);
        std::string reason = c.reason;
        if (const auto at = reason.find("FILE"); at != std::string::npos) reason.replace(at, 4, missing);
        EXPECT_NE(json.get<std::string>("reason").find(reason), std::string::npos);
        const bool reader = std::string(c.code) == "610301006";
        EXPECT_EQ(json.count("line"), reader ? 1u : 0u);
        EXPECT_EQ(json.count("column"), reader ? 1u : 0u);
        if (reader) {
            EXPECT_EQ(json.get<int>("line"), 1);
            EXPECT_EQ(json.get<int>("column"), 1);
        }
    }
}

TEST_F(CliTest, CommandHelpShowsThatCommandAlone)
{
    const Ergebnis all = run({"--help"});
    for (const char* command : {"check", "write-nds", "print", "info", "schema", "selectlist"}) {
        const Ergebnis r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("usage: tavik-host [global options] ") + command + " ...\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(std::string("\n  ") + command + (std::string(command) == "info" ? "\n" : " ")),
                  std::string::npos)
            << r.out;
        EXPECT_NE(all.out.find(r.out.substr(r.out.find("\n  "), 40)), std::string::npos) << command;
        EXPECT_NE(r.out.find("global options:"), std::string::npos) << command;
        EXPECT_LT(r.out.size(), all.out.size()) << command;
    }
    EXPECT_EQ(run({"check", "--help"}).out.find("write-nds FILE"), std::string::npos);
}

// A setting that no part of the system reads is warned about by name; the
// names the readers use, and the sample settings file, pass silently.
TEST_F(CliTest, SettingsNoPartReadsAreWarnedAbout)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    const Ergebnis typo = run({"check", d, "--set", "host.print.fustext=x", "--settings",
                               file("s.conf", "host.transmission.kenung = 1\nhost.steuerdaten.x=1\n")});
    EXPECT_EQ(typo.status, 0);
    for (const char* name : {"host.print.fustext", "host.transmission.kenung", "host.steuerdaten.x"}) {
        EXPECT_NE(
            typo.err.find(std::string("tavik-host: warning: no part of the system reads the setting ") + name + "\n"),
            std::string::npos)
            << typo.err;
    }
    const Ergebnis known = run({"check", d, "--set", "tavik.druckvorlage=x", "--set", "tavik.pruefung.datum=1", "--set",
                                "tavik.zop.regelprotokoll=0", "--set", "host.print.betriebsmodus=1", "--set",
                                "host.eingabe.maxbytes=100", "--set", "host.dienste.aus="});
    EXPECT_EQ(known.err, "[ERROR] fixture error\n");
}

// One rule for check and print: the TransferHeader's test marker makes a
// test case unless --test-case or --no-test-case says otherwise.
TEST_F(CliTest, TheDeclarationsTestMarkerMakesATestCase)
{
    const auto kopf = [this](const char* merker) {
        return file("t.xml", std::string("<!--0-->\n<Kavron xmlns:k=\"urn:k\"><TransferHeader>") + merker +
                                 "</TransferHeader><DatenTeil/></Kavron>\n");
    };
    struct Fall {
        const char* header;
        const char* option;
        const char* seen;
    };
    const std::vector<Fall> cases = {
        {"<Testmerker>700000004</Testmerker>", nullptr, "testfall=1"},
        {"<Testmerker> 700000004 </Testmerker>", nullptr, "testfall=1"},
        // A marker of any namespace is one, by its local name.
        {"<k:Testmerker>700000004</k:Testmerker>", nullptr, "testfall=1"},
        {"<Testmerker>700000004</Testmerker>", "--no-test-case", "testfall=0"},
        {"<Testmerker>0</Testmerker>", nullptr, "testfall=0"},
        {"<Testmerker>000000000</Testmerker>", nullptr, "testfall=0"},
        {"<Testmerker></Testmerker>", "--test-case", "testfall=1"},
        {"", nullptr, "testfall=0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"check", kopf(c.header)};
        if (c.option != nullptr) args.push_back(c.option);
        const Ergebnis r = run(args);
        EXPECT_NE(r.out.find(c.seen), std::string::npos) << c.header << " " << (c.option ? c.option : "") << "\n"
                                                         << r.out;
    }
    // The whole value decides; one longer than the reader takes of any
    // value is refused, named where it begins.
    EXPECT_NE(run({"check", kopf(("<Testmerker>0" + std::string(60000, ' ') + "7</Testmerker>").c_str())})
                  .out.find("testfall=1"),
              std::string::npos);
    const std::string zuLang = kopf(("<Testmerker>0" + std::string(70000, ' ') + "7</Testmerker>").c_str());
    const std::string spalte =
        std::to_string(std::string("<Kavron xmlns:k=\"urn:k\"><TransferHeader><Testmerker>").size() + 1);
    const std::string grund =
        "the Testmerker of the TransferHeader is longer than 65536 characters (line 2, column " + spalte + ")";
    const Ergebnis abgewiesen = run({"--json", "check", zuLang});
    EXPECT_EQ(abgewiesen.status, 2);
    EXPECT_EQ(abgewiesen.out, "{\"exitCode\":2,\"code\":null,\"reason\":\"" + zuLang + ": " + grund +
                                  "\",\"line\":\"2\",\"column\":\"" + spalte + "\"}\n");
    EXPECT_NE(abgewiesen.err.find("tavik-host: " + zuLang + ": " + grund + "\n"), std::string::npos) << abgewiesen.err;
    // A second header, or a second marker in it, leaves open which one
    // counts: refused, named behind its start tag, in check and print alike.
    struct Zweiter {
        std::string xml;
        std::string grund;
        std::string vor;
    };
    const std::string merker = "<Testmerker>700000004</Testmerker>";
    const std::vector<Zweiter> zweite = {
        {"<Kavron><TransferHeader xmlns=\"urn:k\"/><TransferHeader>" + merker + "</TransferHeader></Kavron>",
         "the root element holds a second TransferHeader", "<Kavron><TransferHeader xmlns=\"urn:k\"/><TransferHeader>"},
        {"<Kavron><TransferHeader>" + merker +
             "</TransferHeader><DatenTeil/><k:TransferHeader xmlns:k=\"urn:k\"/>"
             "</Kavron>",
         "the root element holds a second TransferHeader",
         "<Kavron><TransferHeader>" + merker + "</TransferHeader><DatenTeil/><k:TransferHeader xmlns:k=\"urn:k\"/>"},
        {"<Kavron><TransferHeader><k:Testmerker xmlns:k=\"urn:k\">0</k:Testmerker>" + merker +
             "</TransferHeader></Kavron>",
         "the TransferHeader holds a second Testmerker",
         "<Kavron><TransferHeader><k:Testmerker xmlns:k=\"urn:k\">0</k:Testmerker><Testmerker>"},
    };
    for (const auto& z : zweite) {
        const std::string d = file("z.xml", "<!--0-->\n" + z.xml + "\n");
        const std::string spalte = std::to_string(z.vor.size() + 1);
        for (const char* befehl : {"check", "print"}) {
            const Ergebnis r = run({"--json", befehl, d});
            EXPECT_EQ(r.status, 2) << z.xml;
            EXPECT_EQ(r.out, "{\"exitCode\":2,\"code\":null,\"reason\":\"" + d + ": " + z.grund +
                                 ": which one counts cannot be told (line 2, column " + spalte +
                                 ")\",\"line\":\"2\",\"column\":\"" + spalte + "\"}\n")
                << z.xml;
        }
    }
}

// What a whole parse of the document into a tree shows: the text of the
// first TransferHeader's child element Testmerker, trimmed, and whether any
// field ("Feld") stands in it.
struct Baum {
    std::string testmerker;
    bool felder = false;
};

Baum ganzGelesen(const std::string& xml)
{
    static const struct Parser {
        Parser() { xercesc::XMLPlatformUtils::Initialize(); }
        ~Parser() { xercesc::XMLPlatformUtils::Terminate(); }
    } parser;
    xercesc::XercesDOMParser leser;
    leser.setDoNamespaces(true);
    leser.setLoadExternalDTD(false);
    const xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), u"d");
    leser.parse(quelle);
    Baum baum;
    const xercesc::DOMDocument* dokument = leser.getDocument();
    if (dokument == nullptr) return baum;
    baum.felder = dokument->getElementsByTagNameNS(u"*", u"Feld")->getLength() > 0;
    const xercesc::DOMNode* kopf = dokument->getElementsByTagNameNS(u"*", u"TransferHeader")->item(0);
    for (auto* k = kopf != nullptr ? kopf->getFirstChild() : nullptr; k != nullptr; k = k->getNextSibling()) {
        if (k->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            std::u16string_view(k->getLocalName()) == u"Testmerker") {
            std::string text;
            for (const XMLCh* c = k->getTextContent(); *c != 0; ++c) text += static_cast<char>(*c);
            const auto erstes = text.find_first_not_of(" \t\r\n");
            if (erstes != std::string::npos) {
                baum.testmerker = text.substr(erstes, text.find_last_not_of(" \t\r\n") + 1 - erstes);
            }
            break;
        }
    }
    return baum;
}

bool isTestfall(const std::string& merker) { return !merker.empty() && merker != "0" && merker != "000000000"; }

// The test marker and the dialect are what the XML parser reads, as the
// plug-in reads the document: markup as the parser sees it, in any
// encoding it reads, every element by its local name. Where the look stops
// at a fault and the plug-in reads the document all the same, the run is
// refused rather than guessed.
TEST_F(CliTest, TheMarkerAndTheDialectAreWhatTheParserReads)
{
    const auto kavron = [](const std::string& prolog, const std::string& kopf, const std::string& daten) {
        return "<!--0-->\n" + prolog + "<Kavron xmlns:k=\"urn:k\"><TransferHeader>" + kopf +
               "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + daten +
               "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>\n";
    };
    const std::string merker = "<Testmerker>700000004</Testmerker>";
    const std::string eds = "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>";
    const std::string nds = "<Vordruck lfdNr=\"1\"><Feld nr=\"6000201\" index=\"1\" wert=\"1\"/></Vordruck>";
    // UTF-16 (little-endian, with its byte order mark) of an ASCII text.
    const auto utf16 = [](const std::string& text) {
        std::string bytes = "\xff\xfe";
        for (char c : text) bytes += std::string{c, '\0'};
        return bytes;
    };
    struct Fall {
        std::string name;
        std::string xml;
        const char* dialekt; // "EDS", "NDS" or "" for none
        const char* testfall;
    };
    std::vector<Fall> cases = {
        {"white space in the tags", kavron("", "<Testmerker >700000004</Testmerker >", eds), "EDS", "1"},
        {"a comment naming the header first", kavron("<!-- TransferHeader -->", merker, eds), "EDS", "1"},
        {"the marker in a CDATA section", kavron("", "<Testmerker><![CDATA[700000004]]></Testmerker>", nds), "NDS",
         "1"},
        {"a character reference", kavron("", "<Testmerker>&#55;00000004</Testmerker>", eds), "EDS", "1"},
        {"a zero as a character reference", kavron("", "<Testmerker>&#48;</Testmerker>", eds), "EDS", "0"},
        {"a marker of another namespace", kavron("", "<k:Testmerker> 700000004 </k:Testmerker>", eds), "EDS", "1"},
        {"a commented-out marker", kavron("", "<!--" + merker + "-->", eds), "EDS", "0"},
        {"a marker outside the header", kavron("", "", "<Testmerker>700000004</Testmerker>" + eds), "EDS", "0"},
        {"UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kavron("", merker, nds).substr(9)), "NDS",
         "1"},
        {"a processing instruction holding ]> in the internal subset",
         kavron("<!DOCTYPE Kavron [ <?note keep ]> <Vordruck> here ?> ]>", merker, eds), "EDS", "1"},
        {"markup in comments and CDATA sections", kavron("", merker, "<!-- <Vordruck> --><![CDATA[<Vordruck>]]>" + eds),
         "EDS", "1"},
        // The handler that takes the first field decides: an empty Usb
        // holds none, and the EDS handler refuses the field that follows.
        {"an element of the other dialect first", kavron("", merker, "<Usb nr=\"1\"/>" + nds), "NDS", "1"},
        // Every element by its local name, whatever its namespace.
        {"a root of another namespace",
         "<!--0-->\n<x:Kavron xmlns:x=\"urn:x\"><TransferHeader>" + merker +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + eds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>"
             "</x:Kavron>\n",
         "EDS", "1"},
        {"a prefixed root whose children have none",
         "<!--0-->\n<k:Kavron xmlns:k=\"" + kFormNamensraum + "\"><TransferHeader>" + merker +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + eds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>"
             "</k:Kavron>\n",
         "EDS", "1"},
        {"a header of no namespace under the form's",
         "<!--0-->\n<Kavron xmlns=\"" + kFormNamensraum + "\"><TransferHeader xmlns=\"\">" + merker +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + nds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>"
             "</Kavron>\n",
         "NDS", "1"},
        {"all of another namespace",
         "<!--0-->\n<Kavron xmlns=\"urn:x\"><TransferHeader>" + merker +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + nds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>"
             "</Kavron>\n",
         "NDS", "1"},
    };
    // The samples and golden declarations: of the dialect their names give
    // (the plug-in reads each in it) where they hold a field, else of none; a
    // test case where a whole parse finds a marker in their TransferHeader.
    const std::size_t eingaben = cases.size();
    for (const char* ordner : {"/examples", "/tests/golden"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(TAVIK_SOURCE_DIR + std::string(ordner))) {
            const std::string pfad = e.path().string();
            if (e.path().extension() != ".xml" || pfad.find("/faulty/") != std::string::npos) continue;
            const std::string xml = liesGanz(pfad);
            const bool nds = pfad.ends_with(".nds.xml") || pfad.ends_with("-nds.xml");
            const Baum baum = ganzGelesen(xml);
            cases.push_back({pfad, xml,
                             !baum.felder ? ""
                             : nds        ? "NDS"
                                          : "EDS",
                             isTestfall(baum.testmerker) ? "1" : "0"});
        }
    }
    ASSERT_GT(cases.size(), eingaben + 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = file("d.xml", c.xml);
        const Ergebnis alsEds = run({"check", d});
        const Ergebnis alsNds = run({"check", d, "--nds"});
        const bool edsAbgelehnt = alsEds.err.find("is an NDS declaration") != std::string::npos;
        const bool ndsAbgelehnt = alsNds.err.find("is an EDS declaration") != std::string::npos;
        EXPECT_FALSE(edsAbgelehnt && ndsAbgelehnt);
        EXPECT_EQ(edsAbgelehnt ? "NDS" : ndsAbgelehnt ? "EDS" : "", std::string(c.dialekt));
        const Ergebnis& gelesen = edsAbgelehnt ? alsNds : alsEds;
        EXPECT_NE(gelesen.out.find(std::string("testfall=") + c.testfall), std::string::npos)
            << gelesen.out << gelesen.err;
    }
    // The fixture reads what the form's reader refuses: a document that
    // breaks off before its data, in every command.
    const std::string abgebrochen =
        file("a.xml", "<!--0-->\n<Kavron><TransferHeader>" + merker + "</TransferHeader><DatenTeil><Vordruck");
    for (const std::vector<std::string>& befehl : {std::vector<std::string>{"--json", "check", abgebrochen},
                                                   {"--json", "write-nds", abgebrochen},
                                                   {"--json", "print", abgebrochen, "-o", dir_ + "a.pdf"}}) {
        const Ergebnis r = run(befehl);
        EXPECT_EQ(r.status, 2) << befehl[1];
        // The reason as standard error gives it, beginning with the file.
        EXPECT_EQ(r.out, "{\"exitCode\":2,\"code\":null,\"reason\":\"" + abgebrochen +
                             ": the first look stopped at unexpected end of input (line 2, column 96), which the "
                             "plug-in read past: refused rather than guessed\"}\n")
            << befehl[1];
        EXPECT_NE(r.err.find("tavik-host: " + abgebrochen + ": the first look stopped at"), std::string::npos) << r.err;
    }
}

} // namespace

namespace {

// The tests over the form plug-in itself.
class FormPluginCliTest : public CliTest {
protected:
    bool formPluginMissing() { return run({"info"}, false).err.find("has no entry point") != std::string::npos; }
};

boost::property_tree::ptree leseJson(const std::string& text)
{
    boost::property_tree::ptree json;
    std::istringstream in(text);
    boost::property_tree::read_json(in, json);
    return json;
}

// A field reference "$FIELD/A.B@U$" of a finding's text reads as the field
// with its line on the paper form (known for the finding's own field:
// 6000027, line 12, in the fixture), running number and position where they
// are not 1, and the partner; JSON keeps the plug-in's text beside it. A
// partner number that could not be read is the finding's own as delivered
// (here 2 unless the row names another), shown in quotes: it ends where
// that number does, whatever "$" it holds.
TEST_F(CliTest, FieldReferencesReadAsAPersonReadsThem)
{
    struct Fall {
        std::string usb;
        std::string roh;
        std::string gelesen;
    };
    const Fall cases[] = {
        {"2", "Feld '$6000027/1.1$': zu gross.", "Feld 6000027 (Zeile 12): zu gross."},
        {"2", "im Feld $6000027/1.7@2$ fehlt", "im Feld 6000027 (Zeile 12, Pos. 7, Bet. 2) fehlt"},
        {"2", "$6000028/3.1@-2$ und $Zeitraum/1.1$", "6000028 (lfd. Nr. 3) und Zeitraum"},
        {"1a", "USB '$6300001/1.1@1a$' und", "USB 6300001 (Bet. \"1a\") und"},
        {"", "USB '$6300001/1.1@$' und", "USB 6300001 (Bet. \"\") und"},
        {"1$ und $6000016/1.7", "Für das Feld '$6500001/1.1@1$ und $6000016/1.7$' wurde kein USB angegeben.",
         "Für das Feld 6500001 (Bet. \"1$ und $6000016/1.7\") wurde kein USB angegeben."},
        {"$", "Feld '$6500001/1.1@$$' und $6000027/1.1$", "Feld 6500001 (Bet. \"$\") und 6000027 (Zeile 12)"},
        // Only the finding's own partner number is taken as delivered.
        {"2", "USB '$6300001/1.1@1a$' und $6000027/1.1$", "USB '$6300001/1.1@1a$' und 6000027 (Zeile 12)"},
        {"1b", "USB '$6300001/1.1@1a$'", "USB '$6300001/1.1@1a$'"},
        {"2", "Das Feld '$x/6002302/0.0$'", "Das Feld x/6002302 (lfd. Nr. 0, Pos. 0)"},
        {"2", "Kosten $ 5 und $6000027/1.1$.", "Kosten $ 5 und 6000027 (Zeile 12)."},
        {"2", "'$6000027/1.2$ halb", "'6000027 (Zeile 12, Pos. 2) halb"},
        {"2", "$Feld$, $6000027/1$, $6000027/a.1$ und $6000027/1.1",
         "$Feld$, $6000027/1$, $6000027/a.1$ und $6000027/1.1"},
    };
    for (const auto& c : cases) {
        const std::string d = fixtureDatei("d.xml", "0\nTEXT:" + c.roh + "\nUSB:" + c.usb + "\n");
        const Ergebnis text = run({"check", d});
        EXPECT_NE(text.out.find(" line 12 [Zeile: 3]\n    " + c.gelesen + "\n"), std::string::npos) << c.roh << "\n"
                                                                                                    << text.out;
        const Ergebnis json = run({"--json", "check", d});
        ASSERT_NO_THROW({
            const auto befund = leseJson(json.out).get_child("findings").front().second;
            EXPECT_EQ(befund.get<std::string>("text"), c.gelesen) << c.roh;
            EXPECT_EQ(befund.get<std::string>("rawText"), c.roh);
        }) << json.out;
    }
}

// Each delivery error that the form's checks raise comes with its meaning,
// and with the reason its check logged where it logs one; --json gives one
// object per error.
TEST_F(FormPluginCliTest, DeliveryErrorsOfTheFormSayWhatTheyMean)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    struct Fall {
        std::string datei;
        std::vector<std::string> optionen;
        std::vector<int> codes;
        std::vector<std::string> texte;
        std::vector<std::string> gruende; // empty: none logged
    };
    // Under a tax number to a tax office: a tax number too short to hold
    // the office's number, or none at all, is as wrong as another office's.
    const std::string sample = liesGanz(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const auto stnr = [&](const std::string& name, const std::string& element) {
        const auto von = sample.find("<StNr>");
        const auto bis = sample.find("</StNr>") + 7;
        return file(name, sample.substr(0, von) + element + sample.substr(bis));
    };
    const std::string stnr10010 =
        "Die Steuererklärung wird mit Steuernummer an ein Finanzamt abgegeben (ordNrArt \"S\", Empfänger mit id "
        "\"F\"), aber die Steuernummer fehlt, hat weniger als vier Zeichen oder beginnt nicht mit der "
        "Bundesfinanzamtsnummer des Empfängers im NutzdatenHeader.";
    const std::vector<Fall> cases = {
        {stnr("kurz.xml", "<StNr>919</StNr>"), {}, {10010}, {stnr10010}, {""}},
        {stnr("ohne.xml", ""), {}, {10010}, {stnr10010}, {""}},
        {stnr("fremd.xml", "<StNr>9201012345670</StNr>"), {}, {10010}, {stnr10010}, {""}},
        {TAVIK_SOURCE_DIR "/tests/plugin/daten/vorsatzfehler-eds.xml",
         {},
         {10421, 10432, 10411, 10150},
         {"Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) fehlt, ist leer oder "
          "besteht nur aus Leerraum.",
          "Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) ist nicht 2.",
          "Der Copyright-Vermerk im Vorsatz (Element <Copyright>) ist länger als 50 Zeichen.",
          "Die Art der Rückübermittlung (Element <ArtRueckuebermittlung>) passt nicht zur Bescheidabholung: mit "
          "bescheid \"ja\" muss sie \"INTERNET\" lauten, sonst leer sein."},
         {"\"VersionsnummerDatensatz\" ist leer", "\"VersionsnummerDatensatz\" ist nicht 2",
          "Die Laenge von \"Copyright\" ist nicht kleiner als oder gleich50",
          "Falls eine Bescheidabholung gewünscht ist, darf das Element <ArtRueckuebermittlung> nur den Wert "
          "\"INTERNET\" enthalten, andernfalls muss es leer sein"}},
        {TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml",
         {"--authenticated"},
         {10442},
         {"Die Übermittlung ist authentifiziert, aber das Feld 6000021 (Signatur) ist leer; eine authentifizierte "
          "Übermittlung muss es ausfüllen."},
         {""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"check", c.datei};
        args.insert(args.end(), c.optionen.begin(), c.optionen.end());
        const Ergebnis text = run(args, false);
        std::string erwartet;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            erwartet += "delivery error " + std::to_string(c.codes[i]) + " (NutzdatenTicket EUER2019-E-0001)\n    " +
                        c.texte[i] + "\n" + (c.gruende[i].empty() ? "" : "    log: " + c.gruende[i] + "\n");
        }
        EXPECT_NE(text.out.find("code 610001002\n" + erwartet + "Fehler "), std::string::npos) << text.out;

        args.insert(args.begin(), "--json");
        const Ergebnis json = run(args, false);
        ASSERT_NO_THROW({
            const auto fehler = leseJson(json.out).get_child("deliveryErrors");
            ASSERT_EQ(fehler.size(), c.codes.size()) << json.out;
            std::size_t i = 0;
            for (const auto& [unused, f] : fehler) {
                EXPECT_EQ(f.get<int>("code"), c.codes[i]);
                EXPECT_EQ(f.get<std::string>("ticket"), "EUER2019-E-0001");
                EXPECT_EQ(f.get<std::string>("text"), c.texte[i]);
                EXPECT_EQ(f.get<std::string>("detail"), c.gruende[i].empty() ? "null" : c.gruende[i]);
                ++i;
            }
        }) << json.out;
        EXPECT_EQ(json.out.find("deliveryErrorTickets"), std::string::npos);
    }
}

// print reports what its check found as check does: the delivery error of
// an authenticated delivery without its mark, and the finding, in text and
// in JSON.
TEST_F(FormPluginCliTest, PrintReportsTheDeliveryErrorsAndFindingsOfItsCheck)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string sample = TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml";
    const std::string pdf = dir_ + "beleg.pdf";
    const Ergebnis check = run({"check", sample, "--authenticated"}, false);
    const auto anfang = check.out.find("delivery error ");
    const auto ende = check.out.find("TeleNummer ");
    ASSERT_NE(anfang, std::string::npos) << check.out;
    const std::string gefunden = check.out.substr(anfang, ende - anfang);

    const Ergebnis text = run({"print", sample, "--authenticated", "-o", pdf}, false);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("check code 610001002 (1 finding)\n" + gefunden + "PDF "), std::string::npos)
        << gefunden << "\n---\n"
        << text.out;

    const Ergebnis json = run({"--json", "print", sample, "--authenticated", "-o", pdf}, false);
    ASSERT_NO_THROW({
        const auto ergebnis = leseJson(json.out);
        EXPECT_EQ(ergebnis.get<unsigned long>("checkCode"), 610001002ul);
        const auto fehler = ergebnis.get_child("deliveryErrors");
        ASSERT_EQ(fehler.size(), 1u);
        EXPECT_EQ(fehler.front().second.get<int>("code"), 10442);
        const auto befunde = ergebnis.get_child("findings");
        ASSERT_EQ(befunde.size(), 1u);
        EXPECT_EQ(befunde.front().second.get<std::string>("rule"), "600044");
        EXPECT_GT(ergebnis.get<int>("pages"), 0);
    }) << json.out;
}

// write-nds writes the data block alone, as the README says: no envelope,
// CR LF line ends; the NDS sample holds that block in its envelope, and the
// block reads back in the NDS dialect with the findings of the original.
TEST_F(FormPluginCliTest, WriteNdsWritesTheDataBlockAlone)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const Ergebnis block = run({"write-nds", TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml"}, false);
    ASSERT_EQ(block.status, 0) << block.err;
    EXPECT_EQ(block.out.rfind("<Nutzdatenblock>\r\n", 0), 0u) << block.out.substr(0, 80);
    EXPECT_EQ(block.out.find("TransferHeader"), std::string::npos);
    for (std::size_t p = block.out.find('\n'); p != std::string::npos; p = block.out.find('\n', p + 1)) {
        ASSERT_EQ(block.out[p - 1], '\r') << "a line without CR at byte " << p;
    }
    // The sample's block, without its envelope's indentation and line ends.
    auto zeilen = [](const std::string& text) {
        std::vector<std::string> liste;
        std::istringstream in(text);
        for (std::string z; std::getline(in, z);) {
            if (!z.empty() && z.back() == '\r') z.pop_back();
            liste.push_back(z.substr(std::min(z.find_first_not_of('\t'), z.size())));
        }
        return liste;
    };
    const std::string sample = liesGanz(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-nds.xml");
    const auto von = sample.find("<Nutzdatenblock>");
    const auto bis = sample.find("</Nutzdatenblock>");
    ASSERT_NE(bis, std::string::npos);
    EXPECT_EQ(zeilen(sample.substr(von, bis - von + 17)), zeilen(block.out));

    const std::string datei = file("block.xml", block.out);
    const Ergebnis wieder = run({"check", "--nds", datei}, false);
    const Ergebnis original = run({"check", TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml"}, false);
    auto befunde = [](const std::string& out) { return out.substr(0, out.find("TeleNummer ")); };
    EXPECT_EQ(befunde(wieder.out), befunde(original.out));
}

// The lines after the findings, as host/README.md explains them: a new
// TeleNummer of three characters on every run, no order key for a
// declaration filed under a tax number, the recipient as the state code of
// the first data block's tax office.
TEST_F(FormPluginCliTest, TheLinesAfterTheFindingsAreWhatTheReadmeSays)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    std::vector<std::string> teleNummern;
    for (int i = 0; i < 4; ++i) {
        const Ergebnis r = run({"check", TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml"}, false);
        const auto p = r.out.find("TeleNummer ");
        ASSERT_NE(p, std::string::npos) << r.out;
        const std::string tele = r.out.substr(p + 11, r.out.find(' ', p + 11) - p - 11);
        EXPECT_EQ(tele.size(), 3u) << tele;
        EXPECT_EQ(tele.find_first_not_of("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ"), std::string::npos) << tele;
        teleNummern.push_back(tele);
        EXPECT_NE(r.out.find("\nOrdnungsbegriff - (NutzdatenTicket EUER2019-E-0001)\nEmpfaenger SU (id L)\n"),
                  std::string::npos)
            << r.out;
    }
    std::sort(teleNummern.begin(), teleNummern.end());
    EXPECT_NE(teleNummern.front(), teleNummern.back()) << "four runs, one TeleNummer";
}

} // namespace

namespace {

// Names from outside reach standard error with their control characters
// escaped, in tavik-host's own messages as in the warning about a setting,
// so that each message stays one line and no escape sequence reaches the
// terminal.
TEST_F(CliTest, NamesOnStandardErrorHaveTheirControlCharactersEscaped)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    const std::string name = "a\nb\x1b[31m\x7f";
    const std::string gezeigt = "a\\x0Ab\\x1B[31m\\x7F";
    struct Fall {
        std::vector<std::string> args;
        std::string seen;
    };
    const std::vector<Fall> cases = {
        {{"check", dir_ + name + ".xml"}, "tavik-host: cannot read " + dir_ + gezeigt + ".xml (No such file"},
        {{"check", d, "--set", "x." + name + "=1"},
         "tavik-host: warning: no part of the system reads the setting x." + gezeigt + "\n"},
        {{"check", d, "--bogus" + name}, "tavik-host: unknown option --bogus" + gezeigt + "\n"},
        {{"--log-file", dir_ + "fehlt/" + name, "check", d},
         "tavik-host: cannot open the log file " + dir_ + "fehlt/" + gezeigt + " ("},
    };
    for (const auto& c : cases) {
        const Ergebnis r = run(c.args);
        EXPECT_NE(r.err.find(c.seen), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x7f"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("\nb"), std::string::npos) << r.err;
    }
}

// With --json every command answers one object, info, schema, selectlist
// and write-nds as well as check and print.
TEST_F(CliTest, JsonAnswersEveryCommandWithOneObject)
{
    const std::string d = fixtureDatei("d.xml", "0\n");
    const std::string out = dir_ + "nds.xml";
    struct Fall {
        std::vector<std::string> args;
        std::vector<std::string> parts;
    };
    const std::vector<Fall> cases = {
        {{"info"},
         {"{\"plugin\":\"" + kFixture +
              "\",\"productVersion\":\"1, 2, 3, 4\",\"fileVersion\":\"5, 6, 7, 8\","
              "\"pluginVersion\":\"1.2.3.4\",\"types\":[2],\"services\":[",
          "{\"type\":2,\"export\":\"fixture_dataprocessing\",\"key\":\"FIXTURE\",\"properties\":{\"Datenart\":"
          "\"99\",\"Extra\":\"nur Typ 2\"}}",
          "\"processingInformation\":{\"verfahren\":\"Fixture\"},\"schemaVersion\":\"000001\",\"mainSchema\":"
          "\"fixture.xsd\",\"secondSchema\":null}\n"}},
        {{"schema"},
         {"{\"name\":\"fixture.xsd\",\"schema\":\"<?xml version=\\\"1.0\\\"?>\\n<schema "
          "name=\\\"fixture\\\"/>\\n\"}\n"}},
        {{"selectlist", "A"},
         {"{\"code\":0,\"field\":\"A\",\"document\":\"<TavikGetAuswahlListen><Feldkennung>A</Feldkennung>"
          "</TavikGetAuswahlListen>\\n\"}\n"}},
        {{"write-nds", d}, {"{\"code\":0,\"file\":null,\"nds\":\"<Nds dialekt=\\\"EDS\\\"/>\\n\"}\n"}},
        {{"write-nds", d, "-o", out}, {"{\"code\":0,\"file\":\"" + out + "\",\"nds\":null}\n"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ergebnis r = run(args);
        SCOPED_TRACE(testing::PrintToString(args) + "\n" + r.out + r.err);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
        EXPECT_NO_THROW(leseJson(r.out));
        for (const auto& part : c.parts) EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(liesGanz(out), "<Nds dialekt=\"EDS\"/>\n");
}

// A replaced OUT is a new file: a hard link to the old one keeps what it
// held.
TEST_F(CliTest, AReplacedOutputIsANewFile)
{
    const std::string out = file("alt.xml", "alt\n");
    const std::string link = dir_ + "link.xml";
    ASSERT_EQ(::link(out.c_str(), link.c_str()), 0);
    ASSERT_EQ(run({"write-nds", fixtureDatei("d.xml", "0\n"), "-o", out}).status, 0);
    EXPECT_EQ(liesGanz(out), "<Nds dialekt=\"EDS\"/>\n");
    EXPECT_EQ(liesGanz(link), "alt\n");
}

// A selection list the plug-in lacks is named with the code; only a form
// whose listing of every field fails too is said to have none.
TEST_F(CliTest, AMissingSelectionListIsNamed)
{
    const Ergebnis r = run({"selectlist", "B"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavik-host: no selection list for B (code 610001008)\n");
}

// The form's own plug-in: what the help of selectlist shows is what a call
// gives, and the message says that the form has no selection lists.
TEST_F(FormPluginCliTest, SelectListSaysTheFormHasNone)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const Ergebnis feld = run({"selectlist", "6000019"}, false);
    EXPECT_EQ(feld.status, 2);
    EXPECT_EQ(feld.err,
              "tavik-host: no selection list for 6000019 (code 610001008): the form has no selection lists\n");
    const Ergebnis alle = run({"selectlist"}, false);
    EXPECT_EQ(alle.status, 2);
    EXPECT_EQ(alle.err, "tavik-host: no selection list (code 610001008): the form has no selection lists\n");

    // The help's example, its lines joined, is the message of that call.
    const std::string hilfe = run({"selectlist", "--help"}, false).out;
    const auto beispiel = hilfe.find("tavik-host selectlist 6000019\n");
    ASSERT_NE(beispiel, std::string::npos) << hilfe;
    std::string gezeigt;
    std::istringstream zeilen(hilfe.substr(hilfe.find('\n', beispiel) + 1));
    for (std::string z; std::getline(zeilen, z) && !z.empty();) {
        gezeigt += (gezeigt.empty() ? "" : " ") + z.substr(z.find_first_not_of(' '));
    }
    EXPECT_EQ(gezeigt + "\n", feld.err);
}

// A check of chosen fields whose entry names no field of the catalogue says
// which --field it was; a field list set as the setting keeps the
// plug-in's reason.
TEST_F(FormPluginCliTest, AFieldThatNamesNoFieldNamesTheOption)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string sample = TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml";
    struct Fall {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::vector<Fall> cases = {
        {{"check", sample, "--field", "9999999"}, "--field 9999999 names no field of the catalogue"},
        {{"check", sample, "--field", "6000103", "--field", "Zeitraumm@-2@1@1"},
         "--field Zeitraumm@-2@1@1 names no field of the catalogue"},
        {{"--set", "tavik.pruefung.felder=9999999", "check", sample},
         "Die Einstellung tavik.pruefung.felder nennt kein Feld: '9999999'"},
    };
    for (const auto& c : cases) {
        const Ergebnis text = run(c.args, false);
        EXPECT_EQ(text.status, 2);
        EXPECT_NE(text.out.find("\nreason " + c.reason + "\n"), std::string::npos) << text.out;
        // The log line blames what the user gave: the option, or the
        // setting where it was set.
        EXPECT_NE(text.err.find("[ERROR] " + c.reason + "\n"), std::string::npos) << text.err;
        if (c.args[0] == "check") {
            EXPECT_EQ(text.err.find("tavik.pruefung.felder"), std::string::npos) << text.err;
        }
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--json");
        ASSERT_NO_THROW(EXPECT_EQ(leseJson(run(args, false).out).get<std::string>("reason"), c.reason));
    }
}

// A settings file that begins with a UTF-8 byte order mark keeps its first
// setting: the mark is no part of the name.
TEST_F(FormPluginCliTest, ASettingsFileBehindAByteOrderMarkKeepsItsFirstSetting)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string sample = TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml";
    const std::string settings = file("bom.conf", "\xEF\xBB\xBFhost.eingabe.maxbytes=9\n");
    const Ergebnis r = run({"--settings", settings, "check", sample}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("file too large: " + sample), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

// A document that holds no data block is checked as an empty declaration,
// and the output says that it holds none; a data block that opens the
// document, as write-nds writes it, is one.
TEST_F(FormPluginCliTest, ADocumentWithoutADataBlockIsSaidToHoldNone)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string sample = TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml";
    const std::string nds = run({"write-nds", sample}, false).out;
    const std::string block = file("block.xml", nds);
    // Bare blocks whose results name no NutzdatenTicket: a check that stops
    // before it records anything (a recipient of the wrong kind), and a
    // block whose ticket is empty.
    const auto geaendert = [&](const std::string& name, const std::string& alt, const std::string& neu) {
        std::string text = nds;
        const auto stelle = text.find(alt);
        EXPECT_NE(stelle, std::string::npos) << alt;
        return file(name, stelle == std::string::npos ? text : text.replace(stelle, alt.size(), neu));
    };
    const std::string ohneBefund = geaendert("ohne-befund.xml", "<Empfaenger id=\"F\">", "<Empfaenger id=\"X\">");
    const std::string ohneTicket =
        geaendert("ohne-ticket.xml", "<NutzdatenTicket>EUER2019-E-0001</NutzdatenTicket>", "<NutzdatenTicket/>");
    const std::string schema = file("schema.xsd", run({"schema"}, false).out);
    struct Fall {
        std::vector<std::string> args;
        bool nutzdatenblock;
    };
    const std::vector<Fall> cases = {
        {{"check", file("foo.xml", "<foo/>")}, false},
        {{"check", schema}, false},
        {{"check", "--nds", file("leer.xml", "<?xml version=\"1.0\"?>\n<Kavron><DatenTeil/></Kavron>\n")}, false},
        {{"print", file("foo2.xml", "<foo/>"), "-o", dir_ + "foo.pdf"}, false},
        {{"check", sample}, true},
        {{"check", "--nds", block}, true},
        {{"check", "--nds", ohneBefund}, true},
        {{"check", "--nds", ohneTicket}, true},
        {{"print", "--nds", ohneTicket, "-o", dir_ + "block.pdf"}, true},
    };
    const std::string zeile =
        "\nno Nutzdatenblock: the document holds no data block and was checked as an empty declaration\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Ergebnis text = run(c.args, false);
        EXPECT_EQ(text.out.find(zeile) != std::string::npos, !c.nutzdatenblock) << text.out;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--json");
        const Ergebnis json = run(args, false);
        EXPECT_NE(json.out.find(std::string("\"nutzdatenblock\":") + (c.nutzdatenblock ? "true" : "false")),
                  std::string::npos)
            << json.out;
        // The check itself stays: an empty declaration's findings.
        if (c.args.back() != ohneBefund) {
            ASSERT_NO_THROW(EXPECT_FALSE(leseJson(json.out).get_child("findings").empty()));
        }
    }
}

// The plug-in's log lines on standard error escape the control characters
// of a name they hold, as tavik-host's own messages do.
TEST_F(FormPluginCliTest, LogLinesEscapeTheNamesTheyHold)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string pdf = dir_ + "v.pdf";
    const Ergebnis r = run({"--set", "tavik.druckvorlage=/fehlt/a\nb\x1b[31m", "print",
                            TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml", "-o", pdf},
                           false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("[ERROR] Die Druckvorlage \"/fehlt/a\\x0Ab\\x1B[31m\" aus den Einstellungen ist nicht "
                         "lesbar\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

// examples/README.md says what the check of each sample answers: the row of
// every faulty sample names its code, and the table of the samples' checks
// gives each one's code.
TEST_F(FormPluginCliTest, TheSamplesReadmeGivesTheCodeOfEveryCheck)
{
    if (formPluginMissing()) GTEST_SKIP() << "the form plug-in exports no entry points yet";
    const std::string readme = liesGanz(TAVIK_SOURCE_DIR "/examples/README.md");
    const auto code = [this](const std::vector<std::string>& args) {
        return leseJson(run(args, false).out).get<std::string>("code");
    };
    const auto faulty = erklaerungen(TAVIK_SOURCE_DIR "/examples/faulty");
    ASSERT_FALSE(faulty.empty());
    for (const auto& path : faulty) {
        const std::string name = "faulty/" + path.substr(path.rfind('/') + 1);
        const auto row = readme.find("| `" + name + "` |");
        ASSERT_NE(row, std::string::npos) << name;
        const std::string zeile = readme.substr(row, readme.find('\n', row) - row);
        ASSERT_NO_THROW(EXPECT_NE(zeile.find(code({"--json", "check", path})), std::string::npos) << zeile);
    }
    for (const char* name : {"euer2019-einzel-eds.xml", "euer2019-einzel-nds.xml", "euer2019-gesellschaft-eds.xml"}) {
        std::vector<std::string> args = {"--json", "check", std::string(TAVIK_SOURCE_DIR "/examples/") + name, "--all"};
        if (std::string(name).find("-nds") != std::string::npos) args.push_back("--nds");
        ASSERT_NO_THROW(
            EXPECT_NE(readme.find("| `" + std::string(name) + "` | " + code(args) + " |"), std::string::npos) << name);
    }
}

} // namespace
