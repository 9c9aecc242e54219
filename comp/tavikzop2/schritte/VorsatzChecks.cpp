#include "comp/tavikzop2/schritte/VorsatzChecks.h"

#include "comp/tavikzop2/schritte/RueckuebermittlungChecks.h"
#include "util/CharacterTable.h"

namespace tavik::zop2 {

bool groessenrelationGilt(int32_t relation, uint64_t laenge, uint64_t limit)
{
    // Read as "laenge relation limit": kKleinerGleich with 50 accepts 50 and refuses 51. An
    // unknown code throws, so a wrongly built check cannot pass unnoticed.
    switch (relation) {
    case kKleiner: return laenge < limit;
    case kKleinerGleich: return laenge <= limit;
    case kGleich: return laenge == limit;
    case kGroesserGleich: return laenge >= limit;
    case kGroesser: return laenge > limit;
    case kUngleich: return laenge != limit;
    default: throw std::runtime_error("Ungueltige Relation");
    }
}

const char* groessenrelationText(int32_t relation)
{
    // Must cover the same codes as groessenrelationGilt, or a relation that can be compared would
    // throw when it is put into words. The texts are literals, so the pointers stay valid.
    switch (relation) {
    case kKleiner: return "kleiner als";
    case kKleinerGleich: return "kleiner als oder gleich";
    case kGleich: return "gleich";
    case kGroesserGleich: return "groesser als oder gleich";
    case kGroesser: return "groesser als";
    case kUngleich: return "ungleich";
    default: throw std::runtime_error("Ungueltige Relation");
    }
}

uint32_t CheckSteuerungszeichen::run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext&,
                                     ProcessingResult& result)
{
    // A negative answer means that no invalid character was found. The getter is a member pointer,
    // so one class serves several fields; name_ only labels them in the log and in the message.
    if (tavik::util::findInvalidCharacter((erkl.*getter_)(), tabCrLfErlaubt_) < 0) return code::kOk;
    writeLog(4, "\"" + name_ + "\" enthaelt ungueltige Zeichen");
    result.addFehler(erkl.getNutzdatenTicket(), "name", "", "", "", {}, "", "", "formalePruefung",
                     "ZeichenNichtImZeichensatz",
                     "Das Feld '$" + name_ + "$' enthält ein oder mehrere ungültige Zeichen.");
    return code::kFehlerGemeldet;
}

CheckVorsatz::CheckVorsatz(const kavronrules_48_0::IMetaDatenartVZApp&) : steps_("Allgemeiner Vorsatz-Check")
{
    // Steps run in the order of adding: presence before content, and the consistency of the return
    // data before its key is examined.
    steps_.add(
        std::make_unique<CheckNotEmpty<ErklGetter>>("VersionsnummerDatensatz", &ZOPErklDaten::getVersion, 10421));
    steps_.add(std::make_unique<CheckErklContent<ErklGetter>>("VersionsnummerDatensatz", &ZOPErklDaten::getVersion, "2",
                                                              10432));
    // The host knows an empty Copyright by the number 6, not one of 104xx.
    steps_.add(std::make_unique<CheckNotEmpty<ErklGetter>>("Copyright", &ZOPErklDaten::getCopyright, 6));
    steps_.add(
        std::make_unique<CheckSize<ErklGetter>>("Copyright", &ZOPErklDaten::getCopyright, kKleinerGleich, 50, 10411));
    // With false, tabs and line breaks count as invalid in this text too.
    steps_.add(std::make_unique<CheckSteuerungszeichen>(&ZOPErklDaten::getCopyright, "Copyright", false));
    steps_.add(std::make_unique<CheckRueckuebermittlung>());
    steps_.add(std::make_unique<CheckSchluesselRueckuebermittlung>());
    steps_.add(std::make_unique<CheckSteuerungszeichen>(&ZOPErklDaten::getAdresseRueckuebermittlung,
                                                        "AdresseRueckuebermittlung", false));
}

uint32_t CheckVorsatz::run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                           ProcessingResult& result)
{
    auto* erkl = dynamic_cast<ZOPErklDaten*>(&daten);
    // Another kind of block answers kKeineDaten without a log line, unlike
    // ErklProcessingStepAdapter, which logs and answers kInkonsistenterZustand.
    if (erkl == nullptr) return code::kKeineDaten;
    return steps_.run(environment, *erkl, context, result);
}

uint32_t CheckVorsatz::countSteps(const std::string& typeName) const
{
    return INutzdatenProcessingStep::countSteps(typeName) + steps_.countSteps(typeName);
}

} // namespace tavik::zop2
