// The built-ins of RuntimeController: the area tests: presence of areas and
// their rows, gaps and order of their indices, the USB index guard.

#include "rules/run/RuntimeController.h"

#include "rules/run/RuntimeControllerWalk.h"

namespace kavronrules_48_0 {

namespace {

const char* kUsbGuardReason = "Regel wird nicht ausgewertet, da nicht alle USB Index Felder korrekt angegeben sind.";

} // namespace

// Collects the distinct second indices of stored occurrences and compares the largest with their
// number. Counting from 1, these agree only without a gap: 1, 2, 3 gives 3 and 3, hence
// VR_UNKNOWN; 1, 3 gives 3 and 2, hence VR_FALSE. A positive finding is VR_UNKNOWN here, not
// VR_TRUE.
ValidationResult& RuntimeController::lineIndicesContiguous(ValidationResult& out, const IterationState& b,
                                                           const Operanden& ops) const
{
    std::set<int32_t> lines;
    bool inaccessible = false;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool) {
        const int32_t s = fieldState(id, false);
        if (s == FieldStateRegistry::NotAccessible) {
            inaccessible = true;
            return false;
        }
        // The size test guards the access to the second index; shorter identifiers have no line to
        // contribute.
        if (s == FieldStateRegistry::Stored && id.getIndices().size() >= 2) lines.insert(id.getIndices()[1]);
        return true;
    });
    // The test for emptiness must precede rbegin(), which may not be dereferenced on an empty set.
    out = !inaccessible && !lines.empty() && *lines.rbegin() == int32_t(lines.size()) ? VR_UNKNOWN : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::firstIndicesHaveGap(ValidationResult& out, const std::string& area,
                                                         int32_t lfdNr) const
{
    out = VR_FALSE;
    // The presence test also covers the pointer from findArea, which is dereferenced below without
    // a test of its own.
    if (!registry_->isAreaPresent(area) || hasLevelMask()) return out;
    const auto* records = registry_->findArea(area);
    const auto hit = records->find(lfdNr);
    // First indices 1, 2, 4 have the largest value 4 but only 3 entries, so there is a gap.
    if (hit != records->end() && !hit->second.empty() && *hit->second.rbegin() != int32_t(hit->second.size()))
        out = VR_UNKNOWN;
    return out;
}

