#pragma once

#include "rules/iface/ILogger.h"

namespace tavik::plugin2::iface {
class HostContext;
class SettingsService;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

// The rule runtime's logger over the host's log service: every line gets
// the prefix "ZOP  "; detail lines are wanted when the host's logging
// option says so. Final, so that its own queries call one another directly:
// the runtime asks for the option around every rule.
class ZopLoggerAdapter final : public kavronrules_48_0::ILogger {
public:
    explicit ZopLoggerAdapter(tavik::plugin2::iface::HostContext* context);

    void logInfo(const std::string& text) override;
    void logRuleInfo(const std::string& text) override;
    void logDebug(const std::string& text) override;
    void logWarning(const std::string& text) override;
    void logError(const std::string& text) override;
    void logFatal(const std::string& text) override;
    bool isDebugEnabled() const override;
    bool isRuleInfoEnabled() const override;
    bool isRuleTraced() const override;
    bool isWarningEnabled() const override;
    bool isErrorEnabled() const override;
    bool isFatalEnabled() const override;

    // The name under which the host keeps the logging option.
    static const char* const kLogOption;

private:
    bool logOption() const;

    tavik::plugin2::iface::SettingsService* settings_;
};

} // namespace tavik::zop2
