// RuntimeController: the run context, field states and the binding of
// operands to the data. The built-ins live in RuntimeController<Family>.cpp.

#include "rules/run/RuntimeController.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/value/ValidierungsModus.h"

#include <algorithm>
#include <stdexcept>

namespace kavronrules_48_0 {

std::string getFirstPathComponent(const std::string& pfad)
{
    if (pfad.empty()) throw std::out_of_range("Leerer Pfad hat keine erste Komponente");
    const std::size_t ende = pfad.find('/', 1);
    return pfad.substr(1, ende == std::string::npos ? std::string::npos : ende - 1);
}

RuntimeController::RuntimeController(IErgebnis* result, FieldStateRegistry* registry, ValidationLogger* logger,
                                     ValidierungsModus* mode, IMetaDataValidierung* metadata)
    : meta_(metadata), result_(result), logger_(logger), mode_(mode), registry_(registry), runMoment_(mode->zeitpunkt),
      metaIntern_(dynamic_cast<const MetaDataValidierungIntern*>(metadata))
{
}

void RuntimeController::prepareLevelMask()
{
    const auto& relevant = registry_->getRelevantSet();
    std::size_t width = 2;
    for (const auto& id : relevant) {
        const std::size_t n = id.getIndices().size();
        width = std::max(width, meta_->istUniqueName(id.getFeldId()) ? n : n + 1);
    }
    std::vector<bool> mask(width + 1, true);
    for (const auto& id : relevant) {
        const std::string& f = id.getFeldId();
        const bool unique = meta_->istUniqueName(f);
        const auto& indices = id.getIndices();
        const std::size_t n = unique ? (indices.empty() ? 0 : indices.size() - 1) : indices.size();
        const std::vector<long>* maxima = unique ? &meta_->getMaxIndicesOfField(f) : nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            const long maxIndex = maxima && i < maxima->size() ? (*maxima)[i] : 1;
            if (mask[i + 1] && maxIndex >= 2 && indices[i] != 0) mask[i + 1] = false;
        }
        if (unique && meta_->getMaxZeile(f) >= 2 && !indices.empty() && indices.back() != 0) mask.back() = false;
        if (id.getLfdNr() != 0 && meta_->getMaxUSB(f) != kKeinVorkommen) mask[0] = false;
    }
    levelMask_ = LevelMask(std::move(mask));
    registry_->setPartialRun();
}

int32_t RuntimeController::getMaxZeile() const { return registry_->getMaxZeile(); }
int32_t RuntimeController::getMaxLfdNr() const { return registry_->getMaxIndex(0); }

ValidatorException RuntimeController::makeValidatorException(const std::string& text) const
{
    return ValidatorException(meta_->getAnwendung(), meta_->getAppVersion(), meta_->getDatenart(), text);
}

bool RuntimeController::strictAbsence() const
{
    if (notA12DV_ < 0) notA12DV_ = meta_->isNotA12DV() ? 1 : 0;
    return notA12DV_ == 0;
}

bool RuntimeController::isAccessible(const RtInternalIdentifier& id, bool absenceMode) const
{
    return isAccessibleInRun(*registry_, id, strictInRun(absenceMode));
}

int32_t RuntimeController::fieldState(const RtInternalIdentifier& id, bool absenceMode) const
{
    return registry_->fieldStateInRun(id, strictInRun(absenceMode));
}

int32_t RuntimeController::fieldState(const ResolvedOperand& o, bool absenceMode) const
{
    if (!o.isKeyed()) return fieldState(o.identifier(), absenceMode);
    return registry_->fieldStateInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(absenceMode));
}

bool RuntimeController::accessible(const ResolvedOperand& o) const
{
    if (!o.isKeyed()) return isAccessible(o.identifier(), false);
    return registry_->accessibleInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(false));
}

const std::string& RuntimeController::findValue(const ResolvedOperand& o) const
{
    if (!o.isKeyed()) return registry_->findValue(o.identifier());
    return registry_->findValue(o.key(), o.lfdNr(), o.indices());
}

const std::string& RuntimeController::findValue(const RtInternalIdentifier& id) const
{
    return registry_->findValue(id);
}

