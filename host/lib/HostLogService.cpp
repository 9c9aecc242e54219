#include "host/lib/HostLogService.h"

#include "host/lib/StandInHost.h"
#include "util/TextFunctions.h"

#include <algorithm>

namespace tavik::host {

HostLogService::HostLogService() : threshold_(tavik::plugin2::iface::kLogWarning), file_(nullptr) {}

HostLogService::~HostLogService()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

const char* HostLogService::levelName(int level)
{
    static const char* const names[] = {"DETAIL", "TRACE", "NOTICE", "WARNING", "ERROR"};
    return names[std::clamp(level, 0, 4)];
}

void HostLogService::log(int level, const std::string& text)
{
    if (level < threshold_.load(std::memory_order_acquire) && captureCount_.load(std::memory_order_acquire) == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (level >= 4) {
        if (firstError_.empty()) firstError_ = text;
    }
    for (auto* capture : captures_) {
        capture->emplace_back(level, text);
    }
    if (level < threshold_.load(std::memory_order_relaxed)) {
        return;
    }
    std::FILE* out = file_ != nullptr ? file_ : stderr;
    // One entry is one line: a name from outside in the text (a file, a
    // setting) keeps no line end or terminal escape sequence of its own.
    const bool geschrieben =
        std::fprintf(out, "[%s] %s\n", levelName(level), tavik::util::displayText(text).c_str()) >= 0;
    if ((std::fflush(out) != 0 || !geschrieben) && out == file_) {
        fileFailed_ = true;
    }
}

void HostLogService::setThreshold(int level)
{
    std::lock_guard<std::mutex> lock(mutex_);
    threshold_.store(level, std::memory_order_release);
}

int HostLogService::getThreshold() const { return threshold_.load(std::memory_order_acquire); }

bool HostLogService::setFile(const std::string& path)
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
    fileFailed_ = false;
    return true;
}

bool HostLogService::fileFailed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fileFailed_;
}

std::string HostLogService::firstError() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return firstError_;
}

void HostLogService::forgetErrors()
{
    std::lock_guard<std::mutex> lock(mutex_);
    firstError_.clear();
}

LogCapture::LogCapture()
{
    HostLogService& service = StandInHost::instance().logService();
    std::lock_guard<std::mutex> lock(service.mutex_);
    service.captures_.push_back(&lines_);
    service.captureCount_.store(service.captures_.size(), std::memory_order_release);
}

LogCapture::~LogCapture()
{
    HostLogService& service = StandInHost::instance().logService();
    std::lock_guard<std::mutex> lock(service.mutex_);
    auto& captures = service.captures_;
    captures.erase(std::remove(captures.begin(), captures.end(), &lines_), captures.end());
    service.captureCount_.store(captures.size(), std::memory_order_release);
}

std::vector<std::pair<int, std::string>> LogCapture::lines() const
{
    HostLogService& service = StandInHost::instance().logService();
    std::lock_guard<std::mutex> lock(service.mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> result;
    for (const auto& line : lines()) {
        result.push_back(line.second);
    }
    return result;
}

bool LogCapture::contains(const std::string& text) const
{
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace tavik::host
