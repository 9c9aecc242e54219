#pragma once

#include <string>

namespace kavronrules_48_0 {

// The rule runtime's log sink. Each message operation is paired with the
// query in the same position; the runtime asks the query before it builds a
// line:
//   logInfo     - isDebugEnabled     (progress, "Fuege Fehler ein" lines)
//   logRuleInfo - isRuleInfoEnabled  (rule fires / is not evaluated)
//   logDebug    - isRuleTraced       (rule checked, timings, value walk)
//   logWarning  - isWarningEnabled
//   logError    - isErrorEnabled     (errors of the validator and the runtime)
//   logFatal    - isFatalEnabled
class ILogger {
public:
    virtual ~ILogger() = default;

    virtual void logInfo(const std::string& text) = 0;
    virtual void logRuleInfo(const std::string& text) = 0;
    virtual void logDebug(const std::string& text) = 0;
    virtual void logWarning(const std::string& text) = 0;
    virtual void logError(const std::string& text) = 0;
    virtual void logFatal(const std::string& text) = 0;

    virtual bool isDebugEnabled() const = 0;
    virtual bool isRuleInfoEnabled() const = 0;
    virtual bool isRuleTraced() const = 0;
    virtual bool isWarningEnabled() const = 0;
    virtual bool isErrorEnabled() const = 0;
    virtual bool isFatalEnabled() const = 0;
};

// The runtime's own logger for single-value checks: writes nothing and
// wants nothing.
class LoggerImpl : public ILogger {
public:
    void logInfo(const std::string&) override {}
    void logRuleInfo(const std::string&) override {}
    void logDebug(const std::string&) override {}
    void logWarning(const std::string&) override {}
    void logError(const std::string&) override {}
    void logFatal(const std::string&) override {}

    bool isDebugEnabled() const override { return false; }
    bool isRuleInfoEnabled() const override { return false; }
    bool isRuleTraced() const override { return false; }
    bool isWarningEnabled() const override { return false; }
    bool isErrorEnabled() const override { return false; }
    bool isFatalEnabled() const override { return false; }
};

} // namespace kavronrules_48_0
