/*
 * Evaluates the conditions and values that validation rules are made of against the field values
 * in the registry. An operand is bound to the rule's current iteration, its ranges are lowered to
 * what the data holds, and its occurrences are visited one by one, each being stored, absent or
 * not accessible. A condition answers VR_TRUE where it holds, VR_UNKNOWN where it holds with a
 * doubt left by absent values or filters, and VR_FALSE otherwise, unreadable data included.
 * Numbers and dates carry the same doubts as flags. A partial run needs prepareLevelMask before
 * its rules, since the mask makes several methods withhold their answer.
 */
#include "rules/RuntimeController.h"

#include "rules/DatumBereich.h"
#include "rules/FieldStateRegistry.h"
#include "rules/FormatDefinitionDatum.h"
#include "rules/FormatDefinitionString.h"
#include "rules/FormatDefinitionVordefiniert.h"
#include "rules/IMetaDataValidierung.h"
#include "rules/Pattern.h"
#include "rules/RuntimeUtils.h"
#include "rules/TeilbekanntesDatum.h"
#include "rules/ValidierungsModus.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace bpt = boost::posix_time;

namespace {

// How far walkOccurrences lowers the ranges of an operand. Full leaves them as bound, which
// allPresent and anyAbsent need because a lowered range would hide the gaps they look for. Clamped
// cuts them to the data's maxima and follows the occurrence index, enough for conditions that look
// only for stored values. Precise cuts them by way of the level mask.
enum Walk { Full = 0, Clamped = 1, Precise = 2 };

std::string codeText(int32_t code)
{
    std::ostringstream out;
    out << code;
    return out.str();
}

const char* kUsbGuardReason = "Regel wird nicht ausgewertet, da nicht alle USB Index Felder korrekt angegeben sind.";

} // namespace

// Or in three values: VR_TRUE beats VR_UNKNOWN, which beats VR_FALSE. So VR_UNKNOWN or VR_FALSE is
// VR_UNKNOWN, and where b is VR_FALSE the answer is a as it stands.
ValidationResult combineOr(ValidationResult a, ValidationResult b)
{
    switch (b) {
    case VR_TRUE: return VR_TRUE;
    case VR_UNKNOWN: return a == VR_TRUE ? VR_TRUE : VR_UNKNOWN;
    case VR_FALSE: return a;
    default: throw std::invalid_argument("Invalid validation result type.");
    }
}

// And in three values, the mirror of combineOr: VR_FALSE beats VR_UNKNOWN, which beats VR_TRUE.
// VR_TRUE and VR_UNKNOWN thus give VR_UNKNOWN.
ValidationResult combineAnd(ValidationResult a, ValidationResult b)
{
    switch (b) {
    case VR_TRUE: return a;
    case VR_UNKNOWN: return a == VR_FALSE ? VR_FALSE : VR_UNKNOWN;
    case VR_FALSE: return VR_FALSE;
    default: throw std::invalid_argument("Invalid validation result type.");
    }
}

// The path has to begin with a slash, which is skipped without a look. In "/E10/Name" the next
// slash is at 4, so 3 characters from 1 on are taken: "E10". Without a second slash the whole rest
// is the component.
std::string getFirstPathComponent(const std::string& pfad)
{
    if (pfad.empty())
        throw std::out_of_range("Leerer Pfad hat keine erste Komponente");
    const std::size_t ende = pfad.find('/', 1);
    return pfad.substr(1, ende == std::string::npos ? std::string::npos : ende - 1);
}

// ------------------------------------------------------------ comparisons

ValidationResult compareNumbersImpl(int32_t code, const ZOPRationalNumber& a, const ZOPRationalNumber& b)
{
    // Without two usable numbers no comparison holds, "unequal" included, so code 1 is not simply
    // the opposite of code 3.
    if (a.isInvalid() || b.isInvalid() || a.isInaccessible() || b.isInaccessible())
        return VR_FALSE;
    const RationalNumber& x = a.getRationalNumber();
    const RationalNumber& y = b.getRationalNumber();
    bool holds = false;
    bool unknown = false;
    const bool aL = a.mayBeLarger(), aS = a.mayBeSmaller(), bL = b.mayBeLarger(), bS = b.mayBeSmaller();
    // Two different numbers are in doubt only where they may still move towards each other: for 3
    // and 5 if the 3 may be larger or the 5 smaller, for 7 and 5 if the 7 may be smaller or the 5
    // larger. For equal numbers the answer does not matter, as the codes that use it do not hold
    // then.
    const auto ungleichUnsicher = [&] { return x < y ? (aL || bS) : (aS || bL); };
    switch (code) {
    // Each code is paired with the flags that could overturn it. 7 > 5 is in doubt if the 7 may be
    // smaller or the 5 larger; a 7 that can only grow leaves it certain.
    case 0: holds = x > y; unknown = aS || bL; break;
    case 4: holds = x >= y; unknown = aS || bL; break;
    case 2: holds = x < y; unknown = aL || bS; break;
    case 5: holds = x <= y; unknown = aL || bS; break;
    case 3: holds = x == y; unknown = aS || bS || aL || bL; break;
    case 1: holds = x != y; unknown = ungleichUnsicher(); break;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Codes 8 to 11 ask whether the numbers lie further apart than 10, 5, 2 or 1. For code 9
        // the limit is 5: 100 and 106 hold, while 100 and 105 do not, as the difference must
        // exceed the limit.
        static const int32_t grenzen[] = {10, 5, 2, 1};
        holds = (x - y).abs() > RationalNumber(grenzen[code - 8]);
        unknown = ungleichUnsicher();
        break;
    }
    default:
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + codeText(code) + ">");
    }
    // The doubt counts in one direction only: a comparison that does not hold is VR_FALSE, even if
    // larger or smaller numbers could make it hold.
    if (!holds)
        return VR_FALSE;
    return unknown ? VR_UNKNOWN : VR_TRUE;
}

// Uses the operator codes 0 to 5 of compareNumbersImpl; the tolerance codes throw. A missing date
// makes each of them false, so "unequal" does not hold between a date and nothing.
bool compareDates(int32_t code, const bpt::ptime& a, const bpt::ptime& b)
{
    if (a.is_not_a_date_time() || b.is_not_a_date_time())
        return false;
    switch (code) {
    case 0: return a > b;
    case 1: return a != b;
    case 2: return a < b;
    case 3: return a == b;
    case 4: return a >= b;
    case 5: return a <= b;
    default:
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" +
                                 codeText(code) + ">\n");
    }
}

// An empty text counts as no value, and neither "equal" nor "unequal" holds for it. Texts have no
// order here: codes other than 1 and 3 throw, but only once both texts are there.
bool compareStrings(int32_t code, const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    switch (code) {
    case 1: return a != b;
    case 3: return a == b;
    case 0:
    case 2:
    case 4:
    case 5:
        throw std::runtime_error(
            "Fehlerhafte Codeerzeugung: Bei Strings sind nur die Vergleichsoperatoren '==' und '!=' erlaubt.");
    case 8:
    case 9:
    case 10:
    case 11:
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Aufruf eines ToleranzVergleichs mit Stringparametern");
    default:
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + codeText(code) + ">\n");
    }
}

// ----------------------------------------------------- RuntimeController

RuntimeController::RuntimeController(IErgebnis* result, FieldStateRegistry* registry, ValidationLogger* logger,
                                     ValidierungsModus* mode, IMetaDataValidierung* metadata)
    : meta_(metadata), result_(result), logger_(logger), mode_(mode), registry_(registry),
      runMoment_(mode->zeitpunkt)
{
}

// Builds the level mask of a partial run from the relevant identifiers. Slot 0 stands for the
// running number, slot i + 1 for index i and the last slot for the line. Each slot starts as true
// and turns false once an identifier names one certain occurrence, an index other than 0, on a
// level where its field can repeat.
void RuntimeController::prepareLevelMask()
{
    const auto& relevant = registry_->getRelevantSet();
    std::size_t width = 2;
    for (const auto& id : relevant) {
        const std::size_t n = id.getIndices().size();
        // The last index of a unique name is its line and goes to the last slot; the indices of
        // other fields are all levels and need one slot more, so that the last one stays free. A
        // field of each kind with 3 indices gives the widths 3 and 4, thus a mask of 5 slots.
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
            // A level without a known maximum counts as one that does not repeat. As maxima is
            // null for fields without a unique name, these never clear a level's slot. With a
            // maximum of 5 the index 2 clears it, the index 0 does not.
            const long maxIndex = maxima && i < maxima->size() ? (*maxima)[i] : 1;
            if (mask[i + 1] && maxIndex >= 2 && indices[i] != 0)
                mask[i + 1] = false;
        }
        if (unique && meta_->getMaxZeile(f) >= 2 && !indices.empty() && indices.back() != 0)
            mask.back() = false;
        if (id.getLfdNr() != 0 && meta_->getMaxUSB(f) != kKeinVorkommen)
            mask[0] = false;
    }
    // The mask here and the registry's own state change together; methods of this class ask for
    // the one, access checks are handed the other.
    levelMask_ = LevelMask(std::move(mask));
    registry_->setPartialRun();
}

