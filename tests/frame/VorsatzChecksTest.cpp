// The header checks of a declaration: version, Copyright, return
// transmission, and the composite that runs them.
#include "StepLauf.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/schritte/RueckuebermittlungChecks.h"
#include "comp/tavikzop2/schritte/VorsatzChecks.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

namespace {

// A declaration that passes every header check.
void gueltig(ZOPErklDaten& erkl)
{
    // Version 2 comes with a duty: "Bescheid" must then be "ja" or "nein", so the three values
    // belong together.
    erkl.setVersion("2");
    erkl.setCopyright("(C) Beispielsteuer 2020");
    erkl.setBescheid("nein");
}

// Starts from a valid declaration, so a test changes only the value it is about and errors can be
// put down to that change. The base is built first, so erkl already refers to the block "T1" when
// the constructor fills it.
struct Lauf : fake::StepLauf {
    Lauf() { gueltig(erkl); }

    uint32_t vorsatz()
    {
        // Declared before the step that is given it, so it is destroyed after the step.
        testmeta::MetaDatenartVZApp meta;
        CheckVorsatz step(meta);
        return run(step);
    }
    uint32_t rueck()
    {
        CheckRueckuebermittlung step;
        return run(step);
    }
};

} // namespace

TEST(CheckVorsatz, DeliveryErrorsOfTheHeaderValues)
{
    // Rules that a value breaks are reported side by side: an empty version is both missing
    // (10421) and not 2 (10432). Version and emptiness are judged without surrounding blanks, the
    // length with them, so 51 blanks give 6 and 10411. The length counts characters: 48 letters
    // and two umlauts make 50 and pass, though they take 52 bytes in UTF-8.
    struct Fall {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*setze)(ZOPErklDaten&);
        std::vector<int32_t> fehler;
    } cases[] = {
        {"gueltig", [](ZOPErklDaten&) {}, {}},
        {"ohne Version", [](ZOPErklDaten& e) { e.setVersion(""); }, {10421, 10432}},
        {"Version 1", [](ZOPErklDaten& e) { e.setVersion("1"); }, {10432}},
        {"Version mit Blanks", [](ZOPErklDaten& e) { e.setVersion(" 2 "); }, {}},
        {"ohne Copyright", [](ZOPErklDaten& e) { e.setCopyright(""); }, {6}},
        {"Copyright aus Blanks", [](ZOPErklDaten& e) { e.setCopyright("   "); }, {6}},
        {"Copyright 50 mit Umlauten", [](ZOPErklDaten& e) { e.setCopyright(std::string(48, 'a') + "äö"); }, {}},
        {"Copyright 51", [](ZOPErklDaten& e) { e.setCopyright(std::string(51, 'a')); }, {10411}},
        {"Copyright aus 51 Blanks", [](ZOPErklDaten& e) { e.setCopyright(std::string(51, ' ')); }, {6, 10411}},
    };
    for (const auto& c : cases) {
        // A new run for each row, or the errors of earlier rows would add up in the result.
        Lauf lauf;
        c.setze(lauf.erkl);
        EXPECT_EQ(lauf.vorsatz(), c.fehler.empty() ? code::kOk : code::kFehlerGemeldet) << c.name;
        // Compares whole lists, so the order of the numbers counts as well as their presence.
        EXPECT_EQ(lauf.result.nummern(), c.fehler) << c.name;
    }
}

TEST(CheckVorsatz, ControlCharacterInCopyrightIsAnErrorEntry)
{
    Lauf lauf;
    lauf.erkl.setCopyright("Firma\tX");
    EXPECT_EQ(lauf.vorsatz(), code::kFehlerGemeldet);
    // Stops the test here, since the next step reads the first entry and must not do so on an
    // empty list.
    ASSERT_EQ(lauf.result.fehler.size(), 1u);
    const auto& e = lauf.result.fehler[0];
    EXPECT_EQ(e.feldkennung, "name");
    EXPECT_EQ(e.kategorie, "formalePruefung");
    EXPECT_EQ(e.schluessel, "ZeichenNichtImZeichensatz");
    EXPECT_EQ(e.text, "Das Feld '$Copyright$' enthält ein oder mehrere ungültige Zeichen.");
}

TEST(CheckVorsatz, LogLinesNameTheValueAndTheAllowedValues)
{
    Lauf lauf;
    // One empty value must leave two lines in the log, one for each rule it breaks.
    lauf.erkl.setVersion("");
    lauf.erkl.setCopyright(std::string(51, 'a'));
    tavik::host::Protokollmitschnitt log;
    lauf.vorsatz();
    EXPECT_TRUE(log.enthaelt("\"VersionsnummerDatensatz\" ist leer"));
    EXPECT_TRUE(log.enthaelt("\"VersionsnummerDatensatz\" ist nicht 2"));
    EXPECT_TRUE(log.enthaelt("Die Laenge von \"Copyright\" ist nicht kleiner als oder gleich50"));
    EXPECT_TRUE(log.enthaelt("Beginne Verarbeitung von Allgemeiner Vorsatz-Check"));
}

