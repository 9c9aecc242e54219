#include "host/lib/StandInHost.h"

#include "host/iface/FactoryFunc.h"
#include "host/lib/FileSystemObject.h"
#include "host/lib/KeyChecks.h"
#include "host/lib/Request.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace tavik::host {

namespace {

// A setting's text as a whole number; nullopt (after a warning in the log)
// for any other text, so that a mistyped setting never throws into the
// plug-in that happens to ask.
std::optional<int> settingNumber(HostLogService& log, const std::string& name, const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first != std::string::npos) {
        int value = 0;
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec == std::errc() && ptr == end) {
            return value;
        }
    }
    log.log(tavik::plugin2::iface::kLogWarning,
            "Einstellung " + name + " des Stand-in-Hosts ist keine Zahl und wird uebergangen: '" + text + "'");
    return std::nullopt;
}

} // namespace

StandInHost& StandInHost::instanz()
{
    // Never destroyed: a plug-in's own statics may still log while the
    // process ends, after the host's statics would otherwise be gone.
    static StandInHost* const host = new StandInHost();
    return *host;
}

int einstellungAlsZahlOder(const std::string& text, const std::string& name, int fallback)
{
    return settingNumber(StandInHost::instanz().protokolldienst(), name, text).value_or(fallback);
}

namespace {

constexpr bool imMasken(int id) { return id >= 0 && id < 64; }

constexpr uint64_t bit(int id) { return uint64_t{1} << static_cast<unsigned>(id); }

} // namespace

void StandInHost::setDienstAngeboten(int id, bool offered)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (offered) {
        nichtAngeboten_.erase(id);
    } else {
        nichtAngeboten_.insert(id);
    }
    if (imMasken(id)) {
        const uint64_t maske = nichtAngebotenMaske_.load(std::memory_order_relaxed);
        nichtAngebotenMaske_.store(offered ? maske & ~bit(id) : maske | bit(id), std::memory_order_release);
    }
}

bool StandInHost::abgeschaltetLautText(int id)
{
    if (const auto off = settings_.suche(kHostEinstellungDiensteAus)) {
        std::istringstream list(*off);
        std::string item;
        while (std::getline(list, item, ',')) {
            if (settingNumber(log_, kHostEinstellungDiensteAus, item) == id) {
                return true;
            }
        }
    }
    return false;
}

std::optional<bool> StandInHost::abgeschaltetLaut(int id)
{
    // The text is read again only after the settings changed; a thread keeps
    // the numbers it found as a mask. A text with faulty items is read at
    // every call, so that every call warns.
    struct Gelesen {
        const Settings* settings = nullptr;
        uint64_t stand = 0;
        bool brauchbar = false;
        uint64_t maske = 0;
    };
    // Asked at every log line: reached as the settings' kept answer is.
    thread_local Gelesen gelesen;
    if (!imMasken(id)) {
        return std::nullopt;
    }
    const uint64_t stand = settings_.stand();
    if (gelesen.settings != &settings_ || gelesen.stand != stand) {
        gelesen = Gelesen{&settings_, stand, true, 0};
        if (const auto off = settings_.suche(kHostEinstellungDiensteAus)) {
            std::istringstream list(*off);
            std::string item;
            while (gelesen.brauchbar && std::getline(list, item, ',')) {
                const auto first = item.find_first_not_of(' ');
                const auto last = item.find_last_not_of(' ');
                int value = 0;
                const char* begin = item.data() + (first == std::string::npos ? item.size() : first);
                const char* end = item.data() + (first == std::string::npos ? item.size() : last + 1);
                const auto [ptr, ec] = std::from_chars(begin, end, value);
                if (begin == end || ec != std::errc() || ptr != end || !imMasken(value)) {
                    gelesen.brauchbar = false;
                } else {
                    gelesen.maske |= bit(value);
                }
            }
        }
    }
    if (!gelesen.brauchbar) {
        return std::nullopt;
    }
    return (gelesen.maske & bit(id)) != 0;
}

bool StandInHost::isDienstAngeboten(int id)
{
    if (imMasken(id)) {
        if ((nichtAngebotenMaske_.load(std::memory_order_acquire) & bit(id)) != 0) {
            return false;
        }
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        if (nichtAngeboten_.count(id) != 0) {
            return false;
        }
    }
    if (const std::optional<bool> aus = abgeschaltetLaut(id)) {
        return !*aus;
    }
    return !abgeschaltetLautText(id);
}

void StandInHost::setFortschrittSenke(ProgressReporterImpl::Senke sink)
{
    std::lock_guard<std::mutex> lock(mutex_);
    fortschrittSenke_ = std::move(sink);
}

ProgressReporterImpl* StandInHost::neuerFortschrittsberichter()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fortschrittSenke_ ? new ProgressReporterImpl(fortschrittSenke_) : new ProgressReporterImpl(anzeige_);
}