int32_t RuntimeController::getMaxZeile() const { return registry_->getMaxZeile(); }
// Maximum 0 of the registry is that of the running numbers; this is why clampPlain takes a field's
// first level from getMaxOccurrences and asks getMaxIndex only from 1 on.
int32_t RuntimeController::getMaxLfdNr() const { return registry_->getMaxIndex(0); }

// Only starts the clock. The caller keeps the moment and hands it to endRule, where the name and
// index are used.
ValidationLogger::Zeitpunkt RuntimeController::beginRule(const std::string&, int32_t) const
{
    return logger_->startStoppuhr();
}

void RuntimeController::endRule(const std::string& name, int32_t index, const ValidationLogger::Zeitpunkt& start) const
{
    logger_->logRegelZeit(name, index, start);
}

ValidatorException RuntimeController::makeValidatorException(const std::string& text) const
{
    return ValidatorException(meta_->getAnwendung(), meta_->getAppVersion(), meta_->getDatenart(), text);
}

// absenceMode is for callers that conclude something from a missing value. It is dropped where the
// metadata answers isNotA12DV, so there both kinds of question get the same answer.
bool RuntimeController::isAccessible(const RtInternalIdentifier& id, bool absenceMode) const
{
    return isAccessibleInRun(*registry_, id, absenceMode && !meta_->isNotA12DV());
}

// Access is asked before the value, so a value the run may not read shows as NotAccessible and
// never as Stored. allAbsent and anyAbsent pass absenceMode, because for them the missing value is
// the finding.
int32_t RuntimeController::fieldState(const RtInternalIdentifier& id, bool absenceMode) const
{
    if (!isAccessible(id, absenceMode))
        return FieldStateRegistry::NotAccessible;
    return registry_->hasValue(id) ? FieldStateRegistry::Stored : FieldStateRegistry::Absent;
}

const IFormatDefinition* RuntimeController::formatOf(const std::string& feldId) const
{
    return meta_->getFormatDefinition(feldId);
}

// Lowers the ranges to the highest occurrences in the data and tells whether one was cut. The
// first level takes its limit from the field's area, the line level from clampLineLevel and those
// between from the registry. With three levels, the last being the line, end is 2 and the loop
// handles level 1 alone.
bool RuntimeController::clampPlain(BoundFieldTemplate& bound) const
{
    bool changed = false;
    const std::size_t n = bound.getLevelCount();
    // Also keeps n - 1 below from wrapping round.
    if (n == 0)
        return false;
    const std::string area = getFirstPathComponent(meta_->getPfadName(bound.getFeldId()));
    // The call stands before the "or" in each of these lines; behind it, a range would no longer
    // be lowered once an earlier one had changed.
    changed = bound.clampLevel(0, registry_->getMaxOccurrences({area})) || changed;
    const std::size_t end = bound.hasLineLevel() ? n - 1 : n;
    for (std::size_t i = 1; i < end; ++i)
        changed = bound.clampLevel(i, registry_->getMaxIndex(int32_t(i))) || changed;
    if (bound.hasLineLevel())
        changed = bound.clampLineLevel(*registry_) || changed;
    return changed;
}

// Lowers by way of the level mask. Callers that take note of the answer read true as "values may
// be missing", since a range was cut.
bool RuntimeController::clampPrecise(BoundFieldTemplate& bound) const
{
    return bound.clampToData(*registry_, levelMask_, 0);
}

// Visits the occurrences of the operands in list order; a plain operand is
// its one resolved identifier. visit(id, filtered) answers whether to go on.
template <typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Visit visit) const
{
    for (const FieldTemplate& t : ops) {
        // A plain operand is passed on as unfiltered. A visitor that answers false ends the walk
        // over all operands, not just over this one.
        if (!t.isRepeatable()) {
            if (!visit(t.resolve(b), false))
                return;
            continue;
        }
        BoundFieldTemplate bound(t, b);
        if (mode == Clamped) {
            // The ranges are cut first and then narrowed to the occurrences the index knows.
            clampPlain(bound);
            bound.useOccurrenceIndex(*registry_);
        } else if (mode == Precise) {
            clampPrecise(bound);
        }
        const bool filtered = t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();)
            if (!visit(it.next(), filtered))
                return;
    }
}

// ---- presence

ValidationResult& RuntimeController::allPresent(ValidationResult& out, const IterationState& b,
                                                const Operanden& ops) const
{
    // One occurrence that is absent or not accessible settles it as VR_FALSE, so the full ranges
    // must be walked. If all are stored, a filter on one of them leaves VR_UNKNOWN. Where there is
    // no occurrence to visit, the answer is VR_TRUE.
    bool filtered = false;
    bool decided = false;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool f) {
        filtered = filtered || f;
        if (fieldState(id, false) != FieldStateRegistry::Stored) {
            decided = true;
            return false;
        }
        return true;
    });
    out = decided ? VR_FALSE : (filtered ? VR_UNKNOWN : VR_TRUE);
    return out;
}

// The first stored occurrence decides, and a filtered one gives VR_UNKNOWN. The order of the
// operands therefore counts: a filtered hit ends the walk even if a plain operand after it is
// stored as well.
ValidationResult& RuntimeController::anyPresent(ValidationResult& out, const IterationState& b,
                                                const Operanden& ops) const
{
    out = VR_FALSE;
    walkOccurrences(b, ops, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) == FieldStateRegistry::Stored) {
            out = f ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

// The best answer is VR_UNKNOWN, never VR_TRUE, so callers have to compare with VR_FALSE, as
// notExactlyOnePresent does. An occurrence the run may not read speaks against absence just as a
// stored one does.
ValidationResult& RuntimeController::allAbsent(ValidationResult& out, const IterationState& b,
                                               const Operanden& ops) const
{
    out = VR_UNKNOWN;
    walkOccurrences(b, ops, Precise, [&](const RtInternalIdentifier& id, bool) {
        if (fieldState(id, true) != FieldStateRegistry::Absent) {
            out = VR_FALSE;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::anyAbsent(ValidationResult& out, const IterationState& b,
                                               const Operanden& ops) const
{
    out = VR_FALSE;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool) {
        if (fieldState(id, true) == FieldStateRegistry::Absent) {
            out = VR_UNKNOWN;
            return false;
        }
        return true;
    });
    return out;
}

// Looks for one stored and one absent occurrence among those the run may read. first keeps the
// state of the first readable one, with -1 meaning none yet; the first that differs from it ends
// the walk with VR_UNKNOWN.
ValidationResult& RuntimeController::presenceDiffers(ValidationResult& out, const IterationState& b,
                                                     const Operanden& ops) const
{
    out = VR_FALSE;
    int32_t first = -1;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool) {
        int32_t s = fieldState(id, false);
        // An absent occurrence is asked about again in absence mode, which can turn it into
        // NotAccessible. It is then passed over instead of counting as absent.
        if (s == FieldStateRegistry::Absent)
            s = fieldState(id, true);
        if (s == FieldStateRegistry::NotAccessible)
            return true;
        if (first < 0) {
            first = s;
        } else if (s != first) {
            out = VR_UNKNOWN;
            return false;
        }
        return true;
    });
    return out;
}

// Stops at the second stored occurrence, so more than two cost nothing extra. One filtered
// occurrence among the two is enough for VR_UNKNOWN.
ValidationResult& RuntimeController::severalPresent(ValidationResult& out, const IterationState& b,
                                                    const Operanden& ops) const
{
    out = VR_FALSE;
    int present = 0;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored)
            return true;
        filtered = filtered || f;
        if (++present == 2) {
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

// Compares each stored value with those before it, so a pair is met when its second value comes,
// and the first pair ends the walk.
ValidationResult& RuntimeController::duplicateValues(ValidationResult& out, const IterationState& b,
                                                     const Operanden& ops) const
{
    out = VR_FALSE;
    if (ops.empty())
        return out;
    // The format of the first operand decides for all of them, so the operands of one call have to
    // be of one kind. Numbers are compared by value, so that two spellings of one number count as
    // the same.
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    std::vector<std::string> texts;
    std::vector<RationalNumber> numbers;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored)
            return true;
        // Raised by each filtered value on the way, not only by the two that match: a filtered
        // value read earlier also turns a match into VR_UNKNOWN.
        filtered = filtered || f;
        const std::string& value = registry_->findValue(id);
        bool seen = false;
        if (numeric) {
            const RationalNumber n(value);
            seen = std::any_of(numbers.begin(), numbers.end(), [&](const RationalNumber& x) { return x == n; });
            numbers.push_back(n);
        } else {
            seen = std::find(texts.begin(), texts.end(), value) != texts.end();
            texts.push_back(value);
        }
        if (seen) {
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

// Collects the second index of the stored occurrences. One occurrence the run may not read spoils
// the answer, since it could be the missing line or fill a gap.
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
        if (s == FieldStateRegistry::Stored && id.getIndices().size() >= 2)
            lines.insert(id.getIndices()[1]);
        return true;
    });
    // Different numbers from 1 on have no gap exactly when the highest equals their count: {1, 2,
    // 3} ends at 3 and has 3 members, {1, 3} ends at 3 and has 2. No line at all is VR_FALSE, and
    // VR_UNKNOWN is the best answer.
    out = !inaccessible && !lines.empty() && *lines.rbegin() == int32_t(lines.size()) ? VR_UNKNOWN : VR_FALSE;
    return out;
}

