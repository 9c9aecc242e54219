/*
 * Turns a field's path and value into finished formal error texts and hands them to the result
 * sink, answering the code that a format's validate returns as its own.
 */
#include "rules/format/FormatCheckContext.h"

#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/value/StringHelpers.h"

namespace kavronrules_48_0 {

std::string getFeldPfad(const FormatCheckContext& context)
{
    // Checks outside a run may come without data; the name still tells the
    // field.
    if (context.getDaten() == nullptr) {
        // The identifier must not be null on either branch, though the data may be.
        return context.getIdentifier()->getName();
    }
    return context.getDaten()->getPfad(*context.getIdentifier());
}

int32_t reportContextFormalError(const std::string& errorKey, const std::string& text,
                                 const FormatCheckContext& context)
{
    const std::string gefuellt = replaceAll(text, "<fieldName>", getFeldPfad(context));
    if (!context.isUnterdrueckt() && context.getErgebnis() != nullptr) {
        context.getErgebnis()->addFehler(KATEGORIE_FORMALE_PRUEFUNG, errorKey, *context.getIdentifier(), gefuellt);
    }
    // A suppressed error still rejects the value.
    return errorKey == FEHLERKEY_TEST_ID_NUMMER ? 2 : 1;
}

std::string fillFeldPlatzhalter(const std::string& text, const FormatCheckContext& context)
{
    // The value goes in first, so a "$Feld$" inside the value is itself replaced by the path.
    const std::string mitWert = replaceAll(text, "$Feld.Wert$", context.getWert());
    return replaceAll(mitWert, "$Feld$", "$" + getFeldPfad(context) + "$");
}

} // namespace kavronrules_48_0
