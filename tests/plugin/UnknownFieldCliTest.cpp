// tavik-host over the real plug-in with a field number the catalogue does
// not know, but whose text ends in a known one: the findings name it as
// delivered and writing it back as NDS is refused, so its value can never
// land in the known field.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

const std::string kProgram = TAVIK_BINARY_DIR "/bin/tavik-host";
const std::string kPlugin = TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so";
const std::string kDaten = TAVIK_SOURCE_DIR "/tests/plugin/daten/";

struct Ausgabe {
    int status = -1;
    std::string text;
};

Ausgabe starte(const std::string& argumente)
{
    const std::string befehl = "'" + kProgram + "' --plugin '" + kPlugin + "' " + argumente + " 2>&1";
    Ausgabe a;
    FILE* pipe = ::popen(befehl.c_str(), "r");
    if (pipe == nullptr) return a;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) a.text.append(buffer, n);
    const int status = ::pclose(pipe);
    a.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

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
    EXPECT_NE(a.text.find("Das Feld '$x/6002302/0.0$'"), std::string::npos) << a.text;
}

TEST_F(UnknownFieldCli, WriteNdsRefusesAndWritesNothing)
{
    const std::string ziel = testing::TempDir() + "unbekannt_" + std::to_string(::getpid()) + ".nds.xml";
    std::remove(ziel.c_str());
    const Ausgabe a = starte("write-nds '" + kDaten + "unbekanntes-feld-eds.xml' -o '" + ziel + "'");
    EXPECT_EQ(a.status, 2) << a.text;
    EXPECT_NE(a.text.find("x/6002302"), std::string::npos) << a.text;
    EXPECT_NE(::access(ziel.c_str(), F_OK), 0) << "an NDS file was written";
    std::remove(ziel.c_str());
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
