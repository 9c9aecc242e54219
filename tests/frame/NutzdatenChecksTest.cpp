// Checks of one data block: authentication field, Zusatz/Info texts,
// unreadable Untersachbereiche, inserted marks and the recipient.
#include "StepLauf.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "comp/tavikzop2/schritte/NutzdatenChecks.h"
#include "host/lib/HostLogService.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

namespace {

using Lauf = fake::StepLauf;

} // namespace

// Both directions are tested: an authenticated transmission without a value gives 10442, a value
// without authentication gives 10441. Blank text counts as no value, so "   " fails in the first
// situation and " \t" passes in the second.
TEST(CheckAuthentification, FieldMustBeThereExactlyWhenAuthenticated)
{
    struct Fall {
        bool authentifiziert;
        const char* wert; // null: no value delivered
        uint32_t code;
        std::vector<int32_t> fehler;
    } cases[] = {
        {true, "   ", code::kFehlerGemeldet, {10442}},
        {true, nullptr, code::kFehlerGemeldet, {10442}},
        {true, "X", code::kOk, {}},
        {false, "X", code::kFehlerGemeldet, {10441}},
        {false, nullptr, code::kOk, {}},
        {false, " \t", code::kOk, {}},
    };
    for (const auto& c : cases) {
        // A fresh run for each case keeps reported errors from carrying over into the next
        // comparison.
        Lauf lauf;
        const ZOPIdentifier feld("/EUER/Signatur/6000021", false);
        // A null pointer means the field is not added at all, which is a different input from a
        // field added with blanks.
        if (c.wert != nullptr) lauf.erkl.addWert(feld, c.wert);
        lauf.request.environment.transmission.authentifiziert = c.authentifiziert;
        CheckAuthentification step(feld);
        EXPECT_EQ(lauf.run(step), c.code);
        EXPECT_EQ(lauf.result.nummern(), c.fehler);
    }
}

// Only the start of a text counts, so "a#!" passes. Every text is looked at, not just the first:
// "ok" followed by "#!x" still fails.
TEST(CheckNdhZusatzInfo, OnlyATextBeginningWithHashBangStops)
{
    struct Fall {
        std::vector<std::string> infos;
        uint32_t code;
    } cases[] = {
        {{"#", "!#", "a#!"}, code::kOk},
        {{"ok", "#!x"}, code::kStrukturfehler},
        {{"#!"}, code::kStrukturfehler},
    };
    for (const auto& c : cases) {
        Lauf lauf;
        for (const auto& info : c.infos) lauf.erkl.addZusatzInfo(info);
        CheckNdhZusatzInfo step;
        EXPECT_EQ(lauf.run(step), c.code);
    }
}

TEST(CheckNotParsableUntersachbereiche, ReportsEachFieldWithItsPathAndUsbText)
{
    Lauf lauf;
    lauf.erkl.addFeldOhneUsb(ZOPIdentifier("/SE/Betrag", {2, 3}), "x1");
    lauf.erkl.addFeldOhneUsb(ZOPIdentifier("/SE/Name", {1, 1}), "");
    // Uses the same path and indices as the first field, which is how "Zeile 7" ends up in that
    // field's error.
    lauf.erkl.addPrivateKennnummer(ZOPIdentifier("/SE/Betrag", {2, 3}), "Zeile 7");
    CheckNotParsableUntersachbereiche step;
    EXPECT_EQ(lauf.run(step), code::kFehlerGemeldet);
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(lauf.result.fehler.size(), 2u);
    const auto& e = lauf.result.fehler[0];
    EXPECT_EQ(e.ticket, "T1");
    EXPECT_EQ(e.feldkennung, "Betrag");
    // The identifier {2, 3} splits into lfdNr "2" and index "3"; the message joins them again as
    // "/2.3".
    EXPECT_EQ(e.index, "3");
    EXPECT_EQ(e.lfdNr, "2");
    EXPECT_EQ(e.usb, "x1");
    EXPECT_EQ(e.kennnummer, "Zeile 7");
    EXPECT_EQ(e.kategorie, "formalePruefung");
    EXPECT_EQ(e.schluessel, "keinUsbAngegeben");
    EXPECT_EQ(e.text, "Für das Feld '$Betrag/2.3@x1$' wurde kein oder ein ungültiger USB angegeben.");
    // An empty USB text leaves nothing between "@" and the closing "$", but the field is still
    // reported.
    EXPECT_EQ(lauf.result.fehler[1].text, "Für das Feld '$Name/1.1@$' wurde kein oder ein ungültiger USB angegeben.");

    // The same step object runs on a declaration without such fields, so nothing of the previous
    // run may stick to it.
    Lauf sauber;
    EXPECT_EQ(sauber.run(step), code::kOk);

    // Handing over a plain ZOPDaten instead of a declaration gives kKeineDaten, which keeps
    // "nothing to check" apart from "checked and fine".
    fake::Result result;
    ZOPDaten block("");
    EXPECT_EQ(step.run(*sauber.request.getEnvironment(), block, sauber.context, result), code::kKeineDaten);
}

