// tavik-host check over the real plug-in: the frame's checks and
// enrichments of the header data, end to end.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

const std::string kDaten = TAVIK_SOURCE_DIR "/tests/plugin/daten/";

using tavik::testing::Ausgabe;

Ausgabe check(const std::string& datei, const std::string& optionen)
{
    return tavik::testing::tavikHost("check --json " + optionen + " '" + kDaten + datei + "'");
}

} // namespace

TEST(CheckCli, HeaderDataGiveTheirDeliveryErrorsAndAreEnriched)
{
    if (::access(tavik::testing::kProgram.c_str(), X_OK) != 0 || ::access(tavik::testing::kPlugin.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "tavik-host or the plug-in is not built";
    }
    struct Fall {
        const char* datei;
        const char* optionen;
        int status;
        std::vector<std::string> enthalten;
    } cases[] = {
        // A valid header; the one finding is the plausibility rule that refuses
        // the electronic notice (bescheid "ja") on this form.
        {"gueltig-eds.xml",
         "",
         1,
         {"\"code\":610001002,", "\"deliveryErrors\":[]", "\"rule\":\"600044\"", "\"empfaengerId\":\"L\"",
          "\"ordnungsbegriff\":\"\""}},
        // No version (10421, 10432), a Copyright of 57 characters (10411),
        // "internet" in lower case (10150).
        {"vorsatzfehler-eds.xml",
         "",
         1,
         {"\"code\":610001002,", "\"deliveryErrors\":[{\"code\":10421,", "},{\"code\":10432,", "},{\"code\":10411,",
          "},{\"code\":10150,", "}],\"findings\""}},
        // A new case gets an order key only when it is transmitted.
        {"neuaufnahme-eds.xml", "--transmission", 0, {"\"code\":0,", "\"ordnungsbegriff\":\"9198SFTW19"}},
        {"neuaufnahme-eds.xml", "", 0, {"\"ordnungsbegriff\":\"\""}},
    };
    for (const auto& c : cases) {
        const Ausgabe a = check(c.datei, c.optionen);
        EXPECT_EQ(a.status, c.status) << c.datei << "\n" << a.text;
        for (const auto& s : c.enthalten)
            EXPECT_NE(a.text.find(s), std::string::npos) << c.datei << ": " << s << "\n" << a.text;
        // No finding beyond what the case names (at most the one rule).
        std::size_t befunde = 0;
        for (std::size_t p = a.text.find("\"rule\":"); p != std::string::npos; p = a.text.find("\"rule\":", p + 1))
            ++befunde;
        EXPECT_LE(befunde, 1u) << c.datei << "\n" << a.text;
        EXPECT_NE(a.text.find("\"teleNummer\":\""), std::string::npos) << a.text;
    }
}
