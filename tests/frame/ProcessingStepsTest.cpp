// The step framework: merging and stopping, the adapters down to a block
// and a declaration, progress of the block loop and counting steps.
#include "FakeHost.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/schritte/ProcessingSteps.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace tavik::zop2;

namespace {

// Answers a fixed code and records that it ran (and on which ticket); given
// a ticket, it answers the code only for that block and 0 for the others.
class NutzdatenProcessingStep : public INutzdatenProcessingStep {
public:
    // The list is held by reference and has to outlive the step; the test can still read it after
    // the step has been moved into a chain.
    NutzdatenProcessingStep(uint32_t code, std::vector<std::string>& lauf, std::string nurBei = {})
        : code_(code), lauf_(lauf), nurBei_(std::move(nurBei))
    {
    }
    uint32_t run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext&, ProcessingResult&) override
    {
        // Recorded before the code is chosen, so a block that fails also appears in the list.
        lauf_.push_back(daten.getNutzdatenTicket());
        // The comparison binds before the conditional: no ticket given, or the matching one,
        // answers code_, and other blocks get kOk.
        return nurBei_.empty() || daten.getNutzdatenTicket() == nurBei_ ? code_ : code::kOk;
    }

private:
    uint32_t code_;
    std::vector<std::string>& lauf_;
    std::string nurBei_;
};

class ErklProcessingStep : public IErklProcessingStep {
public:
    explicit ErklProcessingStep(uint32_t code) : code_(code) {}
    uint32_t run(ProcessingEnvironment&, ZOPErklDaten&, const StepContext&, ProcessingResult&) override
    {
        return code_;
    }

private:
    uint32_t code_;
};

// Counts into a variable of the test, since the chain owns the step once it is added. Several
// steps can share one counter.
class ProcessingStep : public IProcessingStep {
public:
    ProcessingStep(uint32_t code, int& laeufe) : code_(code), laeufe_(laeufe) {}
    uint32_t run(ProcessingRequest&, const StepContext&, ProcessingResult&) override
    {
        ++laeufe_;
        return code_;
    }

private:
    uint32_t code_;
    int& laeufe_;
};

// The block is passed on its own and does not belong to the request, which only supplies the
// environment. Request and result are new for each call.
uint32_t runBlock(INutzdatenProcessingStep& step, ZOPDaten& daten)
{
    fake::Request request;
    fake::Result result;
    return step.run(*request.getEnvironment(), daten, StepContext(nullptr, nullptr), result);
}

} // namespace

// In the first case 610001003 and 610001002 let the chain go on, and the 0 between them does not
// erase what came before. In the second, 610001032 ends the chain after two of three steps and
// becomes the result. An empty chain gives 0.
TEST(ProcessingSteps, MergesTheCodesAndStopsAtTheFirstFailure)
{
    struct Fall {
        std::vector<uint32_t> codes;
        uint32_t ergebnis;
        int laeufe;
    } cases[] = {
        {{610001003u, 0u, 610001002u}, 610001002u, 3},
        {{610001002u, 610001032u, 0u}, 610001032u, 2},
        {{}, 0u, 0},
        {{0u, 610001003u}, 610001003u, 2},
    };
    for (const auto& c : cases) {
        ProcessingSteps steps("EUER-Verarbeitung");
        int laeufe = 0;
        for (uint32_t code : c.codes) steps.add(std::make_unique<ProcessingStep>(code, laeufe));
        fake::Request request;
        fake::Result result;
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(steps.run(request, StepContext(nullptr, nullptr), result), c.ergebnis);
        EXPECT_EQ(laeufe, c.laeufe);
        const auto texte = log.texte();
        // Two lines are expected in every case, so the closing line is written after a failure
        // too. Asserted because front and back need a filled list.
        ASSERT_EQ(texte.size(), 2u);
        EXPECT_EQ(texte.front(), "Beginne Verarbeitung von EUER-Verarbeitung");
        EXPECT_EQ(texte.back(), "Beende Verarbeitung von EUER-Verarbeitung");
    }
}