// The count of lineIndicesContiguous turned round, for the first indices stored under one running
// number: {1, 3} gives VR_UNKNOWN, {1, 2} gives VR_FALSE. A run with a level mask gets VR_FALSE
// whatever the data, as does an area that is not there.
ValidationResult& RuntimeController::firstIndicesHaveGap(ValidationResult& out, const std::string& area,
                                                         int32_t lfdNr) const
{
    out = VR_FALSE;
    if (!registry_->isAreaPresent(area) || hasLevelMask())
        return out;
    const auto* records = registry_->findArea(area);
    const auto hit = records->find(lfdNr);
    if (hit != records->end() && !hit->second.empty() && *hit->second.rbegin() != int32_t(hit->second.size()))
        out = VR_UNKNOWN;
    return out;
}

ValidationResult& RuntimeController::zeilenNichtAufsteigend(ValidationResult& out, const IterationState& b,
                                                            const Operanden& ops) const
{
    if (logger_->isDebugEnabled())
        logger_->logInfo("zeilenNichtAufsteigend");
    out = VR_FALSE;
    const auto& i = b.getIndices();
    if (i.size() < 3 || i[2] == 1)
        return out;
    ValidationResult present = VR_FALSE;
    if (anyPresent(present, b, ops) == VR_FALSE)
        return out;
    // The same place one line up. The first operand found stored or not accessible there ends the
    // search with VR_FALSE, so the line above must be absent for all operands.
    const IterationState previous({i[0], i[1], i[2] - 1}, "");
    for (const FieldTemplate& t : ops)
        if (fieldState(BoundFieldTemplate(t, previous).firstIdentifier(), true) != FieldStateRegistry::Absent)
            return out;
    out = VR_UNKNOWN;
    return out;
}

// Gathers the USB numbers of the area's running numbers and compares the highest with their count.
// Running numbers 1, 2 and 3 with the USB numbers 1, 1 and 3 give the set {1, 3}: the highest is
// 3, the count 2, so there is a gap. A running number without an entry in the map is passed over.
ValidationResult& RuntimeController::usbNumbersHaveGap(ValidationResult& out, const std::string& area) const
{
    out = VR_FALSE;
    if (!registry_->isAreaPresent(area) || hasLevelMask())
        return out;
    const auto& usbValues = registry_->getUsbIndexRegistry().getUsbValueMap();
    std::set<int32_t> numbers;
    for (const auto& [lfdNr, firsts] : *registry_->findArea(area))
        if (const auto hit = usbValues.find(lfdNr); hit != usbValues.end())
            numbers.insert(hit->second);
    if (!numbers.empty() && *numbers.rbegin() != int32_t(numbers.size()))
        out = VR_UNKNOWN;
    return out;
}

// With numeric set both sides are turned into numbers, so value and list entries must then be
// texts that RationalNumber can read, and different spellings of one number match.
bool RuntimeController::inLiteralList(const std::string& value, bool numeric, const std::vector<std::string>& liste) const
{
    if (!numeric)
        return std::find(liste.begin(), liste.end(), value) != liste.end();
    const RationalNumber n(value);
    return std::any_of(liste.begin(), liste.end(), [&](const std::string& e) { return RationalNumber(e) == n; });
}

ValidationResult& RuntimeController::anyPresentInList(ValidationResult& out, const IterationState& b,
                                                      const Operanden& ops, const std::vector<std::string>& liste) const
{
    out = VR_FALSE;
    if (liste.empty() || ops.empty())
        return out;
    // One format for the whole call: that of the first operand decides whether all values are
    // compared as numbers or as texts.
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    walkOccurrences(b, ops, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) == FieldStateRegistry::Stored && inLiteralList(registry_->findValue(id), numeric, liste)) {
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
    // An empty list is no reason to stop here, unlike in anyPresentInList: each stored value lies
    // outside it.
    if (ops.empty())
        return out;
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            const RtInternalIdentifier id = t.resolve(b);
            if (fieldState(id, false) == FieldStateRegistry::Stored &&
                !inLiteralList(registry_->findValue(id), numeric, liste)) {
                out = VR_TRUE;
                return out;
            }
            continue;
        }
        // Without the occurrence index: every occurrence up to the data's maxima.
        BoundFieldTemplate bound(t, b);
        clampPlain(bound);
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            if (fieldState(id, false) == FieldStateRegistry::Stored &&
                !inLiteralList(registry_->findValue(id), numeric, liste)) {
                // As in the other walks the first hit decides, so a filtered one gives VR_UNKNOWN
                // without a look at the operands after it.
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
bool RuntimeController::walkReadable(const IterationState& b, const Operanden& ops, bool& unsure,
                                     Present present) const
{
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        // An empty range says nothing unless the run may read the field at all.
        if (bound.getCombinationCount() <= 0 && (hasLevelMask() && bound.isRestricted(*registry_, false)))
            return false;
        // The lowering stands before the "or" so that it happens even if unsure is already set;
        // the other way round, later operands would be walked over their uncut ranges.
        unsure = clampPrecise(bound) || unsure;
        unsure = unsure || t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible)
                return false;
            if (s == FieldStateRegistry::Absent) {
                unsure = true;
                continue;
            }
            if (!present(registry_->findValue(id)))
                return false;
        }
    }
    return true;
}

// A stored value outside the list or an occurrence that may not be read gives VR_FALSE; an absent
// one only leaves a doubt. With the list {A, B}, lines holding A and B give VR_TRUE, and a third,
// empty line within the walked range makes it VR_UNKNOWN.
ValidationResult& RuntimeController::allPresentInList(ValidationResult& out, const IterationState& b,
                                                      const Operanden& ops, const std::vector<std::string>& liste) const
{
    out = VR_FALSE;
    if (ops.empty())
        return out;
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    bool unsure = false;
    if (!walkReadable(b, ops, unsure,
                      [&](const std::string& value) { return inLiteralList(value, numeric, liste); }))
        return out;
    out = unsure ? VR_UNKNOWN : VR_TRUE;
    return out;
}

// Turns the stored values of the others into a literal list and leaves the search to
// anyPresentInList. Values the run may not read are simply left out: they could only add matches,
// never undo one that was found.
ValidationResult& RuntimeController::anyPresentInListOf(ValidationResult& out, const IterationState& b,
                                                        const Operanden& a, const Operanden& others) const
{
    std::vector<std::string> liste;
    walkOccurrences(b, others, Clamped, [&](const RtInternalIdentifier& id, bool) {
        if (fieldState(id, false) == FieldStateRegistry::Stored)
            liste.push_back(registry_->findValue(id));
        return true;
    });
    anyPresentInList(out, b, a, liste);
    const bool filtered = std::any_of(others.begin(), others.end(), [](const FieldTemplate& t) {
        return t.isRepeatable() && t.getFilter() != nullptr;
    });
    // The filter is looked at for the others as a whole, so the doubt is raised even where the
    // match came from an operand without a filter.
    if (out == VR_TRUE && filtered)
        out = VR_UNKNOWN;
    return out;
}

// First makes sure that a has a value at all, and only then reads the others.
ValidationResult& RuntimeController::anyPresentNotInListOf(ValidationResult& out, const IterationState& b,
                                                           const Operanden& a, const Operanden& others) const
{
    out = VR_FALSE;
    ValidationResult present = VR_FALSE;
    if (anyPresent(present, b, a) == VR_FALSE)
        return out;
    std::vector<std::string> liste;
    bool unsure = false;
    // Here the list has to be complete, as a value missing from it would make another one look
    // foreign. walkReadable therefore replaces the walk used in anyPresentInListOf: it gives up at
    // the first occurrence that may not be read.
    if (!walkReadable(b, others, unsure, [&](const std::string& value) {
            liste.push_back(value);
            return true;
        }))
        return out;
    anyPresentNotInList(out, b, a, liste);
    // An absent or filtered occurrence among the others might still hold the very value that was
    // not found.
    if (out == VR_TRUE && unsure)
        out = VR_UNKNOWN;
    return out;
}

// The doubt can come from both sides: allPresentInList answers VR_UNKNOWN for absent values of a,
// and unsure adds that of the others. If the others hold no value, the list is empty and a stored
// value of a gives VR_FALSE.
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
    if (out == VR_TRUE && unsure)
        out = VR_UNKNOWN;
    return out;
}

namespace {

// What one operand adds to the key of a repetition. Absent operands have an entry too, so that the
// same position means the same operand in each key. number counts only where present and numeric
// are both set and is 0 otherwise.
struct KeyEntry {
    bool present;
    bool numeric;
    RationalNumber number;
    std::string text;
};

// TRUE, UNKNOWN (equal where present, some entries absent in both) or FALSE.
ValidationResult compareKeys(const std::vector<KeyEntry>& a, const std::vector<KeyEntry>& b)
{
    if (a.size() != b.size())
        return VR_FALSE;
    bool someAbsent = false, somePresent = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A value on one side only makes the keys different: (A, absent) and (A, B) are VR_FALSE,
        // while (A, absent) twice is VR_UNKNOWN.
        if (a[i].present != b[i].present)
            return VR_FALSE;
        if (!a[i].present) {
            someAbsent = true;
            continue;
        }
        somePresent = true;
        const bool equal = a[i].numeric ? a[i].number == b[i].number : a[i].text == b[i].text;
        if (!equal)
            return VR_FALSE;
    }
    // Two keys without a single value are not taken for duplicates of each other.
    if (!somePresent)
        return VR_FALSE;
    return someAbsent ? VR_UNKNOWN : VR_TRUE;
}

} // namespace

