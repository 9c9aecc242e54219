/*
 * Filters log lines by level and hands each to the registered captures and to stderr or a file. A
 * line passes a check without the lock, then under mutex_ it may become the remembered first
 * error, is recorded by the captures that want its level, and is written if it reaches the
 * threshold. Each Protokollmitschnitt registers its own address with the service for its lifetime,
 * and its lines are guarded by the service's mutex, not by one of its own.
 */
#include "host/lib/HostLogService.h"

#include "host/lib/StandInHost.h"
#include "util/TextFunctions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // Clamping keeps the index inside the table: -1 reads "DETAIL" and 7 reads "ERROR".
    return names[std::clamp(level, 0, 4)];
}

namespace {

// One entry is one line: a name from outside in the text (a file, a
// setting) keeps no line end, terminal escape sequence or turn of the text's
// direction of its own. Its control characters are written out as
// tavik::util::displayText writes them; a backslash stays, so that a line
// in which the plug-in has written out a name already keeps that form.
std::string einzeilig(const std::string& text) { return tavik::util::oneLine(text); }

} // namespace

void HostLogService::log(int level, const std::string& text)
{
    // Dropped only when neither the output nor a capture wants it. With threshold 3 and a capture
    // from level 1, a line of level 2 goes on, is recorded, and stops at the second threshold
    // check.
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
        // Cleared before the new line is added, so such a capture holds at most one.
        if (capture->umfang_ == Protokollmitschnitt::Umfang::Letzte) capture->lines_.clear();
        capture->lines_.emplace_back(level, text);
    }
    if (level < threshold_.load(std::memory_order_relaxed)) {
        return;
    }
    std::FILE* out = file_ != nullptr ? file_ : stderr;
    if (out == stderr) {
        // The display's lock is taken here while mutex_ is held, so code that runs under the
        // display's lock must not log.
        StandInHost::instanz().fortschrittsanzeige().machePlatz();
    }
    // The rewriting comes first, so that line ends it brings in are written out too. It runs under
    // mutex_, which is not recursive: a function that logs or calls a locking method of this
    // service would block itself.
    const std::string zeile = einzeilig(umschreibung_ ? umschreibung_(text) : text);
    const bool geschrieben = std::fprintf(out, "[%s] %s\n", stufenName(level), zeile.c_str()) >= 0;
    // The flush stands first in the condition so that it runs for every line; a full disk often
    // shows only there, after fprintf has merely filled the buffer. Failures on stderr are not
    // recorded.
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
    // The new file is opened in full before the lock is taken and the old one closed, so a failure
    // leaves the current output in use and a slow open holds up no logging thread.
    std::FILE* opened = nullptr;
    if (!path.empty()) {
        // Without blocking: a FIFO without reader cannot stall the program,
        // and only a regular file is taken.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = ESPIPE;
            return false;
        }
        ::fcntl(fd, F_SETFL, O_APPEND);
        opened = ::fdopen(fd, "a");
        if (opened == nullptr) {
            // close may change errno, so the reason fdopen gave is kept for the caller.
            const int grund = errno;
            ::close(fd);
            errno = grund;
            return false;
        }
    }
    // The swap happens under the lock, so no thread is writing to the old stream when it is
    // closed.
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = opened;
    // The mark belongs to one file, so a failure on the previous one does not count against the
    // new one.
    dateiFehlgeschlagen_ = false;
    return true;
}

void HostLogService::setUmschreibung(std::function<std::string(const std::string&)> umschreibung)
{
    std::lock_guard<std::mutex> lock(mutex_);
    umschreibung_ = std::move(umschreibung);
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
    // The bound can only fall here: with captures from 3 and then from 1 it becomes 1. It must
    // cover the lowest level wanted, or log would drop lines before this capture sees them.
    service.mitschnittUntergrenze_.store(
        std::min(service.mitschnittUntergrenze_.load(std::memory_order_relaxed), abStufe_), std::memory_order_release);
}

Protokollmitschnitt::~Protokollmitschnitt()
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    auto& captures = service.mitschnitte_;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    // Recomputed from the captures that remain, since the one leaving may have set the bound. With
    // none left it is INT_MAX, and the threshold alone decides in the early check.
    int lowest = INT_MAX;
    for (const auto* capture : captures) lowest = std::min(lowest, capture->abStufe_);
    service.mitschnittUntergrenze_.store(lowest, std::memory_order_release);
}

std::vector<std::pair<int, std::string>> Protokollmitschnitt::zeilen() const
{
    HostLogService& service = StandInHost::instanz().protokolldienst();
    std::lock_guard<std::mutex> lock(service.mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return lines_;
}

std::vector<std::string> Protokollmitschnitt::texte() const
{
    std::vector<std::string> result;
    // zeilen takes the lock itself; holding it here as well would deadlock.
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
    // Taking the text and clearing share one lock, so no line logged in between is lost unseen. A
    // capture of Umfang::Alle loses its earlier lines too.
    std::string text = lines_.empty() ? std::string() : std::move(lines_.back().second);
    lines_.clear();
    return text;
}

} // namespace tavik::host
