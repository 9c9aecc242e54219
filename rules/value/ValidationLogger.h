#pragma once

#include "rules/iface/ILogger.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace kavronrules_48_0 {

class IDaten;
class RtExternalIdentifier;

// The logger of the runtime's commands and controller: passes lines and
// queries through to the caller's ILogger and adds rule traces and timing
// lines, which are written only while rule tracing is on. The ILogger is
// not owned and outlives this object.
// Final: the controller calls the hooks around every rule through a
// pointer, and each then asks the ILogger in line, with no call of its own
// before that one.
class ValidationLogger final {
public:
    using Zeitpunkt = std::chrono::steady_clock::time_point;

    // A null logger is replaced by one that writes nothing.
    explicit ValidationLogger(ILogger* logger);
    ValidationLogger(const ValidationLogger&) = default;
    ValidationLogger& operator=(const ValidationLogger&) = default;
    virtual ~ValidationLogger() = default;

    virtual void logRegelNichtAusgewertet(const std::string& regel, const std::string& grund);
    virtual void logRegelFeuert(const std::string& regel, const RtExternalIdentifier& id, IDaten* daten);
    virtual void logRegelGeprueft(const std::string& regel);

    virtual void logRuleInfo(const std::string& text) { logger_->logRuleInfo(text); }
    virtual void logDebug(const std::string& text) { logger_->logDebug(text); }
    virtual void logInfo(const std::string& text) { logger_->logInfo(text); }
    virtual void logError(const std::string& text) { logger_->logError(text); }
    virtual void logFatal(const std::string& text) { logger_->logFatal(text); }
    virtual void logWarning(const std::string& text) { logger_->logWarning(text); }
    // Asked around every rule: in line, each a single call of the logger.
    bool isDebugEnabled() const { return logger_->isDebugEnabled(); }
    bool isRuleTraced() const { return logger_->isRuleTraced(); }
    virtual bool isRuleInfoEnabled() const { return logger_->isRuleInfoEnabled(); }
    virtual bool isWarningEnabled() const { return logger_->isWarningEnabled(); }
    virtual bool isErrorEnabled() const { return logger_->isErrorEnabled(); }
    virtual bool isFatalEnabled() const { return logger_->isFatalEnabled(); }

    // The zero time point while rule tracing is off: the clock is not read.
    // In line, as every rule of a run begins with it.
    Zeitpunkt startStoppuhr() const
    {
        if (!logger_->isRuleTraced()) [[likely]]
            return Zeitpunkt();
        return std::chrono::steady_clock::now();
    }
    // "<name>: <microseconds> microsec" through logDebug.
    virtual void logStoppuhr(const std::string& name, const Zeitpunkt& start) { logRegelZeit(name, 1, start); }
    // As logStoppuhr, with "(n)" after the name when n is not 1. In line
    // up to the question, as every rule of a run ends with it.
    virtual void logRegelZeit(const std::string& name, int n, const Zeitpunkt& start)
    {
        if (logger_->isRuleTraced()) [[unlikely]]
            writeRuleTime(name, n, start);
    }

    ILogger* getLogger() const { return logger_; }

    // Elapsed time of a timing line, truncated toward zero to 32 bits.
    static int32_t mikrosekunden(std::chrono::nanoseconds dauer) { return int32_t(int64_t(dauer.count() / 1000)); }

private:
    // The timing line of logRegelZeit, made once the logger wants it.
    void writeRuleTime(const std::string& name, int n, const Zeitpunkt& start);

    ILogger* logger_;
};

} // namespace kavronrules_48_0