// The first call compares all repetitions with one another and fills the cache with those that
// clash; later calls only look up their own indices. Levels that are not listed keep the values
// they had in the first call, so one cache serves only iterations that agree in them, with the
// same operands.
ValidationResult& RuntimeController::repetitionNotUnique(ValidationResult& out, const IterationState& b,
                                                         const Operanden& ops, const std::vector<int32_t>& levels,
                                                         RepetitionNotUniqueErrorCache& cache,
                                                         bool useOccurrenceIndex) const
{
    if (!cache.isFilled()) {
        std::vector<int32_t> lower = b.getIndices();
        std::vector<int32_t> upper = b.getIndices();
        // Opens the listed levels from 1 to the data's maximum. With the indices {1, 2, 4}, level
        // 2 listed and 9 as the highest line, {1, 2, 1} to {1, 2, 9} are walked; the last index is
        // the line and has a maximum of its own. Levels outside the indices are passed over.
        for (int32_t level : levels) {
            if (level < 0 || std::size_t(level) >= lower.size())
                continue;
            lower[std::size_t(level)] = 1;
            upper[std::size_t(level)] = std::size_t(level) + 1 == lower.size() ? registry_->getMaxZeile()
                                                                                : registry_->getMaxIndex(level);
        }
        RuleIterationContext context(lower, upper, useOccurrenceIndex ? &registry_->getOccurrenceIndex() : nullptr, -1);
        std::vector<std::pair<std::vector<int32_t>, std::vector<KeyEntry>>> keys;
        for (TemplateIterator it = context.iterator(); it.hasNext();) {
            const IterationState s = it.next();
            std::vector<KeyEntry> key;
            bool usable = false;
            for (const FieldTemplate& t : ops) {
                const RtInternalIdentifier id = t.resolve(s);
                const int32_t state = fieldState(id, false);
                // One operand that may not be read takes the whole repetition out of the
                // comparison, even if others before it were stored. An absent operand only leaves
                // an entry without a value.
                if (state == FieldStateRegistry::NotAccessible) {
                    usable = false;
                    key.clear();
                    break;
                }
                const bool numeric = isNumberFormat(meta_->getUniqueName(id.getFeldId()), *meta_);
                if (state == FieldStateRegistry::Stored) {
                    const std::string& value = registry_->findValue(id);
                    key.push_back({true, numeric, numeric ? RationalNumber(value) : RationalNumber(0), value});
                    usable = true;
                } else {
                    key.push_back({false, numeric, RationalNumber(0), std::string()});
                }
            }
            if (!usable)
                continue;
            // Each new key meets all earlier ones, so a pair is compared once and the work grows
            // with the square of the repetitions. Both sides of a clash go into the cache, as each
            // of them is asked about on its own.
            for (const auto& [indices, earlier] : keys)
                if (compareKeys(earlier, key) != VR_FALSE)
                    cache.add(indices, s.getIndices());
            keys.emplace_back(s.getIndices(), std::move(key));
        }
        cache.setFilled(true);
    }
    // The cache only tells whether there is a clash, so keys that compareKeys found equal with a
    // doubt come out as VR_TRUE too.
    out = cache.contains(b.getIndices()) ? VR_TRUE : VR_FALSE;
    return out;
}

// There are two ways of not having exactly one: none at all, answered with VR_UNKNOWN because
// allAbsent knows nothing better, or two and more, which severalPresent settles.
ValidationResult& RuntimeController::notExactlyOnePresent(ValidationResult& out, const IterationState& b,
                                                          const Operanden& ops) const
{
    ValidationResult absent = VR_FALSE;
    if (allAbsent(absent, b, ops) != VR_FALSE) {
        out = VR_UNKNOWN;
        return out;
    }
    return severalPresent(out, b, ops);
}

