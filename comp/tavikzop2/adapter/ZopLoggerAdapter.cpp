#include "comp/tavikzop2/adapter/ZopLoggerAdapter.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "host/iface/Einstellungsnamen.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/SettingsService.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik::zop2 {

const char* const ZopLoggerAdapter::kLogOption = tavik::plugin2::iface::kEinstellungRegelprotokoll;

namespace {

// Looked up once per process; the factory may be absent.
tavik::plugin2::iface::SettingsFactory settingsFactory()
{
    static const tavik::plugin2::iface::SettingsFactory factory =
        tavik::plugin2::iface::getFactory<tavik::plugin2::iface::kServiceSettings>();
    return factory;
}

// A check with many findings writes a line for each: the lines are built in
// one buffer per thread, which keeps its room from line to line. A line
// written while the host is still taking the last one (the host logging
// through us) gets a buffer of its own, so the one in use stays intact; a
// rare long line does not keep its room.
// Without a log service the line is dropped unbuilt.
void schreibe(int level, const std::string& text)
{
    static constexpr std::string_view kVorsatz = "ZOP  ";
    static constexpr std::size_t kBehalten = 4096;
    tavik::plugin2::iface::LogService* const service = getLogService();
    if (service == nullptr) return;
    thread_local std::string zeile;
    thread_local bool inGebrauch = false;
    if (inGebrauch) {
        std::string eigene;
        eigene.reserve(kVorsatz.size() + text.size());
        eigene.append(kVorsatz).append(text);
        service->log(level, eigene);
        return;
    }
    // After the first line the buffer starts with the prefix already: only
    // the text behind it is replaced.
    if (zeile.empty()) zeile.assign(kVorsatz);
    zeile.replace(kVorsatz.size(), std::string::npos, text);
    inGebrauch = true;
    struct Frei {
        ~Frei()
        {
            inGebrauch = false;
            if (zeile.capacity() > kBehalten) std::string().swap(zeile);
        }
    } frei;
    service->log(level, zeile);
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

namespace {

// The option's name, made as the library is loaded: the runtime asks for it
// around every rule, which then costs no test of a guard.
const std::string kLogOptionName(ZopLoggerAdapter::kLogOption);

} // namespace

// The option is read at every query, so a change is seen at the next one.
inline bool ZopLoggerAdapter::logOption() const
{
    if (settings_ == nullptr) return false;
    bool an = false;
    return settings_->getBool(kLogOptionName, an) == 0 && an;
}

bool ZopLoggerAdapter::isDebugEnabled() const { return logOption(); }

bool ZopLoggerAdapter::isRuleInfoEnabled() const { return true; }
bool ZopLoggerAdapter::isRuleTraced() const { return logOption(); }
bool ZopLoggerAdapter::isWarningEnabled() const { return true; }
bool ZopLoggerAdapter::isErrorEnabled() const { return true; }
bool ZopLoggerAdapter::isFatalEnabled() const { return true; }

} // namespace tavik::zop2
