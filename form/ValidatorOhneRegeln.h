#pragma once

#include "rules/IERValidator.h"

namespace tavik::euer {

// The form's validator as far as it exists: it answers the data kind's
// fixed properties, but the field catalogue (the metadata) and the
// plausibility rules are not yet part of the plug-in. getMeta therefore
// throws a TavikException saying so, and checkAll/check report through the
// logger that nothing was checked and leave the result sink untouched.
class ValidatorOhneRegeln : public kavronrules_48_0::IERValidator {
public:
    void checkAll(kavronrules_48_0::IDaten* daten,
                  const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
                  kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
                  kavronrules_48_0::ILogger* logger) const override;

    void check(kavronrules_48_0::IDaten* daten, const std::set<kavronrules_48_0::IIdentifier*>& kontexte,
               const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
               kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
               kavronrules_48_0::ILogger* logger) const override;

    kavronrules_48_0::IMetaDatenartVZApp* getMeta() const override;

    boost::any getWert(const std::string& key) const override;
};

} // namespace tavik::euer