// A value that only stands in for an absent field does not count as present.
ValidationResult& RuntimeController::valuePresent(ValidationResult& out, const ZOPValue& value) const
{
    out = value.hasValue() && !value.isInaccessible() && !value.isDefaultForAbsent() ? VR_TRUE : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::valueAbsent(ValidationResult& out, const ZOPValue& value) const
{
    if (value.hasValue() || value.isInaccessible())
        out = VR_FALSE;
    else
        out = value.isDefaultForAbsent() ? VR_UNKNOWN : VR_TRUE;
    return out;
}

// Hands on an iteration without indices and a default template, so firstIndex should be a plain
// number or 0 here and not one of the placeholders that need them.
ValidationResult& RuntimeController::areaPresent(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                                 int32_t lfdNr) const
{
    return areaPresentInRange(out, area, firstIndex, lfdNr, IterationState({}, ""), FieldTemplate());
}

// Turns the two placeholders for a first index into an occurrence of the area: kIndexNachName by
// the name of the iteration, kIndexSemantisch by the template's specification resolved for the
// iteration. An ordinary index, and a placeholder that has nothing to resolve it with, comes back
// unchanged.
int32_t RuntimeController::resolveAreaOccurrence(const std::string& area, int32_t firstIndex, const IterationState& b,
                                                 const FieldTemplate& t) const
{
    if (firstIndex == kIndexNachName) {
        if (b.getName().empty())
            return firstIndex;
        return registry_->lookupAggregate(area, b.getName());
    }
    if (firstIndex == kIndexSemantisch) {
        const SemanticIndexTemplate* semantic = t.getSemanticTemplate();
        if (!semantic || semantic->getKind() == SemanticIndexSpec::Plain)
            return firstIndex;
        const SemanticIndexSpec spec = semantic->resolveSpec(b);
        if (spec.isPlain())
            return firstIndex;
        return registry_->lookupAggregate(area, registry_->resolveSpec(spec));
    }
    return firstIndex;
}

// A 0 means "any" for both numbers. With first indices 1 and 2 under running number 1 and 3 under
// running number 2, first index 3 with running number 0 is present, with 1 it is not, and first
// index 0 with running number 2 is present again.
ValidationResult& RuntimeController::areaPresentInRange(ValidationResult& out, const std::string& area,
                                                        int32_t firstIndex, int32_t lfdNr, const IterationState& b,
                                                        const FieldTemplate& t) const
{
    out = VR_FALSE;
    if (!registry_->isAreaPresent(area))
        return out;
    if (firstIndex == 0 && lfdNr == 0) {
        out = VR_TRUE;
        return out;
    }
    const FieldStateRegistry::AreaOccurrences* records = registry_->findArea(area);
    if (!records)
        return out;
    if (lfdNr != 0) {
        const auto hit = records->find(lfdNr);
        if (hit != records->end() &&
            (firstIndex == 0 || hit->second.count(resolveAreaOccurrence(area, firstIndex, b, t))))
            out = VR_TRUE;
        return out;
    }
    // Without a running number the records are searched one after the other for firstIndex as it
    // was given.
    for (const auto& [nr, firsts] : *records)
        if (firsts.count(firstIndex)) {
            out = VR_TRUE;
            break;
        }
    return out;
}

// Answers VR_UNKNOWN at best, and VR_FALSE in a run with a level mask. That the area was not found
// is not enough: an identifier is made for it, such as "/E10" with the index 2, to ask whether the
// run may conclude absence there.
ValidationResult& RuntimeController::areaAbsent(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                                int32_t lfdNr, const IterationState& b, const FieldTemplate& t) const
{
    out = VR_FALSE;
    if (hasLevelMask())
        return out;
    ValidationResult present = VR_FALSE;
    if (areaPresentInRange(present, area, firstIndex, lfdNr, b, t) != VR_FALSE)
        return out;
    const RtInternalIdentifier id("/" + area, {resolveAreaOccurrence(area, firstIndex, b, t)}, lfdNr);
    out = isAccessible(id, true) ? VR_UNKNOWN : VR_FALSE;
    return out;
}

// A guard to ask before a rule: a single invalid USB index stops it, whichever record it belongs
// to. The reason is reported here, so on false the caller only has to leave the rule out.
bool RuntimeController::checkUsbIndexFields()
{
    if (!registry_->getUsbIndexRegistry().hasInvalidUsbIndex())
        return true;
    ruleNotEvaluated(kUsbGuardReason);
    return false;
}

// ---- comparisons

ValidationResult& RuntimeController::compareNumbers(ValidationResult& out, const int32_t& code,
                                                    const ZOPRationalNumber& a, const ZOPRationalNumber& b) const
{
    out = compareNumbersImpl(code, a, b);
    return out;
}

ValidationResult& RuntimeController::compareDates(ValidationResult& out, const int32_t& code, const ZOPDate& a,
                                                  const ZOPDate& b) const
{
    const bool inaccessible = a.isInaccessible() || b.isInaccessible();
    const bool defaulted = a.isDefaultForAbsent() || b.isDefaultForAbsent();
    // The namespace is spelled out because the member of the same name hides the free function.
    // Only a comparison that holds can become VR_UNKNOWN, namely when a side stands in for an
    // absent date.
    if (!kavronrules_48_0::compareDates(code, a.getTime(), b.getTime()) || inaccessible)
        out = VR_FALSE;
    else
        out = defaulted ? VR_UNKNOWN : VR_TRUE;
    return out;
}

// Never VR_UNKNOWN: a text that stands in for an absent field gives VR_FALSE, where the comparison
// of dates can leave a doubt.
ValidationResult& RuntimeController::compareStringFields(ValidationResult& out, const int32_t& code,
                                                         const ZOPString& a, const ZOPString& b) const
{
    if (a.isDefaultForAbsent() || a.isInaccessible() || b.isDefaultForAbsent() || b.isInaccessible())
        out = VR_FALSE;
    else
        out = compareStrings(code, a.getValue(), b.getValue()) ? VR_TRUE : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::compareStringFieldWithLiteral(ValidationResult& out, const int32_t& code,
                                                                   const ZOPString& a, const std::string& b) const
{
    if (a.isDefaultForAbsent() || a.isInaccessible())
        out = VR_FALSE;
    else
        out = compareStrings(code, a.getValue(), b) ? VR_TRUE : VR_FALSE;
    return out;
}

// As compareStrings allows only "equal" and "unequal", it makes no difference to the answer on
// which side the literal stands.
ValidationResult& RuntimeController::compareLiteralWithStringField(ValidationResult& out, const int32_t& code,
                                                                   const std::string& a, const ZOPString& b) const
{
    if (b.isDefaultForAbsent() || b.isInaccessible())
        out = VR_FALSE;
    else
        out = compareStrings(code, a, b.getValue()) ? VR_TRUE : VR_FALSE;
    return out;
}

// Code 12 asks for a value that does not match, other codes for one that does. A missing value
// gives VR_FALSE for both, so an empty field is not reported as breaking the pattern.
ValidationResult& RuntimeController::matchesRegex(ValidationResult& out, const int32_t& code, const ZOPString& value,
                                                  const std::string& pattern) const
{
    if (!value.hasValue() || value.isInaccessible() || value.isDefaultForAbsent()) {
        out = VR_FALSE;
        return out;
    }
    PatternMatcher matcher(PatternCache::getPattern(pattern), value.getValue(), logger_->getLogger());
    const bool matches = matcher.matches();
    out = (code == 12 ? !matches : matches) ? VR_TRUE : VR_FALSE;
    return out;
}

// ---- value access

ZOPString RuntimeController::getString(const IterationState& b, const FieldTemplate& t) const
{
    return getStringValue(t.resolve(b));
}

// The gate that numbers, dates and text functions read through as well: what the run may not read
// leaves here only as inaccessible, and an empty text as absent, so both stay apart in what is
// built from them.
ZOPString RuntimeController::getStringValue(const RtInternalIdentifier& id) const
{
    if (!isAccessible(id, false))
        return ZOPString::inaccessible();
    const std::string& text = registry_->findValue(id);
    return text.empty() ? ZOPString::absent() : ZOPString(text);
}

// Nothing stored and not readable look the same here; use it only where both mean "no value", as
// in numberInList.
std::string RuntimeController::getRawValue(const RtInternalIdentifier& id) const
{
    return isAccessible(id, false) ? registry_->findValue(id) : std::string();
}

ZOPRationalNumber RuntimeController::getNumber(const IterationState& b, const FieldTemplate& t) const
{
    return getNumberValue(t.resolve(b));
}

ZOPRationalNumber RuntimeController::getNumberValue(const RtInternalIdentifier& id) const
{
    return ZOPRationalNumber(getStringValue(id), formatOf(id.getFeldId()));
}

// Reads without an access check. The caller must have asked isAccessible before, as sumOfProducts
// does.
ZOPRationalNumber RuntimeController::getStoredNumber(const RtInternalIdentifier& id) const
{
    const std::string& text = registry_->findValue(id);
    return ZOPRationalNumber(text.empty() ? ZOPString::absent() : ZOPString(text), formatOf(id.getFeldId()));
}

ZOPDate RuntimeController::getDate(const IterationState& b, const FieldTemplate& t) const
{
    return getDateValue(t.resolve(b));
}

ZOPDate RuntimeController::getDateValue(const RtInternalIdentifier& id) const
{
    // A date range is a date format too, but its text is two dates.
    const auto* datum = dynamic_cast<const FormatDefinitionDatum*>(formatOf(id.getFeldId()));
    if (!datum || datum->getFormatArt() != 2)
        return ZOPDate::empty();
    const ZOPString s = getStringValue(id);
    // There is no moment to give, but the flags are handed on, so that a later comparison can
    // still tell absent from not accessible.
    if (s.isDefaultForAbsent() || s.isInaccessible())
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), s.isDefaultForAbsent(), s.isInaccessible());
    DatumText text(s.getValue(), datum->getFormat());
    // A date whose year is unknown cannot be put in order with others; as inaccessible it fails
    // each comparison instead of passing for a certain date.
    if (isJahrUnbekannt(text))
        return ZOPDate::inaccessible();
    // Has to come before the parsing, which is to see the month and day filled in towards the
    // beginning of the period.
    if (datum->isTeilbekannt())
        ergaenzeMonatUndTag(text, DatumErgaenzungsModus::Anfang);
    return ZOPDate(parseDatum(text, int32_t(meta_->getVZJahr())));
}

// Like getDateValue, but with the pattern of the caller instead of the field's own format. start
// chooses whether missing parts are completed towards the beginning or the end.
ZOPDate RuntimeController::getDateWithFormat(const RtInternalIdentifier& id, bool start,
                                             const std::string& pattern) const
{
    const ZOPString s = getStringValue(id);
    if (s.isDefaultForAbsent() || s.isInaccessible())
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), s.isDefaultForAbsent(), s.isInaccessible());
    DatumText text(s.getValue(), pattern);
    if (isJahrUnbekannt(text))
        return ZOPDate::inaccessible();
    return ZOPDate(parseDatumMitFormat(text, DatumErgaenzungsModus::fromAnfang(start), int32_t(meta_->getVZJahr())));
}

// Both ends of a range come from here, the split being made anew for each. A field without a date
// range format gives the empty date, and a missing text a date without a moment that keeps its
// flags.
ZOPDate RuntimeController::dateRangePart(const RtInternalIdentifier& id, bool start) const
{
    const auto* bereich = dynamic_cast<const FormatDefinitionDatumBereich*>(formatOf(id.getFeldId()));
    if (!bereich)
        return ZOPDate::empty();
    const ZOPString s = getStringValue(id);
    if (!s.hasValue() || s.isInaccessible() || s.isDefaultForAbsent())
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), s.isDefaultForAbsent(), s.isInaccessible());
    const DatumsDarstellung& darstellung = registry_->getDarstellung().getDatumsDarstellung();
    // With optional leading zeros a half may carry a one-digit day or month;
    // the short pattern reads both forms.
    const std::string muster =
        darstellung.isNullenOptional() ? kurzesFormat(bereich->getFormat()) : bereich->getFormat();
    const DatumErgaenzungsModus& modus = DatumErgaenzungsModus::fromAnfang(start);
    // The split also gives day-month halves their years, so that a range
    // across the turn of the year ends in the following one.
    std::vector<DatumText> haelften =
        splitDatumBereich(s.getValue(), bereich->getBereichTrenner(), muster,
                          darstellung.isSchlussTrennerZulaessig(bereich->getFormat()), int32_t(meta_->getVZJahr()),
                          bereich->getJahreswechsel());
    // The value of the mode is also the position of the half in the list, so the numbering of the
    // modes and the order of the split have to stay in step.
    DatumText& teil = haelften[std::size_t(modus.getWert())];
    return ZOPDate(parseDatumMitFormat(teil, modus, int32_t(meta_->getVZJahr())));
}

ZOPDate RuntimeController::getDateRangeStart(const RtInternalIdentifier& id) const { return dateRangePart(id, true); }
ZOPDate RuntimeController::getDateRangeEnd(const RtInternalIdentifier& id) const { return dateRangePart(id, false); }

// Each range is tested against those seen before and only then added, so it never meets itself and
// each pair is tested once. A filtered range seen on the way turns an overlap into VR_UNKNOWN even
// if it is not part of it.
ValidationResult& RuntimeController::dateRangesOverlap(ValidationResult& out, const IterationState& b,
                                                       const Operanden& ops) const
{
    out = VR_FALSE;
    std::vector<DatumBereich> seen;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored)
            return true;
        filtered = filtered || f;
        DatumBereich range(getDateRangeStart(id).getTime(), getDateRangeEnd(id).getTime(), *logger_);
        if (range.ueberschneidetEinen(seen)) {
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        seen.push_back(std::move(range));
        return true;
    });
    return out;
}