const IFormatDefinition* RuntimeController::formatOf(const std::string& fieldId) const
{
    return meta_->getFormatDefinition(fieldId);
}

const IFormatDefinition* RuntimeController::formatOf(const FieldTemplate& t) const
{
    if (!t.hasFeldId()) return formatOf(t.getFeldId());
    const std::size_t key = t.getKey();
    // The runtime's own view keeps the answer per key across checks, so a
    // check need not look the name up again, nor keep a table of its own.
    if (metaIntern_ != nullptr) return metaIntern_->getFormatDefinitionNachNummer(uint32_t(key), t.getFeldId());
    // Keys come in no order: grown by halves and more, the table is not
    // copied at each new highest key.
    if (key >= formats_.size()) formats_.resize(std::max(key + 1, formats_.size() + formats_.size() / 2 + 256));
    if (!formats_[key]) formats_[key] = formatOf(t.getFeldId());
    return *formats_[key];
}

bool RuntimeController::clampPlain(BoundFieldTemplate& bound) const
{
    bool changed = false;
    const std::size_t n = bound.getLevelCount();
    if (n == 0) return false;
    // A single occurrence is never clamped (clampLevel leaves a level whose
    // bounds are equal): the area's count is looked up only for the others.
    if (bound.getContext().getLower(0) != bound.getContext().getUpper(0)) {
        const std::string& pfad = registry_->pathOfField(bound.getFeldId());
        const int32_t occurrences = !pfad.empty() && pfad[0] == '/'
                                        ? registry_->getMaxOccurrencesOfArea(registry_->areaOfField(bound.getFeldId()))
                                        : registry_->getMaxOccurrencesOfArea(getFirstPathComponent(pfad));
        changed = bound.clampLevel(0, occurrences) || changed;
    }
    const std::size_t end = bound.hasLineLevel() ? n - 1 : n;
    for (std::size_t i = 1; i < end; ++i) changed = bound.clampLevel(i, registry_->getMaxIndex(int32_t(i))) || changed;
    if (bound.hasLineLevel()) changed = bound.clampLineLevel(*registry_) || changed;
    return changed;
}

bool RuntimeController::lineRun(const FieldTemplate& t, const IterationState& b, bool clamp, LineRun& out) const
{
    // A run over chosen fields masks levels; a filter, the outer binding or
    // a level a bound operand would not bind plainly take the general path.
    if (hasLevelMask() || !t.isRepeatable() || !t.isKeyedPlain() || t.getFilter() || t.useOuterBinding() ||
        !t.hasLineLevel())
        return false;
    const std::vector<IndexRange>& levels = t.getLevels();
    const std::size_t n = levels.size();
    if (n == 0 || n > FieldTemplate::Resolution::kMaxLevels) return false;
    // A level of the binding is its index there (a binding too short raises
    // in the general path); every other level must be one value.
    const IndexList& indices = b.getIndices();
    const auto einWert = [&](const IndexRange& level, std::size_t position, int32_t& v) {
        if (level.lo == kCurrentLevel) {
            if (position >= indices.size()) return false;
            v = indices[position];
        } else {
            if (level.lo != level.hi) return false;
            v = level.lo;
        }
        return v > kIndexSemantisch;
    };
    if (!einWert(t.getFirstLevel(), 0, out.first.lfdNr)) return false;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (!einWert(levels[i], i + 1, out.first.indices[i])) return false;
    const IndexRange& line = levels[n - 1];
    if (line.lo < 0 || line.lo >= line.hi) return false;
    out.first.count = n;
    out.first.indices[n - 1] = line.lo;
    out.lo = line.lo;
    out.hi = line.hi;
    // As clampLevel of the line level to the highest line.
    if (clamp) {
        const int32_t highest = registry_->getMaxZeile();
        if (highest < out.hi) out.hi = std::max(highest, out.lo);
    }
    return true;
}

bool RuntimeController::clampPrecise(BoundFieldTemplate& bound) const
{
    return bound.clampToData(*registry_, levelMask_, 0);
}

} // namespace kavronrules_48_0
