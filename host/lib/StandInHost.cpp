#include "host/lib/StandInHost.h"

#include "host/iface/FactoryFunc.h"
#include "host/lib/FileSystemObject.h"
#include "host/lib/KeyChecks.h"

#include <sstream>

namespace tavik::host {

StandInHost& StandInHost::instance()
{
    static StandInHost host;
    return host;
}

void StandInHost::setServiceOffered(int id, bool offered)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (offered) {
        notOffered_.erase(id);
    } else {
        notOffered_.insert(id);
    }
}

bool StandInHost::isServiceOffered(int id)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (notOffered_.count(id) != 0) {
            return false;
        }
    }
    if (const auto off = settings_.find(kSettingDiensteAus)) {
        std::istringstream list(*off);
        std::string item;
        while (std::getline(list, item, ',')) {
            if (item.find_first_not_of(" ") != std::string::npos && std::stoi(item) == id) {
                return false;
            }
        }
    }
    return true;
}

void StandInHost::setProgressSink(ProgressReporterImpl::Sink sink)
{
    std::lock_guard<std::mutex> lock(mutex_);
    progressSink_ = std::move(sink);
}

ProgressReporterImpl::Sink StandInHost::progressSink()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return progressSink_ ? progressSink_ : ProgressReporterImpl::stderrSink();
}

void StandInHost::recordKeyCheck(const std::string& schluessel)
{
    std::lock_guard<std::mutex> lock(mutex_);
    checkedKeys_.push_back(schluessel);
}

std::vector<std::string> StandInHost::checkedKeys()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return checkedKeys_;
}

void StandInHost::reset()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notOffered_.clear();
        progressSink_ = nullptr;
        checkedKeys_.clear();
    }
    settings_.clear();
    log_.setThreshold(tavik::plugin2::iface::kLogWarning);
    log_.setFile("");
}

} // namespace tavik::host

namespace tavik::plugin2::iface {

namespace {

using tavik::host::StandInHost;

SettingsService* makeSettings(HostContext*)
{
    StandInHost& host = StandInHost::instance();
    return host.isServiceOffered(kServiceSettings) ? &host.settings() : nullptr;
}

IFileSystemObject* makeFileSystemObject(HostContext*)
{
    return StandInHost::instance().isServiceOffered(kServiceFileSystem) ? new tavik::host::FileSystemObject()
                                                                       : nullptr;
}

ProgressReporter* makeProgressReporter(HostContext*)
{
    StandInHost& host = StandInHost::instance();
    return host.isServiceOffered(kServiceProgress) ? new tavik::host::ProgressReporterImpl(host.progressSink())
                                                   : nullptr;
}

SchluesselCheck* makeSchluesselCheck(HostContext*)
{
    StandInHost& host = StandInHost::instance();
    if (!host.isServiceOffered(kServiceSchluesselCheck)) {
        return nullptr;
    }
    const auto text = host.settings().find(tavik::host::kSettingSchluesselCheckAntwort);
    return new tavik::host::SchluesselCheckImpl(text ? std::stoi(*text) : 0);
}

IHersteller* makeHersteller(HostContext*)
{
    StandInHost& host = StandInHost::instance();
    if (!host.isServiceOffered(kServiceHersteller)) {
        return nullptr;
    }
    bool antwort = true;
    host.settings().getBool(tavik::host::kSettingHerstellerAntwort, antwort);
    return new tavik::host::HerstellerImpl(antwort);
}

LogService* makeLogService()
{
    StandInHost& host = StandInHost::instance();
    return host.isServiceOffered(kServiceLog) ? &host.logService() : nullptr;
}

template <class F>
FactoryFunc untyped(F factory)
{
    return reinterpret_cast<FactoryFunc>(factory);
}

} // namespace

FactoryFunc getFactoryFuncById(int id)
{
    if (!StandInHost::instance().isServiceOffered(id)) {
        return nullptr;
    }
    switch (id) {
    case kServiceSettings:
        return untyped(&makeSettings);
    case kServiceFileSystem:
        return untyped(&makeFileSystemObject);
    case kServiceProgress:
        return untyped(&makeProgressReporter);
    case kServiceSchluesselCheck:
        return untyped(&makeSchluesselCheck);
    case kServiceHersteller:
        return untyped(&makeHersteller);
    case kServiceLog:
        return untyped(&makeLogService);
    default:
        return nullptr;
    }
}

} // namespace tavik::plugin2::iface
