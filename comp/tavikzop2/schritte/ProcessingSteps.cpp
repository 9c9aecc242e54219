/*
 * Runs chains of steps over a request, a data block or a declaration and folds their codes into
 * one. LoopNutzdaten takes the block list out of the request and hands the blocks to its step one
 * by one; ErklProcessingStepAdapter passes a block on to a declaration step. Composites and loop
 * share one rule: mergeResult joins the codes, and the first merged code that is not ok ends the
 * run.
 */
#include "comp/tavikzop2/schritte/ProcessingSteps.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProgressReporter.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tavik::zop2 {

std::string stepTypeName(const std::type_info& type)
{
    // __cxa_demangle allocates its answer with malloc, so the text is copied into name before free
    // releases it; free accepts null. If demangling fails, the mangled name is used.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
    std::free(demangled);
    return "class " + name;
}

namespace {

// The composite run shared by the three named composites.
template <class Kinder, class Run>
uint32_t runKinder(const Kinder& children, Run runOne)
{
    uint32_t running = code::kOk;
    for (const auto& child : children) {
        // The stop test looks at the merged code, not at the child's own, so what mergeResult
        // keeps from earlier children counts too. Without children the answer is kOk.
        running = mergeResult(running, runOne(*child));
        if (!isResultOk(running)) break;
    }
    return running;
}

} // namespace

uint32_t ProcessingSteps::run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result)
{
    writeLog(1, zeilen_.start);
    uint32_t code = runKinder(kinder(), [&](IProcessingStep& s) { return s.run(request, context, result); });
    // Written after an early stop too; an exception from a child skips it.
    writeLog(1, zeilen_.ende);
    return code;
}

uint32_t NutzdatenProcessingSteps::run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                                       ProcessingResult& result)
{
    if (!name_.empty()) writeLog(1, zeilen_.start);
    uint32_t code =
        runKinder(kinder(), [&](INutzdatenProcessingStep& s) { return s.run(environment, daten, context, result); });
    if (!name_.empty()) writeLog(1, zeilen_.ende);
    return code;
}

uint32_t ErklProcessingSteps::run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                                  ProcessingResult& result)
{
    writeLog(1, zeilen_.start);
    uint32_t code =
        runKinder(kinder(), [&](IErklProcessingStep& s) { return s.run(environment, erkl, context, result); });
    writeLog(1, zeilen_.ende);
    return code;
}

uint32_t ErklProcessingStepAdapter::run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                                        ProcessingResult& result)
{
    auto* erkl = dynamic_cast<ZOPErklDaten*>(&daten);
    if (erkl == nullptr) {
        writeLog(4, "Inkonsistenter Zustand: Es liegen keine Erklaerungssteuerdaten zur Validierung vor");
        return code::kInkonsistenterZustand;
    }
    return step_->run(environment, *erkl, context, result);
}

uint32_t ErklProcessingStepAdapter::countSteps(const std::string& typeName) const
{
    // Counts the adapter itself and the wrapped step, whereas a Composite leaves itself out.
    return INutzdatenProcessingStep::countSteps(typeName) + step_->countSteps(typeName);
}

uint32_t LoopNutzdaten::run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result)
{
    // A request without data and one with another data type both give null here.
    auto* liste = dynamic_cast<ZOPNutzdatenListe*>(request.getNutzdaten());
    if (liste == nullptr) {
        writeLog(4, "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor");
        return code::kInkonsistenterZustand;
    }
    ProcessingEnvironment& environment = *request.getEnvironment();
    const auto n = static_cast<uint32_t>(liste->size());
    using namespace tavik::plugin2::iface;
    std::unique_ptr<ProgressReporter> reporter;
    // Progress is optional: without a factory or a reporter the blocks are processed all the same.
    if (auto factory = getFactory<kServiceProgress>()) reporter.reset(factory(context.getHostContext()));

    uint32_t running = code::kOk;
    for (uint32_t i = 0; i < n; ++i) {
        // Three blocks give 0, 1 and 2 of 3, each before its block, then 3 of 3. The closing
        // report also follows an early stop, and an empty list gives just 0 of 0.
        if (reporter) reporter->report(kProgressNutzdaten, i, n);
        running = mergeResult(running, step_->run(environment, *liste->at(i), context, result));
        if (!isResultOk(running)) break;
    }
    if (reporter) reporter->report(kProgressNutzdaten, n, n);
    return running;
}

uint32_t LoopNutzdaten::countSteps(const std::string& typeName) const
{
    return IProcessingStep::countSteps(typeName) + step_->countSteps(typeName);
}

} // namespace tavik::zop2