TEST(CheckVorsatz, BlockThatIsNoDeclarationRunsNothing)
{
    testmeta::MetaDatenartVZApp meta;
    CheckVorsatz step(meta);
    fake::Request request;
    fake::Result result;
    // A plain data block, not a ZOPErklDaten: the composite has to notice this before its checks
    // ask for header values.
    ZOPDaten block("");
    EXPECT_EQ(step.run(*request.getEnvironment(), block, StepContext(nullptr, nullptr), result), code::kKeineDaten);
    EXPECT_TRUE(result.nutzdatenFehler.empty());
}

TEST(CheckSize, RelationsAndTheirRefusal)
{
    EXPECT_TRUE(groessenrelationGilt(kKleiner, 2, 3));
    EXPECT_FALSE(groessenrelationGilt(kKleiner, 3, 3));
    EXPECT_TRUE(groessenrelationGilt(kGleich, 3, 3));
    EXPECT_TRUE(groessenrelationGilt(kGroesserGleich, 3, 3));
    EXPECT_FALSE(groessenrelationGilt(kGroesser, 3, 3));
    EXPECT_TRUE(groessenrelationGilt(kUngleich, 2, 3));
    // 6 is none of the relations; it must throw and not count as a relation that fails, which
    // would pass for a finding about the sizes.
    EXPECT_THROW(groessenrelationGilt(6, 1, 1), std::runtime_error);
}

TEST(CheckRueckuebermittlung, ConsistencyOfTheReturnTransmissionData)
{
    // Several rules depend on two values at once. "PK" needs a numeric Kennung, of which 200
    // passes and 201 does not. A missing key is an error (10153) for "ja" with send-NoSig but not
    // with send-Auth. Blanks are treated differently by field: a key of three blanks counts as
    // missing, while an address of two blanks counts as given and clashes with "nein" (10158).
    struct Fall {
        const char* name;
        const char* version;
        const char* bescheid;
        const char* art;
        const char* kennung;
        const char* vorgang;
        std::string schluessel;
        std::string adresse;
        std::vector<int32_t> fehler;
    } cases[] = {
        {"nein ohne alles", "2", "nein", "", "", "send-Auth", "", "", {}},
        {"ja INTERNET", "2", "ja", "INTERNET", "", "send-Auth", "", "a@b.de", {}},
        {"Art 11 Zeichen", "2", "nein", "ABCDEFGHIJK", "", "send-Auth", "", "", {10412, 10150}},
        {"ja internet klein", "2", "ja", "internet", "", "send-Auth", "", "", {10150}},
        {"nein mit INTERNET", "2", "nein", "INTERNET", "", "send-Auth", "", "", {10150}},
        {"PK mit Kennung 200", "2", "ja", "PK", "200", "send-Auth", "", "", {}},
        {"PK mit Kennung 201", "2", "nein", "PK", "201", "send-Auth", "", "", {10150}},
        {"PK ohne Zahl", "2", "nein", "PK", "zwei", "send-Auth", "", "", {10150}},
        {"Version 2 ohne Bescheid", "2", "", "", "", "send-Auth", "", "", {10151, 10152}},
        {"Version 2 Bescheid vielleicht", "2", "vielleicht", "", "", "send-Auth", "", "", {10152}},
        {"Version 1 ohne Bescheid", "1", "", "", "", "send-Auth", "", "", {}},
        {"ja NoSig ohne Schluessel", "2", "ja", "INTERNET", "", "send-NoSig", "   ", "", {10153}},
        {"ja Auth ohne Schluessel", "2", "ja", "INTERNET", "", "send-Auth", "", "", {}},
        {"nein mit Schluessel", "2", "nein", "", "", "send-Auth", "QUJD", "", {10155}},
        {"Schluessel zu lang", "2", "ja", "INTERNET", "", "send-Auth", std::string(2998, 'A'), "", {10413}},
        {"nein Adresse aus Blanks", "2", "nein", "", "", "send-Auth", "", "  ", {10158}},
        {"Adresse 291", "2", "ja", "INTERNET", "", "send-Auth", "", std::string(291, 'a'), {10414}},
    };
    for (const auto& c : cases) {
        Lauf lauf;
        // Overrides the version that Lauf() has set; with "1" an empty "Bescheid" passes, with "2"
        // it gives 10151 and 10152.
        lauf.erkl.setVersion(c.version);
        lauf.erkl.setBescheid(c.bescheid);
        lauf.erkl.setArtRueckuebermittlung(c.art);
        lauf.erkl.setSchluesselRueckuebermittlung(c.schluessel);
        lauf.erkl.setAdresseRueckuebermittlung(c.adresse);
        // These two belong to the transfer's environment, not to the declaration, so the step has
        // to bring both sources together.
        lauf.request.environment.transmission.kennung = c.kennung;
        lauf.request.environment.transmission.vorgang = c.vorgang;
        EXPECT_EQ(lauf.rueck(), c.fehler.empty() ? code::kOk : code::kFehlerGemeldet) << c.name;
        // In the row with 11 characters, 10412 for the length comes before 10150 for the unknown
        // kind, and the list must keep that order.
        EXPECT_EQ(lauf.result.nummern(), c.fehler) << c.name;
    }
}