// An empty name silences the log lines only; the step itself still runs once.
TEST(NutzdatenProcessingSteps, WithoutNameWritesNoLogLines)
{
    std::vector<std::string> lauf;
    NutzdatenProcessingSteps steps("");
    steps.add(std::make_unique<NutzdatenProcessingStep>(0u, lauf));
    ZOPErklDaten erkl;
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(runBlock(steps, erkl), 0u);
    EXPECT_EQ(lauf.size(), 1u);
    EXPECT_TRUE(log.texte().empty());
}

// For a declaration the adapter hands back the inner step's code unchanged. A plain ZOPDaten
// cannot be given to such a step, so the adapter logs the reason and answers with its own code.
TEST(ErklProcessingStepAdapter, PlainBlockIsInconsistent)
{
    ErklProcessingStepAdapter adapter(std::make_unique<ErklProcessingStep>(610001003u));
    ZOPErklDaten erkl;
    EXPECT_EQ(runBlock(adapter, erkl), 610001003u);
    ZOPDaten block("");
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(runBlock(adapter, block), code::kInkonsistenterZustand);
    EXPECT_TRUE(log.enthaelt("Inkonsistenter Zustand: Es liegen keine Erklaerungssteuerdaten zur Validierung vor"));
}

TEST(LoopNutzdaten, ReportsProgressAndStopsAtTheFailingBlock)
{
    auto& host = tavik::host::StandInHost::instanz();
    // The host is one shared instance, so the test starts by resetting what earlier tests may have
    // set.
    host.setzeZurueck();
    std::vector<std::tuple<int, uint32_t, uint32_t>> berichte;
    // The sink writes into a local list by reference, so it must not be called once this test has
    // ended.
    host.setFortschrittSenke([&](int art, uint32_t i, uint32_t n) { berichte.emplace_back(art, i, n); });

    // The second block fails: the third is never processed.
    std::vector<std::string> lauf;
    LoopNutzdaten loop(std::make_unique<NutzdatenProcessingStep>(code::kKeineDaten, lauf, "B"));
    fake::Request request;
    request.addErkl("A");
    request.addErkl("B");
    request.addErkl("C");
    fake::Result result;
    EXPECT_EQ(loop.run(request, StepContext(nullptr, nullptr), result), code::kKeineDaten);
    EXPECT_EQ(lauf, (std::vector<std::string>{"A", "B"}));
    using B = std::tuple<int, uint32_t, uint32_t>;
    // One report comes for each block started, with positions 0 and 1 of 3. The closing report
    // says 3 of 3 although "C" was never started, so it marks the end of the loop, not success.
    EXPECT_EQ(berichte, (std::vector<B>{B{30, 0, 3}, B{30, 1, 3}, B{30, 3, 3}}));

    // An empty list counts as success and gives just the closing report, 0 of 0.
    berichte.clear();
    fake::Request leer;
    leer.nutzdaten = std::make_unique<ZOPNutzdatenListe>();
    EXPECT_EQ(loop.run(leer, StepContext(nullptr, nullptr), result), code::kOk);
    EXPECT_EQ(berichte, (std::vector<B>{B{30, 0, 0}}));

    // Neither filled through addErkl nor given a list, this request is an error, unlike the one
    // with an empty list.
    fake::Request fremd;
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(loop.run(fremd, StepContext(nullptr, nullptr), result), code::kInkonsistenterZustand);
    EXPECT_TRUE(log.enthaelt("Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor"));
    host.setzeZurueck();
}

TEST(CountSteps, CountsByTheClassNameAsRuntimeTypeInformationSpellsIt)
{
    std::vector<std::string> lauf;
    auto inner = std::make_unique<NutzdatenProcessingSteps>("");
    inner->add(std::make_unique<NutzdatenProcessingStep>(0u, lauf));
    inner->add(std::make_unique<NutzdatenProcessingStep>(0u, lauf));
    LoopNutzdaten loop(std::move(inner));
    // The count passes through the loop and the inner chain down to the two steps. The name comes
    // from typeid because the spelling of an unnamed namespace depends on the compiler.
    EXPECT_EQ(loop.countSteps(stepTypeName(typeid(NutzdatenProcessingStep))), 2u);
    EXPECT_EQ(loop.countSteps("class tavik::zop2::LoopNutzdaten"), 1u);
    // The loop counts itself under its own name, but the chain inside it does not and only adds up
    // what it contains.
    EXPECT_EQ(loop.countSteps("class tavik::zop2::NutzdatenProcessingSteps"), 0u);
}
