// tavik-host over the real plug-in with a field number the catalogue does
// not know, but whose text ends in a known one: the findings name it as
// delivered and writing it back as NDS is refused, so its value can never
// land in the known field.
#include "tests/TempDir.h"
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using tavik::testing::Ausgabe;
using tavik::testing::kPlugin;
using tavik::testing::kProgram;

const std::string kDaten = TAVIK_SOURCE_DIR "/tests/plugin/daten/";

Ausgabe starte(const std::string& argumente) { return tavik::testing::tavikHost(argumente, "2>&1"); }

class UnknownFieldCli : public testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0) {
            GTEST_SKIP() << "tavik-host or the plug-in is not built";
        }
    }
};

} // namespace

TEST_F(UnknownFieldCli, FindingNamesTheFieldAsDelivered)
{
    const Ausgabe a = starte("check '" + kDaten + "unbekanntes-feld-eds.xml'");
    EXPECT_EQ(a.status, 1) << a.text;
    EXPECT_NE(a.text.find("Fehler formalePruefung feldUnbekannt field x/6002302 lfdNr 0 index 0"), std::string::npos)
        << a.text;
    EXPECT_NE(a.text.find("Das Feld x/6002302 (lfd. Nr. 0, Pos. 0) wird"), std::string::npos) << a.text;
}

TEST_F(UnknownFieldCli, WriteNdsRefusesAndWritesNothing)
{
    const tavik::testing::TempDir ordner("unbekannt");
    const std::string ziel = ordner / "unbekannt.nds.xml";
    const Ausgabe a = starte("write-nds '" + kDaten + "unbekanntes-feld-eds.xml' -o '" + ziel + "'");
    EXPECT_EQ(a.status, 2) << a.text;
    EXPECT_NE(a.text.find("x/6002302"), std::string::npos) << a.text;
    EXPECT_NE(::access(ziel.c_str(), F_OK), 0) << "an NDS file was written";
    // The host's line speaks English alone: why stands in the plug-in's own
    // line before it.
    EXPECT_NE(a.text.find("\n[ERROR] Fehler beim Schreiben der NDS-XML: "), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("\ntavik-host: writing NDS failed with code 610301001\n"), std::string::npos) << a.text;
    // With the log in a file, the host's line says where the reason stands.
    const std::string protokoll = ordner / "protokoll.txt";
    const Ausgabe b =
        starte("--log-file '" + protokoll + "' write-nds '" + kDaten + "unbekanntes-feld-eds.xml' -o '" + ziel + "'");
    EXPECT_EQ(b.status, 2) << b.text;
    EXPECT_EQ(b.text,
              "tavik-host: writing NDS failed with code 610301001 (why stands in the log file " + protokoll + ")\n");
    EXPECT_NE(tavik::testing::lies(protokoll).find("[ERROR] Fehler beim Schreiben der NDS-XML: "), std::string::npos);
}

// A declaration that cannot be read is never written: the host's line says
// that the read failed.
TEST_F(UnknownFieldCli, WriteNdsOfADeclarationThatCannotBeReadSaysTheReadFailed)
{
    const tavik::testing::TempDir ordner("unlesbar");
    const std::string ziel = ordner / "kaputt.nds.xml";
    const Ausgabe a = starte("write-nds '" TAVIK_SOURCE_DIR "/examples/faulty/malformed.xml' -o '" + ziel + "'");
    EXPECT_EQ(a.status, 2) << a.text;
    EXPECT_NE(::access(ziel.c_str(), F_OK), 0) << "an NDS file was written";
    EXPECT_NE(a.text.find("[ERROR] XML Reader: Zeile 11 (Spalte 11)"), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("\ntavik-host: reading the declaration failed with code 610301006\n"), std::string::npos)
        << a.text;
    EXPECT_EQ(a.text.find("writing NDS"), std::string::npos) << a.text;
}

// --hints runs the hint rules only: the formal errors of a declaration do
// not count there.
TEST_F(UnknownFieldCli, HintsRunWithoutTheFormalCheck)
{
    const std::string datei = TAVIK_SOURCE_DIR "/tests/validator/daten/formfehler-eds.xml";
    EXPECT_EQ(starte("check '" + datei + "'").status, 1);
    const Ausgabe hinweise = starte("check --hints '" + datei + "'");
    EXPECT_EQ(hinweise.text.find("formalePruefung"), std::string::npos) << hinweise.text;
    EXPECT_EQ(hinweise.text.find("code 610001002"), std::string::npos) << hinweise.text;
    EXPECT_NE(hinweise.status, 1) << hinweise.text;
}

// --first-page runs the rules of the first-page fields, and the form marks
// none: the formal check's findings on every page stay, no rule reports.
TEST_F(UnknownFieldCli, FirstPageRunsNoRuleButTheFormalCheckOfEveryValue)
{
    const std::string datei = TAVIK_SOURCE_DIR "/tests/validator/daten/formfehler-eds.xml";
    const Ausgabe voll = starte("check '" + datei + "'");
    ASSERT_NE(voll.text.find("Fehler /EUER/"), std::string::npos) << voll.text;
    const Ausgabe ersteSeite = starte("check --first-page '" + datei + "'");
    EXPECT_EQ(ersteSeite.status, 1) << ersteSeite.text;
    for (const char* formal : {"ungueltigeSteuernummer field 6000026",
                               "zahlFalscheAnzahlNachkommastellen field 6000201", "datumFormatFalsch field 6000303"}) {
        EXPECT_NE(ersteSeite.text.find(std::string("Fehler formalePruefung ") + formal), std::string::npos)
            << ersteSeite.text;
    }
    EXPECT_EQ(ersteSeite.text.find("Fehler /"), std::string::npos) << ersteSeite.text;
    const Ausgabe hilfe = starte("check --help");
    EXPECT_NE(hilfe.text.find("so no rule runs"), std::string::npos) << hilfe.text;
}

// A field number with control characters and far longer than any known one:
// the finding, its text and the log lines echo it cut, with a mark, and
// with its control characters written out, so none reaches the terminal.
TEST_F(UnknownFieldCli, AnEchoedNameIsCutAndItsControlsWrittenOut)
{
    const Ausgabe a = starte("--log-level 1 check '" + kDaten + "unbekanntes-feld-lang-eds.xml'");
    EXPECT_EQ(a.status, 1) << a.text;
    const std::string geschnitten = "x\\x0A\\u009B31m" + std::string(66, '9') + "…";
    EXPECT_NE(a.text.find("feldUnbekannt field " + geschnitten + " lfdNr 0"), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("Das Feld " + geschnitten + " (lfd. Nr. 0, Pos. 0) wird"), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("Unbekanntes Feld \"" + geschnitten + "\""), std::string::npos) << a.text;
    EXPECT_EQ(a.text.find(std::string(67, '9')), std::string::npos) << a.text;
    EXPECT_EQ(a.text.find("\xC2\x9B"), std::string::npos) << a.text;
    EXPECT_EQ(a.text.find("x\n"), std::string::npos) << a.text;
}
