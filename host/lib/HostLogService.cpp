#include "host/lib/HostLogService.h"

#include "host/lib/StandInHost.h"

#include <algorithm>
#include <string>

namespace tavik::host {

HostLogService::HostLogService() : threshold_(tavik::plugin2::iface::kLogWarning), file_(nullptr) {}

HostLogService::~HostLogService()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

const char* HostLogService::stufenName(int level)
{
    static const char* const names[] = {"DETAIL", "TRACE", "NOTICE", "WARNING", "ERROR"};
    return names[std::clamp(level, 0, 4)];
}

namespace {

// One entry is one line: a name from outside in the text (a file, a
// setting) keeps no line end or terminal escape sequence of its own. Its
// control characters are written out as tavik::util::displayText writes
// them; a backslash stays, so that a line in which the plug-in has written
// out a name already keeps that form.
std::string einzeilig(const std::string& text)
{
    static const char ziffern[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto folgt = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += ziffern[c >> 4];
            out += ziffern[c & 0xF];
        } else if (c == 0xC2 && folgt >= 0x80 && folgt <= 0x9F) {
            // C1 controls: U+0080 to U+009F, in UTF-8 C2 80 to C2 9F.
            out += "\\u00";
            out += ziffern[folgt >> 4];
            out += ziffern[folgt & 0xF];
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

void HostLogService::log(int level, const std::string& text)
{
    if (level < threshold_.load(std::memory_order_acquire) &&
        level < mitschnittUntergrenze_.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (level >= 4) {
        if (ersterFehler_.empty()) ersterFehler_ = text;
    }
    for (auto* capture : mitschnitte_) {
        if (level < capture->abStufe_) continue;
        if (capture->umfang_ == Protokollmitschnitt::Umfang::Letzte) capture->lines_.clear();
        capture->lines_.emplace_back(level, text);
    }
    if (level < threshold_.load(std::memory_order_relaxed)) {
        return;
    }
    std::FILE* out = file_ != nullptr ? file_ : stderr;
    if (out == stderr) {
        StandInHost::instanz().fortschrittsanzeige().machePlatz();
    }
    const bool geschrieben = std::fprintf(out, "[%s] %s\n", stufenName(level), einzeilig(text).c_str()) >= 0;
    if ((std::fflush(out) != 0 || !geschrieben) && out == file_) {
        dateiFehlgeschlagen_ = true;
    }
}

void HostLogService::setSchwelle(int level)
{
    std::lock_guard<std::mutex> lock(mutex_);
    threshold_.store(level, std::memory_order_release);
}

int HostLogService::getSchwelle() const { return threshold_.load(std::memory_order_acquire); }

bool HostLogService::setDatei(const std::string& path)
{
    std::FILE* opened = nullptr;
    if (!path.empty()) {
        opened = std::fopen(path.c_str(), "a");
        if (opened == nullptr) {
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = opened;
    dateiFehlgeschlagen_ = false;
    return true;
}

bool HostLogService::dateiFehlgeschlagen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dateiFehlgeschlagen_;
}

std::string HostLogService::ersterFehler() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ersterFehler_;
}

void HostLogService::vergissFehler()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ersterFehler_.clear();
}

Protokollmitschnitt::Protokollmitschnitt(int fromLevel, Umfang umfang) : abStufe_(fromLevel), umfang_(umfang)
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    service.mitschnitte_.push_back(this);
    service.mitschnittUntergrenze_.store(
        std::min(service.mitschnittUntergrenze_.load(std::memory_order_relaxed), abStufe_), std::memory_order_release);
}

Protokollmitschnitt::~Protokollmitschnitt()
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    auto& captures = service.mitschnitte_;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    int lowest = INT_MAX;
    for (const auto* capture : captures) lowest = std::min(lowest, capture->abStufe_);
    service.mitschnittUntergrenze_.store(lowest, std::memory_order_release);
}

std::vector<std::pair<int, std::string>> Protokollmitschnitt::zeilen() const
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    return lines_;
}

std::vector<std::string> Protokollmitschnitt::texte() const
{
    std::vector<std::string> result;
    for (const auto& line : zeilen()) {
        result.push_back(line.second);
    }
    return result;
}

bool Protokollmitschnitt::enthaelt(const std::string& text) const
{
    const auto all = texte();
    return std::find(all.begin(), all.end(), text) != all.end();
}

std::string Protokollmitschnitt::entnimmLetzte()
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    std::string text = lines_.empty() ? std::string() : std::move(lines_.back().second);
    lines_.clear();
    return text;
}

} // namespace tavik::host