// Reports VR_UNKNOWN when the current line holds something while the line before it is absent for
// each operand.
ValidationResult& RuntimeController::zeilenNichtAufsteigend(ValidationResult& out, const IterationState& b,
                                                            const Operanden& ops) const
{
    if (logger_->isDebugEnabled()) logger_->logInfo("zeilenNichtAufsteigend");
    out = VR_FALSE;
    const auto& i = b.getIndices();
    if (i.size() < 3 || i[2] == 1) return out;
    ValidationResult present = VR_FALSE;
    if (anyPresent(present, b, ops) == VR_FALSE) return out;
    // For the indices 1, 2, 4 this is 1, 2, 3; deeper indices and the name are dropped.
    const IterationState previous({i[0], i[1], i[2] - 1}, "");
    // Anything other than Absent on the previous line, even an inaccessible state, settles the
    // answer as VR_FALSE.
    for (const FieldTemplate& t : ops)
        if (fieldState(BoundFieldTemplate(t, previous).firstIdentifier(), true) != FieldStateRegistry::Absent)
            return out;
    out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::usbNumbersHaveGap(ValidationResult& out, const std::string& area) const
{
    out = VR_FALSE;
    if (!registry_->isAreaPresent(area) || hasLevelMask()) return out;
    const auto& usbValues = registry_->getUsbIndexRegistry().getUsbValueMap();
    std::set<int32_t> numbers;
    // Records without a USB value are skipped and equal values collapse in the set: 1, 1, 2 has no
    // gap, 1, 3 has one.
    for (const auto& [lfdNr, firsts] : *registry_->findArea(area))
        if (const auto hit = usbValues.find(lfdNr); hit != usbValues.end()) numbers.insert(hit->second);
    if (!numbers.empty() && *numbers.rbegin() != int32_t(numbers.size())) out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::areaPresent(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                                 int32_t lfdNr) const
{
    // The empty binding and template, only read: made once, not at each of
    // the area tests that frame the run.
    static const IterationState keineBelegung({}, "");
    static const FieldTemplate keineVorlage;
    return areaPresentInRange(out, area, firstIndex, lfdNr, keineBelegung, keineVorlage);
}

// Turns the two marker values into a real occurrence index, by the binding's name or by the
// template's semantic index. Any other index, and a marker that lacks what it needs, comes back
// unchanged.
int32_t RuntimeController::resolveAreaOccurrence(const std::string& area, int32_t firstIndex, const IterationState& b,
                                                 const FieldTemplate& t) const
{
    if (firstIndex == kIndexNachName) {
        if (b.getName().empty()) return firstIndex;
        return registry_->lookupAggregate(area, b.getName());
    }
    if (firstIndex == kIndexSemantisch) {
        const SemanticIndexTemplate* semantic = t.getSemanticTemplate();
        if (!semantic || semantic->getKind() == SemanticIndexSpec::Plain) return firstIndex;
        const SemanticIndexSpec spec = semantic->resolveSpec(b);
        if (spec.isPlain()) return firstIndex;
        return registry_->lookupAggregate(area, registry_->resolveSpec(spec));
    }
    return firstIndex;
}

// A zero in firstIndex or lfdNr leaves that part open; with both zero, any occurrence of the area
// is enough.
ValidationResult& RuntimeController::areaPresentInRange(ValidationResult& out, const std::string& area,
                                                        int32_t firstIndex, int32_t lfdNr, const IterationState& b,
                                                        const FieldTemplate& t) const
{
    out = VR_FALSE;
    // One look-up serves both questions: whether the area is present at all
    // and which of its occurrences are.
    const FieldStateRegistry::AreaOccurrences* records = registry_->findArea(area);
    if (!records || records->empty()) return out;
    if (firstIndex == 0 && lfdNr == 0) {
        out = VR_TRUE;
        return out;
    }
    if (lfdNr != 0) {
        const auto hit = records->find(lfdNr);
        // The index is resolved only once the record is known to exist and an index is asked for.
        if (hit != records->end() &&
            (firstIndex == 0 || hit->second.count(resolveAreaOccurrence(area, firstIndex, b, t))))
            out = VR_TRUE;
        return out;
    }
    // No record is named, so any record holding firstIndex, compared as passed in, is enough.
    for (const auto& [nr, firsts] : *records)
        if (firsts.count(firstIndex)) {
            out = VR_TRUE;
            break;
        }
    return out;
}

// Not the plain negation of areaPresentInRange: under a level mask, or where the area's identifier
// is not accessible, the answer is VR_FALSE, since absence cannot be established there. Confirmed
// absence is VR_UNKNOWN.
ValidationResult& RuntimeController::areaAbsent(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                                int32_t lfdNr, const IterationState& b, const FieldTemplate& t) const
{
    out = VR_FALSE;
    if (hasLevelMask()) return out;
    ValidationResult present = VR_FALSE;
    if (areaPresentInRange(present, area, firstIndex, lfdNr, b, t) != VR_FALSE) return out;
    const RtInternalIdentifier id("/" + area, {resolveAreaOccurrence(area, firstIndex, b, t)}, lfdNr);
    out = isAccessible(id, true) ? VR_UNKNOWN : VR_FALSE;
    return out;
}

// True lets the rule go on. On false the rule has already been reported as not evaluated, so the
// caller only has to stop.
bool RuntimeController::checkUsbIndexFields()
{
    if (!registry_->getUsbIndexRegistry().hasInvalidUsbIndex()) return true;
    ruleNotEvaluated(kUsbGuardReason);
    return false;
}

} // namespace kavronrules_48_0