TEST(CheckEingefuegtKennzeichen, LogsEveryMarkedFieldAndWarnsAboutUnknownOnes)
{
    // The marks "P" and "J" count as inserted, "N" does not, which is why two of the three known
    // fields are expected in the log.
    testmeta::MetaDatenartVZApp meta;
    meta.feld("6000027", "/EUER/A/6000027").set("EingefuegtKennzeichen", std::string("P"));
    meta.feld("Bundesfinanzamtsnummer", "/EUER/A/Bfa").set("EingefuegtKennzeichen", std::string("J"));
    meta.feld("6000016", "/EUER/A/6000016").set("EingefuegtKennzeichen", std::string("N"));

    // Runs one step on two declarations. The second holds only the "N" field and must give kOk, so
    // a finding from the first must not be remembered as a result.
    const auto pruefe = [](CheckEingefuegtKennzeichen& step) {
        Lauf lauf;
        lauf.erkl.addWert(ZOPIdentifier("/EUER/A/6000027", false), "1");
        lauf.erkl.addWert(ZOPIdentifier("/EUER/A/Bfa", false), "2");
        lauf.erkl.addWert(ZOPIdentifier("/EUER/A/6000016", false), "3");
        lauf.erkl.addWert(ZOPIdentifier("9999999", false), "4");
        // Set up before the run so that it catches the lines the step writes.
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(lauf.run(step), code::kEingefuegtesFeld);
        int markiert = 0, unbekannt = 0;
        for (const auto& [level, text] : log.zeilen()) {
            // Text and level must both match, so a line logged at another level is not counted and
            // the test fails.
            if (text.find("mit dem Eingefuegt-Kennzeichen") != std::string::npos && level == 4) ++markiert;
            if (text.find("Unbekanntes Feld \"9999999\"") != std::string::npos && level == 3) ++unbekannt;
        }
        EXPECT_EQ(markiert, 2);
        EXPECT_EQ(unbekannt, 1);

        Lauf ohne;
        ohne.erkl.addWert(ZOPIdentifier("/EUER/A/6000016", false), "3");
        EXPECT_EQ(ohne.run(step), code::kOk);
    };
    {
        SCOPED_TRACE("answers of its own");
        CheckEingefuegtKennzeichen step(meta);
        pruefe(step);
    }
    // Steps of two chains that share the answers: the second one, answered
    // from what the first kept, finds and logs the same.
    MetaAntworten antworten;
    // Each round builds a new step while antworten lives outside the loop, so the second step
    // starts with the answers already filled.
    for (const char* welcher : {"first chain", "second chain"}) {
        SCOPED_TRACE(welcher);
        CheckEingefuegtKennzeichen step(meta, &antworten);
        pruefe(step);
    }
    // The answers are kept under the path of the field, not under its name
    // "Bundesfinanzamtsnummer".
    EXPECT_EQ(antworten.feldarten.find("/EUER/A/Bfa"), MetaAntworten::Feldart::Eingefuegt);
}