// Takes one range from a, the first occurrence of its first operand, and tests it against the
// others in turn. If that occurrence is not stored, nothing overlaps.
ValidationResult& RuntimeController::dateRangeOverlapsAny(ValidationResult& out, const IterationState& b,
                                                          const Operanden& a, const Operanden& others) const
{
    out = VR_FALSE;
    if (a.empty())
        return out;
    const RtInternalIdentifier first =
        a.front().isRepeatable() ? BoundFieldTemplate(a.front(), b).firstIdentifier() : a.front().resolve(b);
    if (fieldState(first, false) != FieldStateRegistry::Stored)
        return out;
    const DatumBereich range(getDateRangeStart(first).getTime(), getDateRangeEnd(first).getTime(), *logger_);
    walkOccurrences(b, others, Clamped, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored)
            return true;
        if (range.ueberschneidet(DatumBereich(getDateRangeStart(id).getTime(), getDateRangeEnd(id).getTime(), *logger_))) {
            out = f ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

// Needs a stored value: for an absent field the answer is inaccessible and not 0, which could pass
// for an index.
ZOPRationalNumber RuntimeController::getFirstIndex(const IterationState& b, const FieldTemplate& t) const
{
    const RtInternalIdentifier id = t.resolve(b);
    if (fieldState(id, false) != FieldStateRegistry::Stored || id.getIndices().empty())
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(id.getIndices().front(), false, false, false, false);
}

// Unlike getFirstIndex this does not ask for a stored value, only for an index that can be named.
// An index by meaning is resolved first, and one that leads nowhere shows as kIndexNichtGefunden.
ZOPRationalNumber RuntimeController::getLastIndex(const IterationState& b, const FieldTemplate& t) const
{
    const RtInternalIdentifier resolved = registry_->resolveSemanticIndex(t.resolve(b));
    if (resolved.getIndices().empty() || resolved.getIndices().back() == kIndexNichtGefunden)
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(resolved.getIndices().back(), false, false, false, false);
}

// The moment was taken over when the controller was made, so all rules of a run see the same day
// even if it goes on past midnight. A special value such as not_a_date_time has no day to cut out
// and is handed on whole.
ZOPDate RuntimeController::today() const
{
    if (runMoment_.is_special())
        return ZOPDate(runMoment_);
    return ZOPDate(bpt::ptime(runMoment_.date()));
}

// Counts characters, not bytes: "Größe" has 5, though it takes 7 bytes in UTF-8. The flags of the
// text go along, so that the 0 of a missing text is not taken for a certain length.
ZOPRationalNumber RuntimeController::textLength(const RtInternalIdentifier& id) const
{
    const ZOPString s = getStringValue(id);
    return ZOPRationalNumber(RationalNumber(int64_t(utf8Length(s.getValue()))), s.isInaccessible(),
                             s.isDefaultForAbsent(), false, false);
}

// from is counted from 0 and to is the first character left out: 1 and 3 cut "23" out of "12345".
// Bounds that do not fit, such as 6 for this text, give an empty text and not a shortened one.
ZOPString RuntimeController::substring(const RtInternalIdentifier& id, int32_t from, int32_t to) const
{
    const ZOPString s = getStringValue(id);
    const std::size_t length = utf8Length(s.getValue());
    if (!s.hasValue() || to < 0 || from < 0 || std::size_t(to) > length || from > to)
        return ZOPString("", s.isDefaultForAbsent(), s.isInaccessible());
    return ZOPString(utf8Substring(s.getValue(), std::size_t(from), std::size_t(to - from)), s.isDefaultForAbsent(),
                     s.isInaccessible());
}

// Only plain digits make a number. A sign, a blank or a letter in the part, or an empty part,
// gives 0 and not the invalid number: "12a" is 0.
ZOPRationalNumber RuntimeController::substringAsNumber(const RtInternalIdentifier& id, int32_t from, int32_t to) const
{
    const ZOPString part = substring(id, from, to);
    const std::string& text = part.getValue();
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const RationalNumber n = digits ? RationalNumber(text) : RationalNumber(0);
    return ZOPRationalNumber(n, part.isInaccessible(), part.isDefaultForAbsent(), false, false);
}

ZOPDate RuntimeController::makeDate(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                                    const ZOPRationalNumber& year)
{
    if (day.isInaccessible() || month.isInaccessible() || year.isInaccessible())
        return ZOPDate::inaccessible();
    const bool defaulted = day.isDefaultForAbsent() || month.isDefaultForAbsent() || year.isDefaultForAbsent();
    ZOPDate::Zeit time(bpt::not_a_date_time);
    if (!day.isInvalid() && !month.isInvalid() && !year.isInvalid()) {
        const int64_t d = day.toInt(), m = month.toInt(), y = year.toInt();
        // Tested before the casts, which would cut 65537 down to 1 and so turn it into a valid day
        // or month. Whether the day exists in its month is left to makeDatum.
        if (d > 0 && m > 0 && y > 0 && d <= 0xFFFF && m <= 0xFFFF && y <= 0xFFFF)
            time = makeDatum(uint16_t(d), uint16_t(m), uint16_t(y));
    }
    return ZOPDate(time, defaulted, false);
}

// Sets the time to midnight, so that two moments of one day compare as equal; the flags stay.
ZOPDate RuntimeController::dateOnly(const ZOPDate& d)
{
    if (!d.hasValue())
        return d;
    return ZOPDate(bpt::ptime(d.getTime().date()), d.isDefaultForAbsent(), d.isInaccessible());
}

namespace {

// Whether a number was really given. makeTime asks this so that the number standing in for an
// absent part is not read as an hour or minute.
bool exact(const ZOPRationalNumber& n) { return !n.isInaccessible() && !n.isDefaultForAbsent() && !n.isInvalid(); }

} // namespace

// makeUhrzeit gets no date, so the times of different days can be compared with each other.
// Fractions of a second are dropped.
ZOPDate RuntimeController::timeOfDay(const ZOPDate& d)
{
    if (!d.hasValue())
        return d;
    const bpt::time_duration t = d.getTime().time_of_day();
    return ZOPDate(makeUhrzeit(uint32_t(t.hours()), uint32_t(t.minutes()), uint32_t(t.seconds())),
                   d.isDefaultForAbsent(), d.isInaccessible());
}

ZOPDate RuntimeController::makeDateFromCentury(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                                               const ZOPRationalNumber& century,
                                               const ZOPRationalNumber& yearInCentury)
{
    if (day.isInaccessible() || month.isInaccessible() || century.isInaccessible() || yearInCentury.isInaccessible())
        return ZOPDate::inaccessible();
    const bool defaulted = day.isDefaultForAbsent() || month.isDefaultForAbsent() || century.isDefaultForAbsent() ||
                           yearInCentury.isDefaultForAbsent();
    // A year in the century of 0 is allowed, but it must have been entered: otherwise a missing
    // one could pass for the first year of the century. Day, month and century of 0 give no date.
    if (day.isInvalid() || month.isInvalid() || century.isInvalid() || yearInCentury.isInvalid() ||
        yearInCentury.isDefaultForAbsent() || day.toInt() == 0 || month.toInt() == 0 || century.toInt() == 0)
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), defaulted, false);
    // The century is the leading part of the year, not its ordinal: 20 and 24 give 2024, 19 and 99
    // give 1999.
    const int64_t year = century.toInt() * 100 + yearInCentury.toInt();
    // The year is built as a certain number, so the doubt of its two parts would be lost; only the
    // moment is taken from d, and defaulted is set again below.
    const ZOPDate d = makeDate(day, month, ZOPRationalNumber(RationalNumber(year), false, false, false, false));
    return ZOPDate(d.getTime(), defaulted, false);
}

ZOPDate RuntimeController::makeTime(const ZOPRationalNumber& hour, const ZOPRationalNumber& minute,
                                    const ZOPRationalNumber& second)
{
    if (hour.isInaccessible() || minute.isInaccessible() || second.isInaccessible())
        return ZOPDate::inaccessible();
    const bool defaulted = hour.isDefaultForAbsent() || minute.isDefaultForAbsent() || second.isDefaultForAbsent();
    ZOPDate::Zeit time(bpt::not_a_date_time);
    // A part that was not entered gives no time, though the result keeps the flag for it. The
    // limits shut out 24:00 and a leap second of 60.
    if (exact(hour) && exact(minute) && exact(second)) {
        const int64_t h = hour.toInt(), m = minute.toInt(), s = second.toInt();
        if (h >= 0 && m >= 0 && s >= 0 && h < 24 && m < 60 && s < 60)
            time = makeUhrzeit(uint32_t(h), uint32_t(m), uint32_t(s));
    }
    return ZOPDate(time, defaulted, false);
}

// Needs both halves: a date without a time, or the reverse, gives no moment but keeps the flag of
// the absent half.
ZOPDate RuntimeController::combineDateTime(const ZOPDate& date, const ZOPDate& time)
{
    if (date.isInaccessible() || time.isInaccessible())
        return ZOPDate::inaccessible();
    const bool defaulted = date.isDefaultForAbsent() || time.isDefaultForAbsent();
    ZOPDate::Zeit combined(bpt::not_a_date_time);
    if (date.hasValue() && time.hasValue())
        combined = makeDatumZeit(date.getTime(), time.getTime());
    return ZOPDate(combined, defaulted, false);
}

// Passes the same year to the parser as getDateValue, so that a literal and a field value of one
// pattern are read alike.
ZOPDate RuntimeController::parseDate(const std::string& text, const std::string& pattern) const
{
    if (text.empty())
        return ZOPDate::empty();
    DatumText datum(text, pattern);
    return ZOPDate(parseDatum(datum, int32_t(meta_->getVZJahr())));
}

