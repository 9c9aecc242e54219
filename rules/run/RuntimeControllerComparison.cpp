// The built-ins of RuntimeController: the comparison operators over numbers,
// dates and texts, and pattern matches.

#include "rules/run/RuntimeController.h"

#include "rules/run/RuntimeControllerWalk.h"
#include "rules/value/Pattern.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <sstream>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace bpt = boost::posix_time;

namespace {

// Evaluates one operator code on two operands and combines the outcome with the certainty of those
// operands into TRUE, FALSE or UNKNOWN. The member functions look at the flags of the fields,
// while the free functions hold the switch over the codes and see plain values; for numbers the
// free function does both. A relation that does not hold is FALSE however uncertain its operands
// are. An operand without a usable value gives FALSE as well, even for the unequal codes. A code
// that a switch does not accept throws std::runtime_error.
std::string codeText(int32_t code)
{
    std::ostringstream out;
    out << code;
    return out.str();
}

} // namespace

// Settles two things per code: whether the relation holds for the values at hand, and whether a
// flagged operand could move so as to break it. With a = 3 that may be larger and b = 5, code 2
// gives UNKNOWN, as a could grow past 5. The same a against an exact b = 1 with code 0 stays TRUE,
// since growing only widens the gap.
ValidationResult compareNumbersImpl(int32_t code, const ZOPRationalNumber& a, const ZOPRationalNumber& b)
{
    if (a.isInvalid() || b.isInvalid() || a.isInaccessible() || b.isInaccessible()) return VR_FALSE;
    const RationalNumber& x = a.getRationalNumber();
    const RationalNumber& y = b.getRationalNumber();
    bool holds = false;
    bool unknown = false;
    const bool aL = a.mayBeLarger(), aS = a.mayBeSmaller(), bL = b.mayBeLarger(), bS = b.mayBeSmaller();
    // For the unequal and tolerance codes the critical direction depends on the order: the smaller
    // operand growing or the larger one shrinking. Equal values take the second branch, which has
    // no effect, because none of these codes holds for them.
    const auto ungleichUnsicher = [&] { return x < y ? (aL || bS) : (aS || bL); };
    switch (code) {
    case 0:
        holds = x > y;
        unknown = aS || bL;
        break;
    case 4:
        holds = x >= y;
        unknown = aS || bL;
        break;
    case 2:
        holds = x < y;
        unknown = aL || bS;
        break;
    case 5:
        holds = x <= y;
        unknown = aL || bS;
        break;
    case 3:
        holds = x == y;
        unknown = aS || bS || aL || bL;
        break;
    case 1:
        holds = x != y;
        unknown = ungleichUnsicher();
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        static const int32_t grenzen[] = {10, 5, 2, 1};
        // The codes 8 to 11 index the bounds, and the bound itself is still within tolerance: with
        // code 9, 12 against 7 tests 5 > 5 and gives FALSE, while an exact 13 against 7 gives
        // TRUE.
        holds = (x - y).abs() > RationalNumber(grenzen[code - 8]);
        unknown = ungleichUnsicher();
        break;
    }
    default:
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + codeText(code) + ">");
    }
    if (!holds) return VR_FALSE;
    return unknown ? VR_UNKNOWN : VR_TRUE;
}

bool compareDates(int32_t code, const bpt::ptime& a, const bpt::ptime& b)
{
    // Has to precede the switch: code 1 would otherwise hold for a missing date against a real
    // one.
    if (a.is_not_a_date_time() || b.is_not_a_date_time()) return false;
    switch (code) {
    case 0: return a > b;
    case 1: return a != b;
    case 2: return a < b;
    case 3: return a == b;
    case 4: return a >= b;
    case 5: return a <= b;
    default:
        throw std::runtime_error(
            "Fehlerhafte Codeerzeugung: Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + codeText(code) +
            ">\n");
    }
}

bool compareStrings(int32_t code, const std::string& a, const std::string& b)
{
    // An empty text counts as no value, so an ordering or tolerance code throws only once both
    // texts are non-empty.
    if (a.empty() || b.empty()) return false;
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
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + codeText(code) +
                                 ">\n");
    }
}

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
    // The qualified name is required, because inside the class the member of the same name hides
    // the free function.
    if (!kavronrules_48_0::compareDates(code, a.getTime(), b.getTime()) || inaccessible)
        out = VR_FALSE;
    else
        out = defaulted ? VR_UNKNOWN : VR_TRUE;
    return out;
}

ValidationResult& RuntimeController::compareStringFields(ValidationResult& out, const int32_t& code, const ZOPString& a,
                                                         const ZOPString& b) const
{
    // Tested before the texts are compared, so a field that is absent does not count as different
    // from the other one.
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

ValidationResult& RuntimeController::compareLiteralWithStringField(ValidationResult& out, const int32_t& code,
                                                                   const std::string& a, const ZOPString& b) const
{
    if (b.isDefaultForAbsent() || b.isInaccessible())
        out = VR_FALSE;
    else
        out = compareStrings(code, a, b.getValue()) ? VR_TRUE : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::matchesRegex(ValidationResult& out, const int32_t& code, const ZOPString& value,
                                                  const std::string& pattern) const
{
    if (!value.hasValue() || value.isInaccessible() || value.isDefaultForAbsent()) {
        out = VR_FALSE;
        return out;
    }
    PatternMatcher matcher(PatternCache::getPattern(pattern), value.getValue(), logger_->getLogger());
    const bool matches = matcher.matches();
    // Code 12 asks for no match, any other code for a match. A field without a value has already
    // returned FALSE above and so satisfies neither form.
    out = (code == 12 ? !matches : matches) ? VR_TRUE : VR_FALSE;
    return out;
}

} // namespace kavronrules_48_0
