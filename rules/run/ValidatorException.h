#pragma once

#include <stdexcept>
#include <string>

namespace kavronrules_48_0 {

// The exception of the rule runtime; it carries the data kind's texts
// beside the message.
class KavronRulesException : public std::runtime_error {
public:
    KavronRulesException(std::string anwendung, std::string appVersion, std::string datenart,
                         const std::string& message)
        : std::runtime_error(message), application_(std::move(anwendung)), appVersion_(std::move(appVersion)),
          datenart_(std::move(datenart))
    {
    }

    virtual std::string toString() const { return what(); }

    const std::string& getAnwendung() const { return application_; }
    const std::string& getAppVersion() const { return appVersion_; }
    const std::string& getDatenart() const { return datenart_; }

private:
    std::string application_;
    std::string appVersion_;
    std::string datenart_;
};

// Thrown by the validation run, for example for an application condition
// that a rule names and the caller did not supply.
class ValidatorException : public KavronRulesException {
public:
    using KavronRulesException::KavronRulesException;
};

} // namespace kavronrules_48_0
