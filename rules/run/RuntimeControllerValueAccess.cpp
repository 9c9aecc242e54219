// The built-ins of RuntimeController: reading operands as texts, numbers and
// dates, their indices and parts of texts.

#include "rules/run/RuntimeController.h"

#include "rules/format/FormatDefinitionDatum.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/run/RuntimeControllerWalk.h"
#include "rules/value/DatumBereich.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/TeilbekanntesDatum.h"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace kavronrules_48_0 {

namespace bpt = boost::posix_time;

// Reads the occurrence an operand resolves to and wraps it as a text, number or date that also
// says whether the field was inaccessible or absent. The reading functions meet in readString,
// readNumberWith and readDate: a keyed occurrence of a full run is answered by one probe of the
// registry, anything else takes the general path through the access check. An empty stored text
// counts as absent throughout. Dates parsed from stored texts are kept in dates_ for reuse, while
// ranges, indices and substrings are worked out anew on each call.
ZOPString RuntimeController::getString(const IterationState& b, const FieldTemplate& t) const
{
    return readString(ResolvedOperand(t, b));
}

ZOPString RuntimeController::readString(const ResolvedOperand& o) const
{
    // Without a key there is nothing to probe with, so the identifier is looked up instead.
    if (!o.isKeyed()) return getStringValue(o.identifier());
    // A full run gives state and text in one probe; a partial run reads the
    // text whatever the state but the inaccessible one.
    if (!registry_->isPartialRun()) {
        const std::string* text = nullptr;
        if (registry_->readInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(false), text) ==
            FieldStateRegistry::NotAccessible)
            return ZOPString::inaccessible();
        // A null pointer and an empty text mean the same here: the field has no value.
        return text == nullptr || text->empty() ? ZOPString::absent() : ZOPString(*text);
    }
    if (fieldState(o, false) == FieldStateRegistry::NotAccessible) return ZOPString::inaccessible();
    const std::string& text = findValue(o);
    return text.empty() ? ZOPString::absent() : ZOPString(text);
}

// Takes the format as a callable so that it is fetched only where it is needed. A number found by
// the single probe is built from its text alone and skips that lookup.
template <typename FormatOf>
ZOPRationalNumber RuntimeController::readNumberWith(const ResolvedOperand& o, const FormatOf& formatOf) const
{
    // A partial run reads through its relevant set: the general path.
    if (!o.isKeyed() || registry_->isPartialRun()) return ZOPRationalNumber(readString(o), formatOf());
    const std::string* text = nullptr;
    const int32_t state = registry_->readInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(false), text);
    if (state == FieldStateRegistry::NotAccessible) return ZOPRationalNumber(ZOPString::inaccessible(), formatOf());
    if (text == nullptr || text->empty()) return ZOPRationalNumber(ZOPString::absent(), formatOf());
    // The text is present at this point, so the number is exact and none of the flags is set.
    return ZOPRationalNumber(RationalNumber(*text), false, false, false, false);
}

ZOPRationalNumber RuntimeController::readNumber(const ResolvedOperand& o, const IFormatDefinition* format) const
{
    return readNumberWith(o, [format] { return format; });
}

ZOPString RuntimeController::getStringValue(const RtInternalIdentifier& id) const
{
    if (!isAccessible(id, false)) return ZOPString::inaccessible();
    const std::string& text = registry_->findValue(id);
    return text.empty() ? ZOPString::absent() : ZOPString(text);
}

// Gives an empty string for inaccessible and absent fields alike; a caller that must tell them
// apart needs getStringValue.
std::string RuntimeController::getRawValue(const RtInternalIdentifier& id) const
{
    return isAccessible(id, false) ? registry_->findValue(id) : std::string();
}

ZOPRationalNumber RuntimeController::getNumber(const IterationState& b, const FieldTemplate& t) const
{
    return readNumberWith(ResolvedOperand(t, b), [&] { return formatOf(t); });
}

ZOPRationalNumber RuntimeController::getNumberValue(const RtInternalIdentifier& id) const
{
    return ZOPRationalNumber(getStringValue(id), formatOf(id.getFeldId()));
}

