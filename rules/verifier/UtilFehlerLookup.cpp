/*
 * Takes the text from DefaultFehlerLookup and cuts a leading field reference off it.
 */
#include "rules/verifier/UtilFehlerLookup.h"

namespace kavronrules_48_0 {

std::string UtilFehlerLookup::getFehlertext(const std::string& errorKey, int fehlerId) const
{
    const std::string text = DefaultFehlerLookup::getFehlertext(errorKey, fehlerId);
    if (text.rfind("Feld", 0) != 0) {
        return text;
    }
    const std::size_t doppelpunkt = text.find(':');
    if (doppelpunkt == std::string::npos) {
        return text;
    }
    // "Feld 'A': fehlt" becomes "fehlt"; with only white space after the colon the answer is
    // empty.
    const std::size_t anfang = text.find_first_not_of(" \t\n\v\f\r", doppelpunkt + 1);
    return anfang == std::string::npos ? std::string() : text.substr(anfang);
}

} // namespace kavronrules_48_0
