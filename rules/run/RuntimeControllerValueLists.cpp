// The built-ins of RuntimeController: membership of values in literal lists, in
// the values of other operands, in categories and predefined types.

#include "rules/run/RuntimeController.h"

#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/run/RuntimeControllerWalk.h"
#include "rules/value/ValidierungsModus.h"
#include "rules/verifier/FormatDefinitionVordefiniert.h"

#include <algorithm>

namespace kavronrules_48_0 {

bool RuntimeController::inLiteralList(const std::string& value, bool numeric,
                                      const std::vector<std::string>& liste) const
{
    if (!numeric) return std::find(liste.begin(), liste.end(), value) != liste.end();
    const RationalNumber n(value);
    return std::any_of(liste.begin(), liste.end(), [&](const std::string& e) { return RationalNumber(e) == n; });
}

ValidationResult& RuntimeController::anyPresentInList(ValidationResult& out, const IterationState& b,
                                                      const Operanden& ops, const std::vector<std::string>& liste) const
{
    out = VR_FALSE;
    if (liste.empty() || ops.empty()) return out;
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    walkOccurrences(b, ops, Clamped, WithoutValues{*registry_}, [&](const ResolvedOperand& id, bool f) {
        if (fieldState(id, false) == FieldStateRegistry::Stored && inLiteralList(findValue(id), numeric, liste)) {
            out = f ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::anyPresentNotInList(ValidationResult& out, const IterationState& b,
                                                         const Operanden& ops,
                                                         const std::vector<std::string>& liste) const
{
    out = VR_FALSE;
    if (ops.empty()) return out;
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            const RtInternalIdentifier id = t.resolve(b);
            if (fieldState(id, false) == FieldStateRegistry::Stored && !inLiteralList(findValue(id), numeric, liste)) {
                out = VR_TRUE;
                return out;
            }
            continue;
        }
        // Without the occurrence index: every occurrence up to the data's maxima.
        if (WithoutValues{*registry_}(t, b)) continue;
        BoundFieldTemplate bound(t, b);
        clampPlain(bound);
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            if (fieldState(id, false) == FieldStateRegistry::Stored && !inLiteralList(findValue(id), numeric, liste)) {
                out = t.getFilter() ? VR_UNKNOWN : VR_TRUE;
                return out;
            }
        }
    }
    return out;
}

// Reads every occurrence of the operands with the levels of the level mask
// lowered to the data. Lowered levels, filters and absent occurrences raise
// unsure; an inaccessible occurrence or an empty range the run may not read
// ends the walk with false, as does present(value) answering false.
template <typename Present>
bool RuntimeController::walkReadable(const IterationState& b, const Operanden& ops, bool& unsure, Present present) const
{
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        // An empty range says nothing unless the run may read the field at all.
        if (bound.getCombinationCount() <= 0 && (hasLevelMask() && bound.isRestricted(*registry_, false))) return false;
        unsure = clampPrecise(bound) || unsure;
        unsure = unsure || t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible) return false;
            if (s == FieldStateRegistry::Absent) {
                unsure = true;
                continue;
            }
            if (!present(findValue(id))) return false;
        }
    }
    return true;
}

