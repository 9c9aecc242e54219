#pragma once

#include <boost/any.hpp>

#include <map>
#include <set>
#include <string>

namespace kavronrules_48_0 {

class IApplikationsBed;
class IDaten;
class IErgebnis;
class IIdentifier;
class ILogger;
class IMetaDatenartVZApp;
class ValidierungsModus;

// The form validator: the formal check of every value followed by the
// form's rules, reporting into a result sink. The operations are const so
// that a validator handed out as a pointer to const can run; what a first
// run initialises is the implementation's own business.
class IERValidator {
public:
    virtual ~IERValidator() = default;

    // Full validation of one declaration.
    virtual void checkAll(IDaten* daten, const std::map<std::string, IApplikationsBed*>& bedingungen,
                          IErgebnis* ergebnis, const ValidierungsModus& modus, ILogger* logger) const = 0;

    // Validation restricted to the fields (or containers) named in kontexte;
    // an index or occurrence 0 stands for every one.
    virtual void check(IDaten* daten, const std::set<IIdentifier*>& kontexte,
                       const std::map<std::string, IApplikationsBed*>& bedingungen, IErgebnis* ergebnis,
                       const ValidierungsModus& modus, ILogger* logger) const = 0;

    // The metadata of the data kind, valid as long as the validator.
    virtual IMetaDatenartVZApp* getMeta() const = 0;

    // A fixed property of the data kind ("Datenart", "VZ", ...); answered
    // without building the metadata.
    virtual boost::any getWert(const std::string& key) const = 0;
};

} // namespace kavronrules_48_0