// With "S" the tax number has to begin with the recipient: "9198012345670" fits "9198", while
// "919" is too short and gives 10010. With "O" that comparison is left out, so an empty number
// passes. An empty recipient under "S" collects both errors, 10422 first. "12a4" and "1234" end
// with the same code and no reported error.
TEST(CheckErklEmpfaenger, RecipientAgainstTaxNumberThenTheRecipientKind)
{
    struct Fall {
        const char* ordNrArt;
        const char* art;
        const char* empfaenger;
        const char* stnr;
        uint32_t code;
        std::vector<int32_t> fehler;
    } cases[] = {
        {"S", "F", "9198", "9198012345670", code::kOk, {}},
        {"S", "F", "9198", "919", code::kFehlerGemeldet, {10010}},
        {"S", "F", "9198", "2166012345670", code::kFehlerGemeldet, {10010}},
        {"O", "F", "9198", "", code::kOk, {}},
        {"S", "F", "", "9198012345670", code::kFehlerGemeldet, {10422, 10010}},
        {"O", "F", " ", "", code::kFehlerGemeldet, {10422}},
        {"O", "L", "BY", "", code::kFehlerGemeldet, {10422}},
        {"O", "F", "12a4", "", code::kUnbekanntesFinanzamt, {}},
        {"O", "F", "1234", "", code::kUnbekanntesFinanzamt, {}},
        {"O", "X", "9198", "", code::kFalscheEmpfaengerArt, {}},
    };
    // One step serves all cases, so it must not carry anything from one declaration to the next.
    CheckErklEmpfaenger step(DataProcessingInfo(ProcessingInformation{}));
    for (const auto& c : cases) {
        Lauf lauf;
        lauf.erkl.setOrdNrArt(c.ordNrArt);
        lauf.erkl.setEmpfaengerId(c.art);
        lauf.erkl.setEmpfaenger(c.empfaenger);
        lauf.erkl.setStNr(c.stnr);
        EXPECT_EQ(lauf.run(step), c.code) << c.empfaenger << " " << c.stnr;
        EXPECT_EQ(lauf.result.nummern(), c.fehler) << c.empfaenger << " " << c.stnr;
    }
}

// The receiver kind decides which pairs of art and recipient pass: "C" takes "CS" but not "OP",
// "O" the reverse, and both want art "L". Under "L" the unknown "ZZ" gets a code of its own, apart
// from a wrong art. "X" and "Z" accept even art "Q" with any text tried here.
TEST(CheckEmpfaenger, EachValidReceiverKind)
{
    struct Fall {
        const char* gueltig;
        const char* art;
        const char* empfaenger;
        uint32_t code;
    } cases[] = {
        {"C", "L", "CS", code::kOk},
        {"C", "F", "CS", code::kFalscheEmpfaengerArt},
        {"C", "L", "OP", code::kFalscheEmpfaengerArt},
        {"O", "L", "OP", code::kOk},
        {"O", "L", "CS", code::kFalscheEmpfaengerArt},
        {"L", "L", "BY", code::kOk},
        {"L", "L", "ZZ", code::kUnbekanntesLandeskuerzel},
        {"L", "F", "BY", code::kFalscheEmpfaengerArt},
        {"F", "F", "2166", code::kOk},
        {"F", "L", "2166", code::kFalscheEmpfaengerArt},
        {"X", "Q", "irgendwas", code::kOk},
        {"Z", "Q", "irgendwas", code::kOk},
    };
    fake::Services services;
    for (const auto& c : cases) {
        // The receiver kind comes in through the constructor, so each case needs its own check
        // object.
        CheckEmpfaenger check(DataProcessingInfo(ProcessingInformation{{"validReceiver", c.gueltig}}));
        EXPECT_EQ(check.check(c.empfaenger, c.art, &services), c.code) << c.gueltig << " " << c.art;
    }
}