// Unlike getNumberValue this does not ask isAccessible, so an inaccessible occurrence is not
// reported as such; it reads as its stored number or as absent.
ZOPRationalNumber RuntimeController::getStoredNumber(const RtInternalIdentifier& id) const
{
    const std::string& text = registry_->findValue(id);
    return ZOPRationalNumber(text.empty() ? ZOPString::absent() : ZOPString(text), formatOf(id.getFeldId()));
}

ZOPDate RuntimeController::getDate(const IterationState& b, const FieldTemplate& t) const
{
    const ResolvedOperand o(t, b);
    return readDate(o, formatOf(t));
}

ZOPDate RuntimeController::getDateValue(const RtInternalIdentifier& id) const
{
    return readDate(ResolvedOperand(id), formatOf(id.getFeldId()));
}

ZOPDate RuntimeController::readDate(const ResolvedOperand& o, const IFormatDefinition* format) const
{
    // A date range is a date format too, but its text is two dates.
    const auto* datum = dynamic_cast<const FormatDefinitionDatum*>(format);
    // The cast also yields null for a null format or one that is no date format, so those end here
    // with an empty date.
    if (!datum || datum->getFormatArt() != 2) return ZOPDate::empty();
    // A keyed occurrence of a full run gives state and text in one probe,
    // as readString and storedValue would give them.
    ZOPString s;
    // From here on a non-null pointer means that the text sits in the registry and the date may be
    // reused. An occurrence without a key leaves it null and is parsed from s.
    const std::string* stored = nullptr;
    if (o.isKeyed() && !registry_->isPartialRun()) {
        const int32_t state = registry_->readInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(false), stored);
        if (state == FieldStateRegistry::NotAccessible)
            return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), false, true);
        if (stored == nullptr || stored->empty()) return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), true, false);
    } else {
        s = readString(o);
        if (s.isDefaultForAbsent() || s.isInaccessible())
            return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), s.isDefaultForAbsent(), s.isInaccessible());
        stored = o.isKeyed() ? registry_->storedValue(o.key(), o.lfdNr(), o.indices()) : nullptr;
    }
    // The date follows from the text and the format alone.
    if (stored) {
        // The key consists of the two pointers, not the characters, so the registry must keep a
        // text at its address unchanged for as long as dates_ holds an entry for it.
        if (const auto hit = dates_.find({stored, format}); hit != dates_.end()) return hit->second;
    }
    DatumText text(stored ? *stored : s.getValue(), datum->getFormat());
    // Remains the result if the year is unknown. Such a date then makes comparisons FALSE, as an
    // inaccessible field does.
    ZOPDate date = ZOPDate::inaccessible();
    if (!isJahrUnbekannt(text)) {
        // Has to run before the parse: it completes the missing month and day in text itself,
        // towards the beginning of the period.
        if (datum->isTeilbekannt()) ergaenzeMonatUndTag(text, DatumErgaenzungsModus::Anfang);
        date = ZOPDate(parseDatum(text, int32_t(meta_->getVZJahr())));
    }
    // Inaccessible results from an unknown year are kept as well, so the text is not examined
    // again.
    if (stored) dates_.emplace(std::make_pair(stored, format), date);
    return date;
}

// Reads the field by the pattern of the caller instead of its own format and does not use dates_.
// The start flag chooses towards which end missing parts are completed.
ZOPDate RuntimeController::getDateWithFormat(const RtInternalIdentifier& id, bool start,
                                             const std::string& pattern) const
{
    const ZOPString s = getStringValue(id);
    if (s.isDefaultForAbsent() || s.isInaccessible())
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), s.isDefaultForAbsent(), s.isInaccessible());
    DatumText text(s.getValue(), pattern);
    if (isJahrUnbekannt(text)) return ZOPDate::inaccessible();
    return ZOPDate(parseDatumMitFormat(text, DatumErgaenzungsModus::fromAnfang(start), int32_t(meta_->getVZJahr())));
}

