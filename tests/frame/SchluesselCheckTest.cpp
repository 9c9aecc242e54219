// The public key of the return transmission, checked through the host's
// key check and its 'IHersteller' service.
#include "FakeHost.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/schritte/RueckuebermittlungChecks.h"
#include "host/iface/FactoryFunc.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;
using tavik::host::StandInHost;

namespace {

struct Lauf {
    fake::Request request;
    fake::Result result;
    StepContext context{nullptr, nullptr};
    // This refers to an object inside request, so request must stay declared above it: members are
    // initialised in the order of their declaration.
    ZOPErklDaten& erkl = request.addErkl("T1");

    Lauf() { StandInHost::instanz().setzeZurueck(); }
    ~Lauf() { StandInHost::instanz().setzeZurueck(); }

    // Both values are overwritten and the step is built anew at each call, so one Lauf can run
    // several times. Nothing resets the host between those runs.
    uint32_t run(const std::string& bescheid, const std::string& schluessel)
    {
        erkl.setBescheid(bescheid);
        erkl.setSchluesselRueckuebermittlung(schluessel);
        CheckSchluesselRueckuebermittlung step;
        return step.run(*request.getEnvironment(), erkl, context, result);
    }
};

} // namespace

TEST(CheckSchluesselRueckuebermittlung, NoKeyOrNoNoticeNeedsNoCheck)
{
    Lauf lauf;
    EXPECT_EQ(lauf.run("nein", "QUJDRA=="), code::kOk);
    EXPECT_EQ(lauf.run("ja", "  "), code::kOk);
    EXPECT_TRUE(StandInHost::instanz().gepruefteSchluessel().empty());
    // " nein" is not "nein": the key is checked.
    EXPECT_EQ(lauf.run(" nein", "QUJDRA=="), code::kOk);
    // QUJDRA== is Base64 for the four bytes ABCD, so the host sees the decoded key. The single
    // entry also shows that the two runs before added nothing.
    EXPECT_EQ(StandInHost::instanz().gepruefteSchluessel(), std::vector<std::string>{"ABCD"});
}

TEST(CheckSchluesselRueckuebermittlung, LongKeyIsDecodedAndHandedToTheKeyCheck)
{
    {
        Lauf lauf;
        StandInHost::instanz().einstellungen().set(tavik::host::kHostEinstellungSchluesselCheckAntwort, "610001048");
        tavik::host::Protokollmitschnitt log;
        // The blanks around the key do not spoil the decoding, and the code set as the host's
        // answer comes back unchanged.
        EXPECT_EQ(lauf.run("ja", " QUJDRA== "), 610001048u);
        EXPECT_TRUE(log.enthaelt(
            "Das Element <SchluesselRueckuebermittlung> enthaelt keinen gueltigen oeffentlichen Schluessel"));
    }
    {
        Lauf lauf;
        tavik::host::Protokollmitschnitt log;
        // One padding sign is missing: seven characters are not a multiple of four, so the
        // decoding fails.
        EXPECT_EQ(lauf.run("ja", "QUJDRA="), code::kUngueltigerSchluessel);
        bool gefunden = false;
        // rfind from position 0 compared with 0 tests for a prefix, which leaves the detail after
        // the colon open.
        for (const auto& t : log.texte())
            gefunden |= t.rfind("Die Daten im Element <SchluesselRueckuebermittlung> liegen nicht in einer gueltigen "
                                "Base64-Kodierung vor: ",
                                0) == 0;
        EXPECT_TRUE(gefunden);
    }
    {
        Lauf lauf;
        StandInHost::instanz().setDienstAngeboten(tavik::plugin2::iface::kServiceSchluesselCheck, false);
        // A missing key check lets the long key pass, whereas a missing 'IHersteller' makes the
        // short key fail.
        EXPECT_EQ(lauf.run("ja", "QUJDRA=="), code::kOk);
    }
}

TEST(CheckSchluesselRueckuebermittlung, ShortKeyGoesToIHersteller)
{
    {
        Lauf lauf;
        // Five characters count as short, while the seven of QUJDRA= above already went to the
        // decoder. The empty list shows that the host's key check was not asked.
        EXPECT_EQ(lauf.run("ja", "ABCDE"), code::kOk);
        EXPECT_TRUE(StandInHost::instanz().gepruefteSchluessel().empty());
    }
    {
        Lauf lauf;
        StandInHost::instanz().einstellungen().set(tavik::host::kHostEinstellungHerstellerAntwort, "false");
        EXPECT_EQ(lauf.run("ja", "ABCDE"), code::kUngueltigerSchluessel);
    }
    {
        // Without the service the short key cannot be vouched for.
        Lauf lauf;
        StandInHost::instanz().setDienstAngeboten(tavik::plugin2::iface::kServiceHersteller, false);
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(lauf.run("ja", "ABCDE"), code::kUngueltigerSchluessel);
        EXPECT_TRUE(log.enthaelt("Das Interface 'IHersteller' wird vom vorliegenden Tavik-Kern nicht angeboten"));
    }
}
