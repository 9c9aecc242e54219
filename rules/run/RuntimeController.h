#pragma once

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/Combiner.h"
#include "rules/index/FieldTemplate.h"
#include "rules/index/IterationState.h"
#include "rules/run/CheckCommand.h"
#include "rules/run/ValidatorException.h"
#include "rules/value/RtIdentifier.h"
#include "rules/value/ValidationLogger.h"
#include "rules/value/ValidationResult.h"
#include "rules/value/ZOPValue.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class FieldStateRegistry;
class IErgebnis;
class IFormatDefinition;
class IMetaDataValidierung;
class MetaDataValidierungIntern;
class ValidierungsModus;
class ValidationCommand;

using Operanden = std::vector<FieldTemplate>;

// One occurrence an operand names under a binding: the plain identifier's
// field key and indices where the template gives them without an
// identifier, else the identifier itself. The identifier of a keyed
// occurrence is built on first demand, for the reads that still need one.
class ResolvedOperand {
public:
    ResolvedOperand() = default;
    explicit ResolvedOperand(const RtInternalIdentifier& id) : id_(&id) {}
    // Keyed where the template resolves plainly, resolved otherwise (which
    // raises where resolving raises).
    ResolvedOperand(const FieldTemplate& t, const IterationState& b) : template_(&t)
    {
        if (!t.resolvePlain(b, plain_)) {
            built_.emplace(t.resolve(b));
            id_ = &*built_;
        }
    }
    // An occurrence of the template given by its plain indices.
    ResolvedOperand(const FieldTemplate& t, const FieldTemplate::Resolution& plain) : template_(&t), plain_(plain) {}
    // The next occurrence of a bound operand built from the template.
    ResolvedOperand(const FieldTemplate& t, BoundFieldTemplateIterator& it) : template_(&t)
    {
        if (!it.nextPlain(plain_, built_)) id_ = &*built_;
    }
    ResolvedOperand(const ResolvedOperand&) = delete;
    ResolvedOperand& operator=(const ResolvedOperand&) = delete;

    // Keyed where the template resolves plainly; false otherwise, and the
    // occurrence must not be read.
    bool bindPlain(const FieldTemplate& t, const IterationState& b)
    {
        template_ = &t;
        return t.resolvePlain(b, plain_);
    }

    bool isKeyed() const { return id_ == nullptr; }
    uint32_t key() const { return template_->getKey(); }
    int32_t lfdNr() const { return plain_.lfdNr; }
    std::span<const int32_t> indices() const { return {plain_.begin(), plain_.end()}; }
    const RtInternalIdentifier& identifier() const
    {
        if (id_ == nullptr) {
            built_.emplace(template_->getFeldId(), std::vector<int32_t>(plain_.begin(), plain_.end()), plain_.lfdNr);
            id_ = &*built_;
        }
        return *id_;
    }
    operator const RtInternalIdentifier&() const { return identifier(); }

private:
    const FieldTemplate* template_ = nullptr;
    FieldTemplate::Resolution plain_;
    mutable std::optional<RtInternalIdentifier> built_;
    mutable const RtInternalIdentifier* id_ = nullptr;
};

struct ZOPStringOrder {
    bool operator()(const ZOPString& a, const ZOPString& b) const { return ZOPString::compare(a, b) < 0; }
};
struct ZOPNumberOrder {
    bool operator()(const ZOPRationalNumber& a, const ZOPRationalNumber& b) const
    {
        return a.getRationalNumber() < b.getRationalNumber();
    }
};
using StringListe = std::set<ZOPString, ZOPStringOrder>;
using ZahlenListe = std::set<ZOPRationalNumber, ZOPNumberOrder>;
// The numbers that min and max fold: every value kept, equal ones included,
// in the order the rule lists them (a set would collapse equal values and
// drop the invalid number, which compares equal to everything).
using ZahlenFolge = std::vector<ZOPRationalNumber>;

// Compares two exact numbers by an operator code (0 >, 1 !=, 2 <, 3 ==,
// 4 >=, 5 <=, 8 to 11 the absolute difference exceeds 10, 5, 2, 1).
ValidationResult compareNumbersImpl(int32_t code, const ZOPRationalNumber& a, const ZOPRationalNumber& b);
bool compareDates(int32_t code, const boost::posix_time::ptime& a, const boost::posix_time::ptime& b);
bool compareStrings(int32_t code, const std::string& a, const std::string& b);
// The first component of a path: "/EUER/A/B" gives "EUER".
std::string getFirstPathComponent(const std::string& pfad);