// 0 from checkValue means that the value fits the type. The check is made with the type named by
// the rule and not with the field's own format.
ValidationResult& RuntimeController::validForPredefinedType(ValidationResult& out, const IterationState& b,
                                                            const FieldTemplate& t, const std::string& type) const
{
    const RtInternalIdentifier id = t.resolve(b);
    out = VR_FALSE;
    if (fieldState(id, false) != FieldStateRegistry::Stored)
        return out;
    const FormatDefinitionVordefiniert format(-1, -1, type);
    if (format.checkValue(registry_->findValue(id), mode_->steuernummerDaten) == 0)
        out = VR_TRUE;
    return out;
}

// Not the opposite of validForPredefinedType: for a field that is absent or not readable both give
// VR_FALSE.
ValidationResult& RuntimeController::invalidForPredefinedType(ValidationResult& out, const IterationState& b,
                                                              const FieldTemplate& t, const std::string& type) const
{
    const RtInternalIdentifier id = t.resolve(b);
    out = VR_FALSE;
    if (fieldState(id, false) != FieldStateRegistry::Stored)
        return out;
    const FormatDefinitionVordefiniert format(-1, -1, type);
    if (format.checkValue(registry_->findValue(id), mode_->steuernummerDaten) != 0)
        out = VR_TRUE;
    return out;
}

// A single category that is missing or not readable gives VR_FALSE, even if the value lies in one
// of the others. Only the first operand is read, and there must be one, as at throws otherwise.
ValidationResult& RuntimeController::valueInCategories(ValidationResult& out, const IterationState& b,
                                                       const Operanden& ops,
                                                       const std::vector<ZOPString>& categories) const
{
    out = VR_FALSE;
    std::vector<std::string> werte;
    for (const ZOPString& c : categories) {
        if (c.isDefaultForAbsent() || c.isInaccessible() || c.getValue().empty())
            return out;
        werte.push_back(c.getValue());
    }
    const ZOPString value = getString(b, ops.at(0));
    if (value.isDefaultForAbsent() || value.isInaccessible() || value.getValue().empty())
        return out;
    const auto* format = dynamic_cast<const FormatDefinitionString*>(formatOf(ops.at(0).getFeldId()));
    if (format && format->getKategorieWerte(werte).count(value.getValue()))
        out = VR_TRUE;
    return out;
}

ZOPRationalNumber RuntimeController::quarterOf(const ZOPDate& d)
{
    const ZOPRationalNumber m = monthOf(d);
    const int64_t month = m.toInt();
    // March gives (3 - 1) / 3 + 1 = 1, April 2 and December 4. Month 0, the case without a month,
    // is kept apart because integer division would turn it into quarter 1.
    const int32_t quarter = month == 0 ? 0 : int32_t((month - 1) / 3 + 1);
    return ZOPRationalNumber(quarter, m.isInaccessible(), m.mayBeLarger(), m.mayBeSmaller(), false);
}

ValidationResult& RuntimeController::inList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                            const StringListe& liste) const
{
    const ZOPString s = getString(b, t);
    out = s.hasValue() && liste.count(s) ? VR_TRUE : VR_FALSE;
    return out;
}

// Finding no equal entry is not enough, as an unread entry could be the value. After the miss the
// list is gone through in its order, and the first doubtful entry decides: not readable gives
// VR_FALSE, absent gives VR_UNKNOWN.
ValidationResult& RuntimeController::notInList(ValidationResult& out, const IterationState& b,
                                               const FieldTemplate& t, const StringListe& liste) const
{
    const ZOPString s = getString(b, t);
    out = VR_FALSE;
    if (!s.hasValue() || liste.count(s))
        return out;
    for (const auto& e : liste) {
        if (e.isInaccessible())
            return out;
        if (e.isDefaultForAbsent()) {
            out = VR_UNKNOWN;
            return out;
        }
    }
    out = VR_TRUE;
    return out;
}

// Compares by number, and only entries that were really given count: one that stands in for an
// absent field never matches, even if its number is the same.
ValidationResult& RuntimeController::numberInList(ValidationResult& out, const IterationState& b,
                                                  const FieldTemplate& t, const ZahlenListe& liste) const
{
    const std::string raw = getRawValue(t.resolve(b));
    out = VR_FALSE;
    if (raw.empty())
        return out;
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
    if (raw.empty())
        return out;
    const RationalNumber value(raw);
    bool uncertain = false;
    // The whole list has to be read before the doubt is used, since an equal or unreadable entry
    // further on still means VR_FALSE. An absent entry alone leaves VR_UNKNOWN.
    for (const auto& e : liste) {
        if (e.isInaccessible() || e.getRationalNumber() == value)
            return out;
        uncertain = uncertain || e.isDefaultForAbsent();
    }
    out = uncertain ? VR_UNKNOWN : VR_TRUE;
    return out;
}

// ---- aggregates

template <typename In, typename Out, typename Read>
Out RuntimeController::aggregate(const IterationState& b, const Operanden& ops, Combiner<In, Out>& combiner,
                                 bool completeness, Read read) const
{
    // Feeds the occurrences of all operands to the combiner in order. Whatever is cut from a range
    // is reported to it as missing, and the first thing the run may not read ends in the empty
    // result, as a value made from a part of the data would mislead.
    bool filtered = false;
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        // Taken before the ranges are lowered, because the comparison at the end needs the number
        // that was possible: with 10 possible lines and 3 walked, values are missing.
        const int64_t combinations = bound.getCombinationCount();
        const IFormatDefinition* format = formatOf(t.getFeldId());
        // The first level is lowered on its own beforehand, so that a cut there can be checked
        // against what the run may read before the remaining levels are touched.
        if (bound.hasFirstLevelRange() && bound.clampFirstLevel(*registry_)) {
            if (hasLevelMask() && bound.isRestricted(*registry_, false))
                return combiner.emptyResult();
            combiner.addMissing(format);
        }
        if (clampPrecise(bound))
            combiner.addMissing(format);
        if (t.getFilter())
            filtered = true;
        // The occurrence index skips places without data, which is faster, and the count of walked
        // ones below makes up for them. Without completeness the absent places reach the combiner
        // in their turn.
        if (completeness) {
            bound.useOccurrenceIndex(*registry_);
            if (hasLevelMask() && bound.isRestricted(*registry_, false))
                return combiner.emptyResult();
        }
        int64_t walked = 0;
        for (auto it = bound.iterator(); it.hasNext(); ++walked) {
            const RtInternalIdentifier id = it.next();
            if (!isAccessible(id, false))
                return combiner.emptyResult();
            combiner.addValue(read(id), format, true);
        }
        if (completeness && walked < combinations)
            combiner.addMissing(format);
    }
    return combiner.result(filtered);
}

namespace {

// The reader holds the controller by reference and must not outlive it; the callers use it up
// within their own call.
template <typename Controller>
auto numberReader(const Controller& c)
{
    return [&c](const RtInternalIdentifier& id) { return c.getNumberValue(id); };
}

} // namespace

