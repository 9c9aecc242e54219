/*
 * Decides whether a value is a valid identifier of a predefined type and converts such values
 * between stored and displayed form. The constructor resolves the type name once into a getter and
 * two flags, and the later calls read these. A check runs in a fixed order: optional conversion,
 * then the type's verifier, then the lookup of the error key for the number the verifier returned.
 * A number without a key means that the type is not supported and ends in an exception.
 */
#include "rules/verifier/FormatDefinitionVordefiniert.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "rules/verifier/FeldtypVordefiniertLookup.h"

#include <stdexcept>

namespace kavronrules_48_0 {

// A null type name becomes the empty string, because a std::string must not be built from a null
// pointer.
FormatDefinitionVordefiniert::FormatDefinitionVordefiniert(const VordefiniertFormatDaten& daten)
    : FormatDefinitionVordefiniert(daten.minLaenge, daten.maxLaenge, daten.typName ? daten.typName : "")
{
}

// The parameter is moved from first, so getter_ and both flags read the member typName_. This
// relies on typName_ being declared before them in the class.
FormatDefinitionVordefiniert::FormatDefinitionVordefiniert(int32_t minLaenge, int32_t maxLaenge, std::string typName)
    : typName_(std::move(typName)), minLaenge_(minLaenge), maxLaenge_(maxLaenge), getter_(findeFeldtypGetter(typName_)),
      konvertierbar_(isKonvertierbarerFeldtyp(typName_)), isEMail_(typName_ == "EMail")
{
    feldtyp_ = typName_;
    // boost::any gives a value back only under its exact stored type, so the cast fixes that type
    // as int.
    minLaengeMeta_ = static_cast<int>(minLaenge_);
    maxLaengeMeta_ = static_cast<int>(maxLaenge_);
}

IFeldtypVordefiniert& FormatDefinitionVordefiniert::getFeldtypVordefiniert() const
{
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return kavronrules_48_0::getFeldtypVordefiniert(typName_, getter_);
}

std::string FormatDefinitionVordefiniert::getFehlerKeyZuFeldtyp(int fehlerId) const
{
    return kavronrules_48_0::getFehlerKeyZuFeldtyp(typName_, fehlerId);
}

KonvertierungsErgebnis convertVordefiniert(const std::string& typName, const std::string& value,
                                           const DarstellungsInformationIntern& darstellung, bool toDisplay,
                                           const IDefdatenSteuernummer* defdaten)
{
    if (value.empty()) {
        return {value, "Wert mit der Laenge 0 wird nicht konvertiert."};
    }
    if (isKonvertierbarerFeldtyp(typName) && darstellung.isKonvertiereSteuernummer()) {
        IFeldtypVordefiniert& verifier = getFeldtypVordefiniert(typName);
        return toDisplay ? verifier.convertBack(value, defdaten) : verifier.convert(value, defdaten);
    }
    return {value, ""};
}

int32_t FormatDefinitionVordefiniert::validate(FormatCheckContext& context, const IMetaDataValidierung*) const
{
    // A converted value is set on this copy, not on the context passed in; error reports receive
    // the copy too.
    FormatCheckContext kopie = context;
    IFeldtypVordefiniert& verifier = getFeldtypVordefiniert();
    if (konvertierbar_ && context.getDarstellung() != nullptr &&
        context.getDarstellung()->isKonvertiereSteuernummer()) {
        const KonvertierungsErgebnis ergebnis = verifier.convert(kopie.getWert(), kopie.getDefdaten());
        if (!ergebnis.ok()) {
            // Number 0 selects the type's own key.
            return reportContextFormalError(getFehlerKeyZuFeldtyp(0), ergebnis.fehler, kopie);
        }
        // From here on the verifier sees the converted form, not the text as entered.
        kopie.setWert(ergebnis.wert);
    }
    const int fehlerId = verifier.verify(kopie.getWert(), kopie.getDefdaten());
    if (fehlerId != 0) {
        const std::string key = getFehlerKeyZuFeldtyp(fehlerId);
        if (isNullString(key)) {
            throw std::runtime_error("Der vordefinierte Feldtyp '" + typName_ + "' wird nicht unterstuetzt.");
        }
        return reportContextFormalError(key, getFehlertextZuFehlerId(key, fehlerId), kopie);
    }
    // The length limits are enforced here for "EMail" alone; for the other types the verifier's
    // verdict is final.
    if (isEMail_) {
        return pruefeTextLaenge(kopie, minLaenge_, maxLaenge_);
    }
    return 0;
}

int32_t FormatDefinitionVordefiniert::checkValue(const std::string& value, const IDefdatenSteuernummer* defdaten) const
{
    const int fehlerId = getFeldtypVordefiniert().verify(value, defdaten);
    if (fehlerId == 0) {
        return 0;
    }
    // As in validate, an error number without a key throws, so 1 is returned just for errors the
    // catalogue knows.
    if (isNullString(getFehlerKeyZuFeldtyp(fehlerId))) {
        throw std::runtime_error("Der vordefinierte Feldtyp '" + typName_ + "' wird nicht unterstuetzt.");
    }
    return 1;
}

const boost::any& FormatDefinitionVordefiniert::getProperty(const std::string& key) const
{
    const boost::any* wert = feldtypUndLaengen(key, feldtyp_, minLaengeMeta_, maxLaengeMeta_);
    return wert != nullptr ? *wert : leer_;
}

std::string FormatDefinitionVordefiniert::convert(const std::string& value,
                                                  const DarstellungsInformationIntern& darstellung, bool toDisplay,
                                                  const IDefdatenSteuernummer* defdaten) const
{
    // Only the convertible types change a value.
    if (!konvertierbar_) {
        return value;
    }
    return convertVordefiniert(typName_, value, darstellung, toDisplay, defdaten).wert;
}

int32_t FormatDefinitionVordefiniert::compare(const std::string& a, const std::string& b) const
{
    return vergleicheOhneGrossKlein(a, b);
}

} // namespace kavronrules_48_0