// The receiver of every built-in test, value access and aggregate that a
// generated rule calls, over the context of one validation run. Tests write
// their answer into the caller's slot and return it; they never report.
class RuntimeController {
public:
    RuntimeController(IErgebnis* result, FieldStateRegistry* registry, ValidationLogger* logger,
                      ValidierungsModus* mode, IMetaDataValidierung* metadata);
    RuntimeController(const RuntimeController&) = delete;
    RuntimeController& operator=(const RuntimeController&) = delete;
    virtual ~RuntimeController() = default;
    virtual void ruleNotEvaluated(const std::string& reason) = 0;

    // ---- context
    IMetaDataValidierung* getMeta() const { return meta_; }
    FieldStateRegistry& getFieldStateRegistry() const { return *registry_; }
    ValidationLogger& getValidationLogger() const { return *logger_; }
    const ValidierungsModus& getModus() const { return *mode_; }
    IErgebnis* getResult() const { return result_; }
    const boost::posix_time::ptime& getRunMoment() const { return runMoment_; }
    const LevelMask& getLevelMask() const { return levelMask_; }
    bool hasLevelMask() const { return levelMask_.nonEmpty(); }
    // Computes the mask of a run over chosen fields from the registry's
    // relevant set and switches the registry into partial-run mode.
    void prepareLevelMask();
    int32_t getMaxZeile() const;
    int32_t getMaxLfdNr() const;

    // The hooks around every rule call, in line: plain forwards to the
    // logger, which asks whether rules are traced at each call. A rule begun
    // while tracing was off and ended after it was switched on is timed
    // from the zero point.
    ValidationLogger::Zeitpunkt beginRule(const std::string&, int32_t) const { return logger_->startStoppuhr(); }
    void endRule(const std::string& name, int32_t index, const ValidationLogger::Zeitpunkt& start) const
    {
        logger_->logRegelZeit(name, index, start);
    }

    // ---- field state
    bool isAccessible(const RtInternalIdentifier& id, bool absenceMode) const;
    int32_t fieldState(const RtInternalIdentifier& id, bool absenceMode) const;
    int32_t fieldState(const ResolvedOperand& o, bool absenceMode) const;