void StandInHost::merkeSchluesselCheck(const std::string& schluessel)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (gepruefteSchluessel_.size() == kMaxGepruefteSchluessel) {
        gepruefteSchluessel_.pop_front();
    }
    gepruefteSchluessel_.push_back(schluessel);
}

std::vector<std::string> StandInHost::gepruefteSchluessel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {gepruefteSchluessel_.begin(), gepruefteSchluessel_.end()};
}

void StandInHost::setzeZurueck()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nichtAngeboten_.clear();
        nichtAngebotenMaske_.store(0, std::memory_order_release);
        fortschrittSenke_ = nullptr;
        gepruefteSchluessel_.clear();
    }
    anzeige_.stelleEin(Fortschrittsanzeige::formFuer(stderr), kRuheDerAnzeige);
    settings_.leere();
    log_.setSchwelle(tavik::plugin2::iface::kLogWarning);
    log_.setDatei("");
}

} // namespace tavik::host

namespace tavik::plugin2::iface {

namespace {

using tavik::host::StandInHost;

// The settings of the request the calling thread works on (RequestScope),
// before the host's. One object serves every thread: each call looks at the
// request of its own thread, so a pointer the plug-in keeps stays good.
class RequestSettings : public SettingsService {
public:
    uint32_t getString(const std::string& name, std::string& value) override
    {
        if (const std::string* eigener = eigene(name)) {
            value = *eigener;
            return 0;
        }
        return StandInHost::instanz().einstellungen().getString(name, value);
    }

    uint32_t getBool(const std::string& name, bool& value) override
    {
        if (const std::string* eigener = eigene(name)) {
            return tavik::host::Settings::alsWahrheitswert(*eigener, value);
        }
        return StandInHost::instanz().einstellungen().getBool(name, value);
    }

private:
    static const std::string* eigene(const std::string& name)
    {
        const tavik::host::Request* anfrage = tavik::host::RequestScope::current();
        if (anfrage == nullptr) return nullptr;
        const auto it = anfrage->getSettings().find(name);
        return it == anfrage->getSettings().end() ? nullptr : &it->second;
    }
};

SettingsService* makeSettings(HostContext*)
{
    StandInHost& host = StandInHost::instanz();
    if (!host.isDienstAngeboten(kServiceSettings)) return nullptr;
    static RequestSettings anfrageEinstellungen;
    if (const tavik::host::Request* anfrage = tavik::host::RequestScope::current();
        anfrage != nullptr && !anfrage->getSettings().empty()) {
        return &anfrageEinstellungen;
    }
    return &host.einstellungen();
}

IFileSystemObject* makeFileSystemObject(HostContext*)
{
    return StandInHost::instanz().isDienstAngeboten(kServiceFileSystem) ? new tavik::host::FileSystemObject() : nullptr;
}

ProgressReporter* makeProgressReporter(HostContext*)
{
    StandInHost& host = StandInHost::instanz();
    return host.isDienstAngeboten(kServiceProgress) ? host.neuerFortschrittsberichter() : nullptr;
}

SchluesselCheck* makeSchluesselCheck(HostContext*)
{
    StandInHost& host = StandInHost::instanz();
    if (!host.isDienstAngeboten(kServiceSchluesselCheck)) {
        return nullptr;
    }
    int antwort = 0;
    if (const auto text = host.einstellungen().suche(tavik::host::kHostEinstellungSchluesselCheckAntwort)) {
        antwort = tavik::host::einstellungAlsZahlOder(*text, tavik::host::kHostEinstellungSchluesselCheckAntwort, 0);
    }
    return new tavik::host::SchluesselCheckImpl(antwort);
}

IHersteller* makeHersteller(HostContext*)
{
    StandInHost& host = StandInHost::instanz();
    if (!host.isDienstAngeboten(kServiceHersteller)) {
        return nullptr;
    }
    bool antwort = true;
    host.einstellungen().getBool(tavik::host::kHostEinstellungHerstellerAntwort, antwort);
    return new tavik::host::HerstellerImpl(antwort);
}

LogService* makeLogService()
{
    StandInHost& host = StandInHost::instanz();
    return host.isDienstAngeboten(kServiceLog) ? &host.protokolldienst() : nullptr;
}

template <class F>
FactoryFunc untyped(F factory)
{
    return reinterpret_cast<FactoryFunc>(factory);
}

} // namespace

FactoryFunc getFactoryFuncById(int id)
{
    if (!StandInHost::instanz().isDienstAngeboten(id)) {
        return nullptr;
    }
    switch (id) {
    case kServiceSettings: return untyped(&makeSettings);
    case kServiceFileSystem: return untyped(&makeFileSystemObject);
    case kServiceProgress: return untyped(&makeProgressReporter);
    case kServiceSchluesselCheck: return untyped(&makeSchluesselCheck);
    case kServiceHersteller: return untyped(&makeHersteller);
    case kServiceLog: return untyped(&makeLogService);
    default: return nullptr;
    }
}

} // namespace tavik::plugin2::iface