ValidationResult& RuntimeController::allPresentInList(ValidationResult& out, const IterationState& b,
                                                      const Operanden& ops, const std::vector<std::string>& liste) const
{
    out = VR_FALSE;
    if (ops.empty()) return out;
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    bool unsure = false;
    if (!walkReadable(b, ops, unsure, [&](const std::string& value) { return inLiteralList(value, numeric, liste); }))
        return out;
    out = unsure ? VR_UNKNOWN : VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::anyPresentInListOf(ValidationResult& out, const IterationState& b,
                                                        const Operanden& a, const Operanden& others) const
{
    std::vector<std::string> liste;
    walkOccurrences(b, others, Clamped, WithoutValues{*registry_}, [&](const ResolvedOperand& id, bool) {
        if (fieldState(id, false) == FieldStateRegistry::Stored) liste.push_back(findValue(id));
        return true;
    });
    anyPresentInList(out, b, a, liste);
    const bool filtered = std::any_of(others.begin(), others.end(), [](const FieldTemplate& t) {
        return t.isRepeatable() && t.getFilter() != nullptr;
    });
    if (out == VR_TRUE && filtered) out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::anyPresentNotInListOf(ValidationResult& out, const IterationState& b,
                                                           const Operanden& a, const Operanden& others) const
{
    out = VR_FALSE;
    ValidationResult present = VR_FALSE;
    if (anyPresent(present, b, a) == VR_FALSE) return out;
    std::vector<std::string> liste;
    bool unsure = false;
    if (!walkReadable(b, others, unsure, [&](const std::string& value) {
            liste.push_back(value);
            return true;
        }))
        return out;
    anyPresentNotInList(out, b, a, liste);
    if (out == VR_TRUE && unsure) out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::allPresentInListOf(ValidationResult& out, const IterationState& b,
                                                        const Operanden& a, const Operanden& others) const
{
    out = VR_FALSE;
    std::vector<std::string> liste;
    bool unsure = false;
    if (!walkReadable(b, others, unsure, [&](const std::string& value) {
            liste.push_back(value);
            return true;
        }))
        return out;
    allPresentInList(out, b, a, liste);
    if (out == VR_TRUE && unsure) out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::validForPredefinedType(ValidationResult& out, const IterationState& b,
                                                            const FieldTemplate& t, const std::string& type) const
{
    const RtInternalIdentifier id = t.resolve(b);
    out = VR_FALSE;
    if (fieldState(id, false) != FieldStateRegistry::Stored) return out;
    const FormatDefinitionVordefiniert format(-1, -1, type);
    if (format.checkValue(findValue(id), mode_->steuernummerDaten) == 0) out = VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::invalidForPredefinedType(ValidationResult& out, const IterationState& b,
                                                              const FieldTemplate& t, const std::string& type) const
{
    const RtInternalIdentifier id = t.resolve(b);
    out = VR_FALSE;
    if (fieldState(id, false) != FieldStateRegistry::Stored) return out;
    const FormatDefinitionVordefiniert format(-1, -1, type);
    if (format.checkValue(findValue(id), mode_->steuernummerDaten) != 0) out = VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::valueInCategories(ValidationResult& out, const IterationState& b,
                                                       const Operanden& ops,
                                                       const std::vector<ZOPString>& categories) const
{
    out = VR_FALSE;
    std::vector<std::string> werte;
    for (const ZOPString& c : categories) {
        if (c.isDefaultForAbsent() || c.isInaccessible() || c.getValue().empty()) return out;
        werte.push_back(c.getValue());
    }
    const ZOPString value = getString(b, ops.at(0));
    if (value.isDefaultForAbsent() || value.isInaccessible() || value.getValue().empty()) return out;
    const auto* format = dynamic_cast<const FormatDefinitionString*>(formatOf(ops.at(0).getFeldId()));
    if (format && format->getKategorieWerte(werte).count(value.getValue())) out = VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::inList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                            const StringListe& liste) const
{
    const ZOPString s = getString(b, t);
    out = s.hasValue() && liste.count(s) ? VR_TRUE : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::notInList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                               const StringListe& liste) const
{
    const ZOPString s = getString(b, t);
    out = VR_FALSE;
    if (!s.hasValue() || liste.count(s)) return out;
    for (const auto& e : liste) {
        if (e.isInaccessible()) return out;
        if (e.isDefaultForAbsent()) {
            out = VR_UNKNOWN;
            return out;
        }
    }
    out = VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::numberInList(ValidationResult& out, const IterationState& b,
                                                  const FieldTemplate& t, const ZahlenListe& liste) const
{
    const std::string raw = getRawValue(t.resolve(b));
    out = VR_FALSE;
    if (raw.empty()) return out;
    const RationalNumber value(raw);
    for (const auto& e : liste)
        if (e.getRationalNumber() == value && !e.isInaccessible() && !e.isDefaultForAbsent()) {
            out = VR_TRUE;
            break;
        }
    return out;
}

ValidationResult& RuntimeController::numberNotInList(ValidationResult& out, const IterationState& b,
                                                     const FieldTemplate& t, const ZahlenListe& liste) const
{
    const std::string raw = getRawValue(t.resolve(b));
    out = VR_FALSE;
    if (raw.empty()) return out;
    const RationalNumber value(raw);
    bool uncertain = false;
    for (const auto& e : liste) {
        if (e.isInaccessible() || e.getRationalNumber() == value) return out;
        uncertain = uncertain || e.isDefaultForAbsent();
    }
    out = uncertain ? VR_UNKNOWN : VR_TRUE;
    return out;
}

} // namespace kavronrules_48_0