    // ---- presence
    ValidationResult& allPresent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& anyPresent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& allAbsent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& anyAbsent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& presenceDiffers(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& severalPresent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& duplicateValues(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& lineIndicesContiguous(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& firstIndicesHaveGap(ValidationResult& out, const std::string& area, int32_t lfdNr) const;
    ValidationResult& zeilenNichtAufsteigend(ValidationResult& out, const IterationState& b,
                                             const Operanden& ops) const;
    ValidationResult& usbNumbersHaveGap(ValidationResult& out, const std::string& area) const;
    // Membership of present occurrences in a literal list: by number when the
    // first operand's field has a number format, by text otherwise.
    ValidationResult& anyPresentInList(ValidationResult& out, const IterationState& b, const Operanden& ops,
                                       const std::vector<std::string>& liste) const;
    ValidationResult& anyPresentNotInList(ValidationResult& out, const IterationState& b, const Operanden& ops,
                                          const std::vector<std::string>& liste) const;
    ValidationResult& allPresentInList(ValidationResult& out, const IterationState& b, const Operanden& ops,
                                       const std::vector<std::string>& liste) const;
    // The same over the list of the values present in the occurrences of
    // the second operand list.
    ValidationResult& anyPresentInListOf(ValidationResult& out, const IterationState& b, const Operanden& a,
                                         const Operanden& others) const;
    ValidationResult& anyPresentNotInListOf(ValidationResult& out, const IterationState& b, const Operanden& a,
                                            const Operanden& others) const;
    ValidationResult& allPresentInListOf(ValidationResult& out, const IterationState& b, const Operanden& a,
                                         const Operanden& others) const;
    // Whether the binding's value combination repeats another one over the
    // levels listed; the caller's cache keeps the collisions for the run.
    ValidationResult& repetitionNotUnique(ValidationResult& out, const IterationState& b, const Operanden& ops,
                                          const std::vector<int32_t>& levels, RepetitionNotUniqueErrorCache& cache,
                                          bool useOccurrenceIndex) const;
    ValidationResult& notExactlyOnePresent(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& valuePresent(ValidationResult& out, const ZOPValue& value) const;
    ValidationResult& valueAbsent(ValidationResult& out, const ZOPValue& value) const;
    ValidationResult& areaPresent(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                  int32_t lfdNr) const;
    ValidationResult& areaPresentInRange(ValidationResult& out, const std::string& area, int32_t firstIndex,
                                         int32_t lfdNr, const IterationState& b, const FieldTemplate& t) const;
    ValidationResult& areaAbsent(ValidationResult& out, const std::string& area, int32_t firstIndex, int32_t lfdNr,
                                 const IterationState& b, const FieldTemplate& t) const;
    bool checkUsbIndexFields();

    // ---- the guard of a full run
    // The presence tests whose answer a guard can know before the walk.
    enum class FirstStep : uint8_t { AllPresent, AnyPresent, PresenceDiffers };
    // Whether a test of that kind, the first step of a rule (or the first
    // after absence tests, which neither raise nor log), answers FALSE
    // under every binding of a full run, by the fields of its operands:
    // allPresent when one of keys holds no value, anyPresent and
    // presenceDiffers when none does (without a stored value an occurrence
    // reads Absent or NotAccessible, in either mode). The caller vouches that
    // every operand of the test is plain, resolves under each binding of the
    // rule without raising, and, for allPresent, that each of keys names at
    // least one occurrence. Always false in a partial run.
    //
    // In a full run an occurrence is Stored only where its field holds a
    // value (holdsAnyValue counts exactly those): a field without any reads
    // Absent or NotAccessible wherever a plain operand names it. allPresent
    // then fails at that operand, anyPresent finds nothing, and
    // presenceDiffers, which passes over NotAccessible, sees only Absent. A
    // partial run reads through its relevant set and is not guarded. In
    // line: a full run asks it before most of its rules.
    bool firstStepFalseEverywhere(FirstStep kind, std::span<const uint32_t> keys) const
    {
        if (keys.empty() || !guardsApply()) return false;
        return firstStepFalseInFullRun(kind, keys);
    }
    // Whether the guards can decide anything in this run: a full run
    // without a level mask. A full run asks it once per list.
    bool guardsApply() const { return !registry_->isPartialRun() && !hasLevelMask(); }
    // firstStepFalseEverywhere where guardsApply holds and keys is not
    // empty.
    bool firstStepFalseInFullRun(FirstStep kind, std::span<const uint32_t> keys) const
    {
        // allPresent fails at the first field without a value; the others
        // need every field without one.
        const bool allPresent = kind == FirstStep::AllPresent;
        for (const uint32_t key : keys) {
            if (registry_->holdsAnyValue(FieldStateRegistry::FieldKey(key)) != allPresent) return allPresent;
        }
        return !allPresent;
    }

    // What a full run asks before the rules over areas that it may pass
    // over: the highest occurrence of an area (0 for none), as a rule's
    // walk counts it, and whether the USB guard of a rule over two or more
    // areas passes (checkUsbIndexFields returns true and logs nothing).
    int32_t maxOccurrencesOfArea(const std::string& area) const { return registry_->getMaxOccurrencesOfArea(area); }
    bool usbIndexFieldsValid() const { return !registry_->getUsbIndexRegistry().hasInvalidUsbIndex(); }

    // ---- comparisons
    ValidationResult& compareNumbers(ValidationResult& out, const int32_t& code, const ZOPRationalNumber& a,
                                     const ZOPRationalNumber& b) const;
    ValidationResult& compareDates(ValidationResult& out, const int32_t& code, const ZOPDate& a,
                                   const ZOPDate& b) const;
    ValidationResult& compareStringFields(ValidationResult& out, const int32_t& code, const ZOPString& a,
                                          const ZOPString& b) const;
    ValidationResult& compareStringFieldWithLiteral(ValidationResult& out, const int32_t& code, const ZOPString& a,
                                                    const std::string& b) const;
    ValidationResult& compareLiteralWithStringField(ValidationResult& out, const int32_t& code, const std::string& a,
                                                    const ZOPString& b) const;
    ValidationResult& matchesRegex(ValidationResult& out, const int32_t& code, const ZOPString& value,
                                   const std::string& pattern) const;

    // ---- value access
    RtInternalIdentifier resolveOperand(const IterationState& b, const FieldTemplate& t) const { return t.resolve(b); }
    ZOPString getString(const IterationState& b, const FieldTemplate& t) const;
    ZOPString getStringValue(const RtInternalIdentifier& id) const;
    std::string getRawValue(const RtInternalIdentifier& id) const;
    // The reads of one occurrence of a field in the field's format, as
    // getStringValue, getNumberValue and getDateValue.
    ZOPString readString(const ResolvedOperand& o) const;
    // As ZOPRationalNumber(readString(o), format), in one probe of the
    // registry and without a copy of the text where o is keyed.
    ZOPRationalNumber readNumber(const ResolvedOperand& o, const IFormatDefinition* format) const;
    ZOPDate readDate(const ResolvedOperand& o, const IFormatDefinition* format) const;
    ZOPRationalNumber getNumber(const IterationState& b, const FieldTemplate& t) const;
    ZOPRationalNumber getNumberValue(const RtInternalIdentifier& id) const;
    ZOPRationalNumber getStoredNumber(const RtInternalIdentifier& id) const;
    ZOPDate getDate(const IterationState& b, const FieldTemplate& t) const;
    ZOPDate getDateValue(const RtInternalIdentifier& id) const;
    // A date in a pattern the rule gives; partly known dates are completed
    // at the start (start true) or the end of their period.
    ZOPDate getDateWithFormat(const RtInternalIdentifier& id, bool start, const std::string& pattern) const;
    // The two halves of a date-range field, completed at the start and at
    // the end of their period.
    ZOPDate getDateRangeStart(const RtInternalIdentifier& id) const;
    ZOPDate getDateRangeEnd(const RtInternalIdentifier& id) const;
    ValidationResult& dateRangesOverlap(ValidationResult& out, const IterationState& b, const Operanden& ops) const;
    ValidationResult& dateRangeOverlapsAny(ValidationResult& out, const IterationState& b, const Operanden& a,
                                           const Operanden& others) const;
    ZOPRationalNumber getFirstIndex(const IterationState& b, const FieldTemplate& t) const;
    ZOPRationalNumber getLastIndex(const IterationState& b, const FieldTemplate& t) const;
    static ZOPString makeString(std::string text) { return ZOPString(std::move(text)); }
    ZOPDate today() const;
    ZOPDate now() const { return ZOPDate(runMoment_); }
    ZOPRationalNumber textLength(const RtInternalIdentifier& id) const;
    ZOPString substring(const RtInternalIdentifier& id, int32_t from, int32_t to) const;
    // The characters [from, to) read as a whole number when they are all
    // digits, else 0.
    ZOPRationalNumber substringAsNumber(const RtInternalIdentifier& id, int32_t from, int32_t to) const;
    static ZOPRationalNumber hourOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Stunden); }
    static ZOPRationalNumber minuteOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Minuten); }
    static ZOPRationalNumber secondOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Sekunden); }
    static ZOPDate addHours(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Stunden);
    }
    static ZOPDate addMinutes(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Minuten);
    }
    static ZOPDate addSeconds(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Sekunden);
    }
    static ZOPRationalNumber hoursBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Stunden);
    }
    static ZOPRationalNumber minutesBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Minuten);
    }
    static ZOPRationalNumber secondsBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Sekunden);
    }
    ZOPRationalNumber roundOperand(const IterationState& b, const FieldTemplate& t, int32_t places) const
    {
        return getNumber(b, t).round(places);
    }
    ZOPRationalNumber roundUpOperand(const IterationState& b, const FieldTemplate& t, int32_t places) const
    {
        return getNumber(b, t).roundUp(places);
    }
    ZOPRationalNumber roundDownOperand(const IterationState& b, const FieldTemplate& t, int32_t places) const
    {
        return getNumber(b, t).roundDown(places);
    }
    ZOPRationalNumber absOperand(const IterationState& b, const FieldTemplate& t) const
    {
        return getNumber(b, t).abs();
    }
    static ZOPDate dateOnly(const ZOPDate& d);
    static ZOPDate timeOfDay(const ZOPDate& d);
    static ZOPDate makeDateFromCentury(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                                       const ZOPRationalNumber& century, const ZOPRationalNumber& yearInCentury);
    static ZOPDate makeTime(const ZOPRationalNumber& hour, const ZOPRationalNumber& minute,
                            const ZOPRationalNumber& second);
    static ZOPDate combineDateTime(const ZOPDate& date, const ZOPDate& time);
    // An empty text gives no date.
    ZOPDate parseDate(const std::string& text, const std::string& pattern) const;
    ValidationResult& validForPredefinedType(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                             const std::string& type) const;
    ValidationResult& invalidForPredefinedType(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                               const std::string& type) const;
    ValidationResult& valueInCategories(ValidationResult& out, const IterationState& b, const Operanden& ops,
                                        const std::vector<ZOPString>& categories) const;
    ZOPRationalNumber sumOfProducts(const IterationState& b, const Operanden& ops) const;
    static ZOPDate makeDate(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                            const ZOPRationalNumber& year);

    static ZOPRationalNumber round(const ZOPRationalNumber& n, int32_t places) { return n.round(places); }
    static ZOPRationalNumber roundUp(const ZOPRationalNumber& n, int32_t places) { return n.roundUp(places); }
    static ZOPRationalNumber roundDown(const ZOPRationalNumber& n, int32_t places) { return n.roundDown(places); }
    static ZOPRationalNumber abs(const ZOPRationalNumber& n) { return n.abs(); }
    static ZOPRationalNumber yearOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Jahre); }
    static ZOPRationalNumber monthOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Monate); }
    static ZOPRationalNumber dayOf(const ZOPDate& d) { return ZOPRationalNumber(d, ZOPRationalNumber::Tage); }
    static ZOPRationalNumber quarterOf(const ZOPDate& d);
    static ZOPDate addYears(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Jahre);
    }
    static ZOPDate addMonths(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Monate);
    }
    static ZOPDate addDays(const ZOPDate& d, const ZOPRationalNumber& n)
    {
        return ZOPDate(d, n, ZOPRationalNumber::Tage);
    }
    static ZOPRationalNumber yearsBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Jahre);
    }
    static ZOPRationalNumber monthsBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Monate);
    }
    static ZOPRationalNumber daysBetween(const ZOPDate& a, const ZOPDate& b)
    {
        return ZOPRationalNumber(a, b, ZOPRationalNumber::Tage);
    }

    ValidationResult& inList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                             const StringListe& liste) const;
    ValidationResult& notInList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                const StringListe& liste) const;
    ValidationResult& numberInList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                   const ZahlenListe& liste) const;
    ValidationResult& numberNotInList(ValidationResult& out, const IterationState& b, const FieldTemplate& t,
                                      const ZahlenListe& liste) const;

    // ---- aggregates
    ZOPRationalNumber sum(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber maxOperands(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber minOperands(const IterationState& b, const Operanden& ops) const;
    ZOPDate maxDateOperands(const IterationState& b, const Operanden& ops) const;
    ZOPDate minDateOperands(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber countDistinctStrings(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber countDistinctNumbers(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber countDistinctDates(const IterationState& b, const Operanden& ops) const;
    ZOPString firstString(const IterationState& b, const Operanden& ops) const;
    ZOPDate firstDate(const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber firstNumber(const IterationState& b, const Operanden& ops) const;
    // Fold the values in ascending order, of two equal ones the later; a step
    // with the invalid number yields it, an empty collection a clean 0.
    static ZOPRationalNumber max(const ZahlenFolge& werte);
    static ZOPRationalNumber min(const ZahlenFolge& werte);
    static ZOPDate maxDate(const std::vector<ZOPDate>& werte);
    static ZOPDate minDate(const std::vector<ZOPDate>& werte);
    ZOPRationalNumber countPresent(const IterationState& b, const Operanden& ops) const;
    // One cursor per entry: the leading template and its operands.
    ZOPRationalNumber countPresentCursors(const IterationState& b,
                                          const std::map<FieldTemplate, Operanden>& cursors) const;
    ZOPRationalNumber getUsbCount() const;
    ZOPRationalNumber countEqualText(const std::string& text, const IterationState& b, const Operanden& ops) const;
    ZOPRationalNumber countEqualNumber(const ZOPRationalNumber& number, const IterationState& b,
                                       const Operanden& ops) const;
    ZOPRationalNumber countFirstIndices(const std::string& area, int32_t lfdNr) const;
    ZOPRationalNumber highestPresentIndex(const IterationState& b, const Operanden& ops) const;

protected:
    ValidatorException makeValidatorException(const std::string& text) const;

private:
    // readNumber with the format given by formatOf(), which is asked only
    // for a value that is absent or cannot be read: a value read from its
    // text does not use it (getNumber's format is looked up only then).
    template <typename FormatOf>
    ZOPRationalNumber readNumberWith(const ResolvedOperand& o, const FormatOf& formatOf) const;
    // The lines of a repeatable operand whose one range is its line level,
    // each read plainly: every other level one value (taken from the binding
    // where the template says so), the lines lo to hi of them in first. Where
    // lineRun gives one, walking the lines is what binding the operand and
    // walking it would give, clamped as asked (clampPlain and clampPrecise
    // lower hi to the data's highest line alike), in a run over all fields.
    struct LineRun {
        FieldTemplate::Resolution first;
        int32_t lo = 0;
        int32_t hi = 0;
    };
    bool lineRun(const FieldTemplate& t, const IterationState& b, bool clamp, LineRun& out) const;
    bool clampPlain(BoundFieldTemplate& bound) const;
    bool clampPrecise(BoundFieldTemplate& bound) const;
    const IFormatDefinition* formatOf(const std::string& fieldId) const;
    // The same for an operand's field, kept per field key for the run.
    const IFormatDefinition* formatOf(const FieldTemplate& t) const;
    const std::string& findValue(const ResolvedOperand& o) const;
    const std::string& findValue(const RtInternalIdentifier& id) const;
    template <typename C, typename Read>
    auto aggregate(const IterationState& b, const Operanden& ops, C& combiner, bool completeness, Read read) const;
    // Whether the run may read the occurrence (isAccessible in the absence
    // mode off), by key where it is keyed.
    bool accessible(const ResolvedOperand& o) const;
    ZOPDate dateRangePart(const RtInternalIdentifier& id, bool start) const;
    // The first index an area test means: -6 the row named by the binding,
    // -4 the row named by the template's semantic index; others unchanged.
    int32_t resolveAreaOccurrence(const std::string& area, int32_t firstIndex, const IterationState& b,
                                  const FieldTemplate& t) const;
    bool inLiteralList(const std::string& value, bool numeric, const std::vector<std::string>& liste) const;
    template <typename Equal>
    ZOPRationalNumber countEqual(const IterationState& b, const Operanden& ops, Equal equal) const;
    template <typename Present>
    bool walkReadable(const IterationState& b, const Operanden& ops, bool& unsure, Present present) const;
    template <typename Visit>
    void walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Visit visit) const;
    // As above; a repeatable operand for which skip answers true, when its
    // visits cannot change the answer, is passed over unvisited.
    template <typename Skip, typename Visit>
    void walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Skip skip, Visit visit) const;
    // Whether a read in the absence mode is strict; every read of a value
    // asks it, most of them outside that mode.
    bool strictInRun(bool absenceMode) const { return absenceMode && strictAbsence(); }
    bool strictAbsence() const;

    IMetaDataValidierung* meta_;
    IErgebnis* result_;
    ValidationLogger* logger_;
    ValidierungsModus* mode_;
    FieldStateRegistry* registry_;
    LevelMask levelMask_;
    boost::posix_time::ptime runMoment_;
    // The data kind's A12DV flag, read once (-1 not yet).
    mutable int8_t notA12DV_ = -1;
    // Formats by field key, filled as the run reads them (one run, one
    // thread), where the metadata is not the runtime's own view; an empty
    // slot is not yet looked up.
    mutable std::vector<std::optional<const IFormatDefinition*>> formats_;
    // The runtime's own view of the metadata, when meta_ is one: it keeps
    // the formats by key across checks. Null for another view.
    const MetaDataValidierungIntern* metaIntern_ = nullptr;
    // Dates read from stored texts, by the text's place in the registry and
    // the format it was read in: rules read the same dates many times.
    mutable std::map<std::pair<const std::string*, const IFormatDefinition*>, ZOPDate> dates_;
};

} // namespace kavronrules_48_0