ZOPDate RuntimeController::dateRangePart(const RtInternalIdentifier& id, bool start) const
{
    const auto* bereich = dynamic_cast<const FormatDefinitionDatumBereich*>(formatOf(id.getFeldId()));
    // A field whose format is no date range has no halves to choose from.
    if (!bereich) return ZOPDate::empty();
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
    std::vector<DatumText> haelften = splitDatumBereich(s.getValue(), bereich->getBereichTrenner(), muster,
                                                        darstellung.isSchlussTrennerZulaessig(bereich->getFormat()),
                                                        int32_t(meta_->getVZJahr()), bereich->getJahreswechsel());
    // The value of the mode doubles as the position of the half, so the split has to deliver a
    // half for either mode; the access is not bounds-checked.
    DatumText& teil = haelften[std::size_t(modus.getWert())];
    return ZOPDate(parseDatumMitFormat(teil, modus, int32_t(meta_->getVZJahr())));
}

// Either function reads and splits the whole text again, so taking both ends of a range does that
// work twice.
ZOPDate RuntimeController::getDateRangeStart(const RtInternalIdentifier& id) const { return dateRangePart(id, true); }
ZOPDate RuntimeController::getDateRangeEnd(const RtInternalIdentifier& id) const { return dateRangePart(id, false); }

ZOPRationalNumber RuntimeController::getFirstIndex(const IterationState& b, const FieldTemplate& t) const
{
    const RtInternalIdentifier id = t.resolve(b);
    // An occurrence that is not Stored has no index to offer. It is reported as inaccessible
    // rather than 0, so a comparison with the result is FALSE.
    if (fieldState(id, false) != FieldStateRegistry::Stored || id.getIndices().empty())
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(id.getIndices().front(), false, false, false, false);
}

ZOPRationalNumber RuntimeController::getLastIndex(const IterationState& b, const FieldTemplate& t) const
{
    const RtInternalIdentifier resolved = registry_->resolveSemanticIndex(t.resolve(b));
    // The state of the field plays no part here, unlike in getFirstIndex; what counts is whether
    // the semantic index could be resolved.
    if (resolved.getIndices().empty() || resolved.getIndices().back() == kIndexNichtGefunden)
        return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(resolved.getIndices().back(), false, false, false, false);
}

ZOPRationalNumber RuntimeController::textLength(const RtInternalIdentifier& id) const
{
    const ZOPString s = getStringValue(id);
    // Counts characters, not bytes: "Müller" gives 6, though it takes 7 bytes in UTF-8. An absent
    // text gives 0 marked as possibly larger, so a test for less than 5 yields UNKNOWN and one for
    // more than 5 yields FALSE.
    return ZOPRationalNumber(RationalNumber(int64_t(utf8Length(s.getValue()))), s.isInaccessible(),
                             s.isDefaultForAbsent(), false, false);
}

// Takes the characters from position from, counted from 0, up to but not including to: 0 and 4 on
// "Kennzahl" give "Kenn".
ZOPString RuntimeController::substring(const RtInternalIdentifier& id, int32_t from, int32_t to) const
{
    const ZOPString s = getStringValue(id);
    const std::size_t length = utf8Length(s.getValue());
    // Bounds beyond the text are not clipped: 0 to 5 on a text of three characters gives an empty
    // text. The sign of to is tested before the cast, which would turn a negative value into a
    // huge one.
    if (!s.hasValue() || to < 0 || from < 0 || std::size_t(to) > length || from > to)
        return ZOPString("", s.isDefaultForAbsent(), s.isInaccessible());
    return ZOPString(utf8Substring(s.getValue(), std::size_t(from), std::size_t(to - from)), s.isDefaultForAbsent(),
                     s.isInaccessible());
}

ZOPRationalNumber RuntimeController::substringAsNumber(const RtInternalIdentifier& id, int32_t from, int32_t to) const
{
    const ZOPString part = substring(id, from, to);
    const std::string& text = part.getValue();
    // Signs, blanks and separators disqualify the part, so "12a" and "-5" both become 0, as does a
    // part cut with bounds outside the text.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const RationalNumber n = digits ? RationalNumber(text) : RationalNumber(0);
    // The 0 for an absent field is marked as possibly larger; the 0 for a part that is not purely
    // digits in a present field counts as exact.
    return ZOPRationalNumber(n, part.isInaccessible(), part.isDefaultForAbsent(), false, false);
}

} // namespace kavronrules_48_0
