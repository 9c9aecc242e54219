/*
 * Sends rule messages to the host log at fixed levels and tells the caller which kinds are worth
 * producing. Only debug output and rule tracing depend on a host setting; the other queries answer
 * true. The logging methods do not consult these queries, so a caller that wants to spare debug
 * text must ask first.
 */
#include "comp/tavikzop2/ZopLoggerAdapter.h"

#include "comp/tavikzop2/HostLog.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/SettingsService.h"

namespace tavik::zop2 {

const char* const ZopLoggerAdapter::kLogOption = "tavik.zop.regelprotokoll";

namespace {

// Looked up once per process; the factory may be absent.
tavik::plugin2::iface::SettingsFactory settingsFactory()
{
    // A failed lookup is kept too: a factory that is absent at the first call stays absent for the
    // process.
    static const tavik::plugin2::iface::SettingsFactory factory =
        tavik::plugin2::iface::getFactory<tavik::plugin2::iface::kServiceSettings>();
    return factory;
}

void schreibe(int level, const std::string& text)
{
    writeLog(level, "ZOP  " + text);
}

} // namespace

ZopLoggerAdapter::ZopLoggerAdapter(tavik::plugin2::iface::HostContext* context) : settings_(nullptr)
{
    if (auto factory = settingsFactory()) settings_ = factory(context);
}

void ZopLoggerAdapter::logInfo(const std::string& text) { schreibe(1, text); }
void ZopLoggerAdapter::logRuleInfo(const std::string& text) { schreibe(1, text); }
void ZopLoggerAdapter::logDebug(const std::string& text) { schreibe(0, text); }
void ZopLoggerAdapter::logWarning(const std::string& text) { schreibe(3, text); }
void ZopLoggerAdapter::logError(const std::string& text) { schreibe(4, text); }
void ZopLoggerAdapter::logFatal(const std::string& text) { schreibe(4, text); }

bool ZopLoggerAdapter::isDebugEnabled() const
{
    if (settings_ == nullptr) return false;
    // The option is read at every query; only its name is made once.
    static const std::string name(kLogOption);
    bool an = false;
    // The flag counts only when getBool returns 0: 0 with true gives true, while 1 gives false
    // whatever the flag holds.
    return settings_->getBool(name, an) == 0 && an;
}

bool ZopLoggerAdapter::isRuleInfoEnabled() const { return true; }
bool ZopLoggerAdapter::isRuleTraced() const { return isDebugEnabled(); }
bool ZopLoggerAdapter::isWarningEnabled() const { return true; }
bool ZopLoggerAdapter::isErrorEnabled() const { return true; }
bool ZopLoggerAdapter::isFatalEnabled() const { return true; }

} // namespace tavik::zop2