// The combiner gathers the state of one aggregation and so is made anew in each call; this holds
// for the methods below too, which differ in their combiner and in how an occurrence is read.
ZOPRationalNumber RuntimeController::sum(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::SummeCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::maxOperands(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::MaxWertCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::minOperands(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::MinWertCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPDate RuntimeController::maxDateOperands(const IterationState& b, const Operanden& ops) const
{
    DateCombiner::MaxValueCombiner c;
    return aggregate(b, ops, c, true, [this](const RtInternalIdentifier& id) { return getDateValue(id); });
}

ZOPDate RuntimeController::minDateOperands(const IterationState& b, const Operanden& ops) const
{
    DateCombiner::MinValueCombiner c;
    return aggregate(b, ops, c, true, [this](const RtInternalIdentifier& id) { return getDateValue(id); });
}

// Each kind of value has its own count, so that what counts as equal is decided on texts, numbers
// or dates and not on the stored spelling.
ZOPRationalNumber RuntimeController::countDistinctStrings(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPString> c;
    return aggregate(b, ops, c, true, [this](const RtInternalIdentifier& id) { return getStringValue(id); });
}

ZOPRationalNumber RuntimeController::countDistinctNumbers(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPRationalNumber> c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::countDistinctDates(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPDate> c;
    return aggregate(b, ops, c, true, [this](const RtInternalIdentifier& id) { return getDateValue(id); });
}

// The first-value methods pass false for completeness: the order decides here, so absent places
// must be visited in their turn, and places not walked are not reported as missing.
ZOPString RuntimeController::firstString(const IterationState& b, const Operanden& ops) const
{
    FirstValueCombinerString c;
    return aggregate(b, ops, c, false, [this](const RtInternalIdentifier& id) { return getStringValue(id); });
}

ZOPDate RuntimeController::firstDate(const IterationState& b, const Operanden& ops) const
{
    FirstValueCombinerDate c;
    return aggregate(b, ops, c, false, [this](const RtInternalIdentifier& id) { return getDateValue(id); });
}

ZOPRationalNumber RuntimeController::firstNumber(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::FirstValueCombinerNumber c;
    return aggregate(b, ops, c, false, numberReader(*this));
}

// The extremes of a set fold from its first element, not from a start
// value, so that all-negative maxima and all-positive minima come out right.
namespace {

// The values in ascending order, equal ones kept in the order given; the
// invalid number has no place in that order and makes the fold invalid.
bool aufsteigend(const ZahlenFolge& werte, ZahlenFolge& sortiert)
{
    for (const auto& w : werte)
        if (w.isInvalid())
            return false;
    sortiert = werte;
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const ZOPRationalNumber& a, const ZOPRationalNumber& b) {
        return a.getRationalNumber() < b.getRationalNumber();
    });
    return true;
}

} // namespace

// No values give 0, and one invalid value among them makes the result invalid. The sorting makes
// the fold independent of the order of the arguments, equal numbers aside: -2 and -5 are folded
// from -5 on and give -2.
ZOPRationalNumber RuntimeController::max(const ZahlenFolge& werte)
{
    if (werte.empty())
        return ZOPRationalNumber::zero();
    ZahlenFolge sortiert;
    if (!aufsteigend(werte, sortiert))
        return ZOPRationalNumber::invalid();
    ZOPRationalNumber acc = sortiert.front();
    for (auto it = std::next(sortiert.begin()); it != sortiert.end(); ++it)
        acc = ZOPRationalNumber::max(acc, *it);
    return acc;
}

// The front of the sorted values is already the smallest number; the fold still goes through the
// others, so that ZOPRationalNumber::min gets to see each of them.
ZOPRationalNumber RuntimeController::min(const ZahlenFolge& werte)
{
    if (werte.empty())
        return ZOPRationalNumber::zero();
    ZahlenFolge sortiert;
    if (!aufsteigend(werte, sortiert))
        return ZOPRationalNumber::invalid();
    ZOPRationalNumber acc = sortiert.front();
    for (auto it = std::next(sortiert.begin()); it != sortiert.end(); ++it)
        acc = ZOPRationalNumber::min(acc, *it);
    return acc;
}

// Uses the combiner of maxDateOperands, but on dates already computed, so there is no field format
// to hand over and no filter to report.
ZOPDate RuntimeController::maxDate(const std::vector<ZOPDate>& werte)
{
    DateCombiner::MaxValueCombiner c;
    for (const auto& d : werte)
        c.addValue(d, nullptr, false);
    return c.result(false);
}

ZOPDate RuntimeController::minDate(const std::vector<ZOPDate>& werte)
{
    DateCombiner::MinValueCombiner c;
    for (const auto& d : werte)
        c.addValue(d, nullptr, false);
    return c.result(false);
}

// Counts the stored occurrences and compares them with how many were possible. 3 stored of 10
// possible give 3 that may be larger, 10 of 10 a certain 10. An occurrence that may not be read
// makes the whole count inaccessible.
ZOPRationalNumber RuntimeController::countPresent(const IterationState& b, const Operanden& ops) const
{
    int64_t count = 0, total = 0;
    bool filteredCount = false;
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        // An empty range may come from an occurrence that was held back, so a 0 for it would claim
        // too much.
        if (bound.getCombinationCount() <= 0 && registry_->hasRestrictedOccurrences())
            return ZOPRationalNumber::inaccessible();
        if (hasLevelMask() && bound.isRestricted(*registry_, false))
            return ZOPRationalNumber::inaccessible();
        // Added up before the range is lowered, as it stands for the possible occurrences; max
        // keeps a negative count from reducing the total.
        total += std::max(0, bound.getCombinationCount());
        clampPrecise(bound);
        bound.useOccurrenceIndex(*registry_);
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::Absent)
                s = fieldState(id, true);
            if (s == FieldStateRegistry::NotAccessible)
                return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Stored) {
                ++count;
                filteredCount = filteredCount || t.getFilter() != nullptr;
            }
        }
    }
    const RationalNumber n(count);
    // A filter can let in further occurrences or drop counted ones, so the number is open in both
    // directions, whatever the total says.
    if (filteredCount)
        return ZOPRationalNumber(n, false, true, true, false);
    return ZOPRationalNumber(n, false, total > count, false, false);
}

// Each entry is walked by one cursor that leads its operands together, so the possible total is
// combinations times operands: 5 places with 2 operands make 10.
ZOPRationalNumber RuntimeController::countPresentCursors(const IterationState& b,
                                                         const std::map<FieldTemplate, Operanden>& cursors) const
{
    int64_t count = 0, total = 0;
    for (const auto& [leading, operands] : cursors) {
        OccurrenceCursor cursor(leading, operands, b);
        if (hasLevelMask() && cursor.isRestricted(*registry_, false))
            return ZOPRationalNumber::inaccessible();
        total += std::max(0, cursor.getCombinationCount()) * int64_t(operands.size());
        // The cursor has no hasNext: an identifier without a field marks its end.
        for (RtInternalIdentifier id = cursor.next(); !id.getFeldId().empty(); id = cursor.next()) {
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible)
                return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Stored)
                ++count;
        }
    }
    return ZOPRationalNumber(RationalNumber(count), false, total > count, false, false);
}

// The count may be larger, since a further one can always be added. A run with a level mask does
// not answer with a number at all.
ZOPRationalNumber RuntimeController::getUsbCount() const
{
    if (hasLevelMask())
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(registry_->getUsbCount(), false, true, false, false);
}

// Counts the stored occurrences for which equal holds. An absent one could still get the value and
// lets the count grow; a stored one with another value does not. With 5, 5, 7 and an absent line,
// the count for 5 is 2 and may be larger. It may be smaller only if a filtered occurrence was
// counted.
template <typename Equal>
ZOPRationalNumber RuntimeController::countEqual(const IterationState& b, const Operanden& ops, Equal equal) const
{
    int64_t count = 0;
    bool larger = false, filteredCount = false;
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        if (bound.getCombinationCount() <= 0 && registry_->hasRestrictedOccurrences())
            return ZOPRationalNumber::inaccessible();
        larger = clampPrecise(bound) || larger;
        larger = larger || t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible)
                return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Absent) {
                larger = true;
            } else if (equal(id)) {
                ++count;
                filteredCount = filteredCount || t.getFilter() != nullptr;
            }
        }
    }
    return ZOPRationalNumber(RationalNumber(count), false, larger || filteredCount, filteredCount, false);
}

ZOPRationalNumber RuntimeController::countEqualText(const std::string& text, const IterationState& b,
                                                    const Operanden& ops) const
{
    return countEqual(b, ops, [&](const RtInternalIdentifier& id) { return registry_->findValue(id) == text; });
}

// Compares the bare numbers, so a different spelling still counts as equal; the flags of both
// sides have no part in it.
ZOPRationalNumber RuntimeController::countEqualNumber(const ZOPRationalNumber& number, const IterationState& b,
                                                      const Operanden& ops) const
{
    return countEqual(b, ops, [&](const RtInternalIdentifier& id) {
        return getNumberValue(id).getRationalNumber() == number.getRationalNumber();
    });
}

// Multiplies the occurrences of the first and the last operand pair by pair: 2 and 3 with 10 and
// 20 give 2 * 10 + 3 * 20 = 80. The walk ends with the shorter one, so both have to run over the
// same places. A single operand is paired with itself through two iterators of its own.
ZOPRationalNumber RuntimeController::sumOfProducts(const IterationState& b, const Operanden& ops) const
{
    if (ops.empty())
        return ZOPRationalNumber::zero();
    std::vector<BoundFieldTemplate> bound;
    bool marked = false;
    for (const FieldTemplate& t : ops) {
        bound.emplace_back(t, b);
        marked = clampPrecise(bound.back()) || marked;
        marked = marked || t.getFilter() != nullptr;
    }
    ZOPRationalNumber total = ZOPRationalNumber::zero();
    auto first = bound.front().iterator();
    auto last = bound.back().iterator();
    while (first.hasNext() && last.hasNext()) {
        const RtInternalIdentifier a = first.next();
        const RtInternalIdentifier z = last.next();
        if (!isAccessible(a, false) || !isAccessible(z, false))
            return ZOPRationalNumber::inaccessible();
        total = total.add(getStoredNumber(a).multiply(getStoredNumber(z)));
    }
    // A cut range or a filter leaves open which pairs belong to the sum, and factors may be
    // negative, so it may be larger as well as smaller.
    if (marked)
        return ZOPRationalNumber(total.getRationalNumber(), total.isInaccessible(), true, true, false);
    return total;
}

// Like getUsbCount, a number that can only grow, withheld in a run with a level mask.
ZOPRationalNumber RuntimeController::countFirstIndices(const std::string& area, int32_t lfdNr) const
{
    if (hasLevelMask())
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(registry_->getOccurrenceSize(area, lfdNr), false, true, false, false);
}

ZOPRationalNumber RuntimeController::highestPresentIndex(const IterationState& b, const Operanden& ops) const
{
    int32_t highest = 0, reached = 0;
    bool inaccessible = false;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool) {
        const int32_t last = id.getIndices().empty() ? 0 : id.getIndices().back();
        reached = std::max(reached, last);
        const int32_t s = fieldState(id, false);
        if (s == FieldStateRegistry::NotAccessible) {
            inaccessible = true;
            return false;
        }
        if (s == FieldStateRegistry::Stored)
            highest = std::max(highest, last);
        return true;
    });
    if (inaccessible)
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(highest, false, reached > highest, false, false);
}

} // namespace kavronrules_48_0
