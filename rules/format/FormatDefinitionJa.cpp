/*
 * Checks and converts yes fields and yes/no fields, whose values are fixed words. Each definition
 * keeps its own words, and a presentation may replace them by others for display. Validation
 * therefore compares with the words in force, the presentation's before the definition's, while
 * convert translates between the two sets. Texts that match no word are reported with the expected
 * words filled into the catalogue text. The yes/no comparison works on the definition's own yes
 * word.
 */
#include "rules/format/FormatDefinitionJa.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/StringHelpers.h"

#include <algorithm>

namespace kavronrules_48_0 {

namespace {

// The presentation's word unless the caller gave none ("null").
const std::string& wirksam(const std::string& wort, const std::string& eigener)
{
    // The choice is made for each word alone, so a presentation can replace the yes word and leave
    // the no word as it is.
    return isNullString(wort) ? eigener : wort;
}

const std::string& wortWahr(const FormatCheckContext& context, const std::string& eigener)
{
    const DarstellungsInformationIntern* d = context.getDarstellung();
    return d != nullptr ? wirksam(d->getWertWahr(), eigener) : eigener;
}

const std::string& wortFalsch(const FormatCheckContext& context, const std::string& eigener)
{
    const DarstellungsInformationIntern* d = context.getDarstellung();
    return d != nullptr ? wirksam(d->getWertFalsch(), eigener) : eigener;
}

} // namespace

FormatDefinitionJa::FormatDefinitionJa(const JaFormatDaten& daten) : wahrWert_(daten.wahrWert ? daten.wahrWert : "")
{
    feldtyp_ = std::string("Ja");
    wahrWertMeta_ = wahrWert_;
    // The length is held as long, whereas the date formats hold an int, so boost::any_cast must
    // ask for long here.
    laenge_ = static_cast<long>(wahrWert_.size());
}

int32_t FormatDefinitionJa::validate(FormatCheckContext& context, const IMetaDataValidierung*) const
{
    // Where the presentation brings its own word, only that one is accepted: with "X" shown for a
    // stored "1", the value "1" is an error.
    const std::string& ja = wortWahr(context, wahrWert_);
    if (context.getWert() == ja) {
        return 0;
    }
    // The message names the word that was compared, so it shows the user what would have been
    // accepted in this presentation.
    const std::string text =
        replaceAll(getFormalerFehlertext(IFormaleFehlerConstants::FELD_JA_FALSCH), "<trueValue>", ja);
    return reportContextFormalError("feldJaFalsch", text, context);
}

const boost::any& FormatDefinitionJa::getProperty(const std::string& key) const
{
    if (key == "Feldtyp") {
        return feldtyp_;
    }
    if (key == "WertWahr") {
        return wahrWertMeta_;
    }
    if (key == "MinLaenge" || key == "MaxLaenge") {
        return laenge_;
    }
    return leer_;
}

std::string FormatDefinitionJa::convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                        bool toDisplay, const IDefdatenSteuernummer*) const
{
    const std::string& wort = darstellung.getWertWahr();
    // An empty value means the field is not filled and must not turn into a yes.
    if (value.empty() || isNullString(wort)) {
        return value;
    }
    // A yes field holds nothing but its yes value, so any other text is
    // taken for it.
    return toDisplay ? wort : wahrWert_;
}

FormatDefinitionJaNein::FormatDefinitionJaNein(const JaNeinFormatDaten& daten)
    : wahrWert_(daten.wahrWert ? daten.wahrWert : ""), falschWert_(daten.falschWert ? daten.falschWert : "")
{
    feldtyp_ = std::string("JaNein");
    wahrWertMeta_ = wahrWert_;
    falschWertMeta_ = falschWert_;
    // The two words may differ in length, so the limits are the shorter and the longer one: "Ja"
    // and "Nein" give 2 and 4.
    minLaenge_ = static_cast<long>(std::min(wahrWert_.size(), falschWert_.size()));
    maxLaenge_ = static_cast<long>(std::max(wahrWert_.size(), falschWert_.size()));
}

int32_t FormatDefinitionJaNein::validate(FormatCheckContext& context, const IMetaDataValidierung*) const
{
    const std::string& ja = wortWahr(context, wahrWert_);
    const std::string& nein = wortFalsch(context, falschWert_);
    // The match is exact, including upper and lower case.
    if (context.getWert() == ja || context.getWert() == nein) {
        return 0;
    }
    std::string text = getFormalerFehlertext(IFormaleFehlerConstants::FELD_JA_NEIN_FALSCH);
    text = replaceAll(text, "<trueValue>", ja);
    text = replaceAll(text, "<falseValue>", nein);
    return reportContextFormalError("feldJaNeinFalsch", text, context);
}

const boost::any& FormatDefinitionJaNein::getProperty(const std::string& key) const
{
    if (key == "Feldtyp") {
        return feldtyp_;
    }
    if (key == "WertWahr") {
        return wahrWertMeta_;
    }
    if (key == "WertFalsch") {
        return falschWertMeta_;
    }
    if (key == "MinLaenge") {
        return minLaenge_;
    }
    if (key == "MaxLaenge") {
        return maxLaenge_;
    }
    return leer_;
}

std::string FormatDefinitionJaNein::convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                            bool toDisplay, const IDefdatenSteuernummer*) const
{
    if (value.empty()) {
        return value;
    }
    const std::string& ja = darstellung.getWertWahr();
    const std::string& nein = darstellung.getWertFalsch();
    // The tests below look at value and never at result, so one replacement cannot trigger the
    // other. With stored "1" and "2" shown as "2" and "1", the value "1" becomes "2" and stays so.
    // A text that matches neither word comes back unchanged.
    std::string result = value;
    if (toDisplay) {
        if (!isNullString(ja) && value == wahrWert_) {
            result = ja;
        }
        if (!isNullString(nein) && value == falschWert_) {
            result = nein;
        }
    } else {
        if (!isNullString(ja) && value == ja) {
            result = wahrWert_;
        }
        if (!isNullString(nein) && value == nein) {
            result = falschWert_;
        }
    }
    return result;
}

int32_t FormatDefinitionJaNein::compare(const std::string& a, const std::string& b) const
{
    // Yes sorts before no: a yes against a no gives 0 - 1 = -1, the reverse gives 1. Any text
    // other than the stored yes word counts as no, so two such texts are equal.
    return (b == wahrWert_ ? 1 : 0) - (a == wahrWert_ ? 1 : 0);
}

} // namespace kavronrules_48_0
