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

namespace {

class CheckMitOrdner : public tavik::testing::CliMitOrdner {
protected:
    CheckMitOrdner() : CliMitOrdner("check-cli") {}
};

std::string ersetzt(std::string text, const std::string& von, const std::string& nach)
{
    const auto stelle = text.find(von);
    EXPECT_NE(stelle, std::string::npos) << von;
    if (stelle != std::string::npos) text.replace(stelle, von.size(), nach);
    return text;
}

} // namespace

// The recipient's codes as they occur: a kind other than "F" and "L" stops
// the chain with 610001869, the kind "L" is delivery error 10422; under a
// tax number a recipient other than its first four characters is delivery
// error 10010, and only one equal to them, or any under an order key, that
// the tax data do not know stops the chain with 610001038.
TEST_F(CheckMitOrdner, TheRecipientGivesItsCodesAsTheyOccur)
{
    const std::string empfaenger = "<Empfaenger id=\"F\">9198</Empfaenger>";
    const struct {
        const char* datei;
        std::string empfaenger;
        std::string stNr;
        std::string erwartet;
    } faelle[] = {
        {"gueltig-eds.xml", "<Empfaenger id=\"L\">9198</Empfaenger>", "",
         "\"code\":610001002,\"nutzdatenblock\":true,\"deliveryErrors\":[{\"code\":10422,"},
        {"gueltig-eds.xml", "<Empfaenger id=\"X\">9198</Empfaenger>", "", "\"code\":610001869,"},
        {"gueltig-eds.xml", "<Empfaenger id=\"f\">9198</Empfaenger>", "", "\"code\":610001869,"},
        {"gueltig-eds.xml", "<Empfaenger>9198</Empfaenger>", "", "\"code\":610001869,"},
        {"gueltig-eds.xml", "<Empfaenger id=\"X\"></Empfaenger>", "",
         "\"code\":610001002,\"nutzdatenblock\":true,\"deliveryErrors\":[{\"code\":10422,"},
        {"gueltig-eds.xml", "<Empfaenger id=\"F\">9999</Empfaenger>", "",
         "\"code\":610001002,\"nutzdatenblock\":true,\"deliveryErrors\":[{\"code\":10010,"},
        {"gueltig-eds.xml", "<Empfaenger id=\"F\">9999</Empfaenger>", "<StNr>9999012345670</StNr>",
         "\"code\":610001038,"},
        {"neuaufnahme-eds.xml", "<Empfaenger id=\"F\">9999</Empfaenger>", "", "\"code\":610001038,"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.empfaenger + " " + fall.stNr);
        std::string xml = ersetzt(tavik::testing::lies(kDaten + fall.datei), empfaenger, fall.empfaenger);
        if (!fall.stNr.empty()) xml = ersetzt(xml, "<StNr>9198012345670</StNr>", fall.stNr);
        const Ausgabe a =
            tavik::testing::tavikHost("--json check " + tavik::testing::inAnfuehrung(datei("d.xml", xml)));
        EXPECT_EQ(a.text.rfind("{" + fall.erwartet, 0), 0u) << a.text;
    }
}
