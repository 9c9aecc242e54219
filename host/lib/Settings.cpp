#include "host/lib/Settings.h"

#include "host/iface/Einstellungsnamen.h"
#include "host/lib/Dateien.h"
#include "util/TavikException.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavik::host {

namespace {

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::pair<std::string, std::string> teileOption(const std::string& option)
{
    const auto eq = option.find('=');
    if (eq == std::string::npos) {
        throw tavik::exception::TavikException("a setting without '=': " + option);
    }
    std::string key = trimBlanks(option.substr(0, eq));
    if (key.empty()) {
        throw tavik::exception::TavikException("a setting without a name: " + option);
    }
    return {std::move(key), trimBlanks(option.substr(eq + 1))};
}

} // namespace

uint32_t Settings::getString(const std::string& name, std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = values_.find(name);
    if (it != values_.end()) {
        value = it->second;
        return 0;
    }
    // The plug-in reads a setting that nobody set as a host that knows it
    // answers: read, and empty. It logs any other answer as a setting that
    // could not be read.
    const auto& bekannt = tavik::plugin2::iface::kEinstellungsnamen;
    if (std::find(bekannt.begin(), bekannt.end(), std::string_view(name)) != bekannt.end()) {
        value.clear();
        return 0;
    }
    return kNichtGesetzt;
}

namespace {

std::atomic<uint64_t> naechsterStand{1};

} // namespace

Settings::Settings() : stand_(naechsterStand.fetch_add(1)) {}

void Settings::changed() { stand_.store(naechsterStand.fetch_add(1), std::memory_order_release); }

namespace {

// A thread's last answer of getBool. Plain data, so that the thread-local
// copy needs no guard on each access. Reached through a TLS descriptor
// (host/CMakeLists.txt), which costs a load and an indirect call where the
// library is loaded with the program and still lets a program load it with
// dlopen.
struct LetzteAntwort {
    static constexpr std::size_t kNameMax = 64;
    const void* settings;
    uint64_t stand;
    uint32_t code;
    bool value;
    std::size_t laenge;
    char name[kNameMax];

    bool gilt(const void* fuer, uint64_t aktuell, const std::string& gefragt) const
    {
        return settings == fuer && stand == aktuell && laenge == gefragt.size() &&
               gleicherName(name, gefragt.data(), laenge);
    }

    // Option names are short: they are compared in a few wide loads, the
    // last one overlapping the one before, instead of a loop or a call.
    static bool gleicherName(const char* a, const char* b, std::size_t n)
    {
        if (n >= 16) {
            if (n > 32) {
                for (std::size_t i = 0; i + 16 < n; i += 16)
                    if (!gleich16(a + i, b + i)) return false;
                return gleich16(a + n - 16, b + n - 16);
            }
            return gleich16(a, b) && gleich16(a + n - 16, b + n - 16);
        }
        if (n >= 8)
            return wort<uint64_t>(a) == wort<uint64_t>(b) && wort<uint64_t>(a + n - 8) == wort<uint64_t>(b + n - 8);
        if (n >= 4)
            return wort<uint32_t>(a) == wort<uint32_t>(b) && wort<uint32_t>(a + n - 4) == wort<uint32_t>(b + n - 4);
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    template <class W>
    static W wort(const char* p)
    {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    static bool gleich16(const char* a, const char* b)
    {
#if defined(__SSE2__)
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xffff;
#else
        return ((wort<uint64_t>(a) ^ wort<uint64_t>(b)) | (wort<uint64_t>(a + 8) ^ wort<uint64_t>(b + 8))) == 0;
#endif
    }
};

thread_local LetzteAntwort letzteAntwort = {};

} // namespace

uint32_t Settings::getBool(const std::string& name, bool& value)
{
    // The rule runtime asks for its logging option several times per rule
    // and from many threads: each thread keeps its last answer while the
    // settings stand unchanged, so the shared lock is taken only after a
    // change. The kept answer is the whole of the common path; the rest
    // stays out of line so that the common path saves no registers.
    const LetzteAntwort& letzte = letzteAntwort;
    if (letzte.gilt(this, stand_.load(std::memory_order_acquire), name)) [[likely]] {
        if (letzte.code == 0) value = letzte.value;
        return letzte.code;
    }
    return getBoolNeu(name, value);
}

uint32_t Settings::getBoolNeu(const std::string& name, bool& value)
{
    // A name too long to keep is read each time.
    LetzteAntwort& letzte = letzteAntwort;
    const uint64_t stand = stand_.load(std::memory_order_acquire);
    if (name.size() > LetzteAntwort::kNameMax) {
        bool gelesen = false;
        const uint32_t code = readBool(name, gelesen);
        if (code == 0) value = gelesen;
        return code;
    }
    letzte.settings = this;
    letzte.stand = stand;
    letzte.laenge = name.size();
    std::memcpy(letzte.name, name.data(), name.size());
    letzte.code = readBool(name, letzte.value);
    if (letzte.code == 0) value = letzte.value;
    return letzte.code;
}

uint32_t Settings::readBool(const std::string& name, bool& value) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = values_.find(name);
    if (it == values_.end()) {
        return kNichtGesetzt;
    }
    return alsWahrheitswert(it->second, value);
}

uint32_t Settings::alsWahrheitswert(const std::string& text, bool& value)
{
    const auto ist = [&text](const char* wort) {
        const std::size_t n = std::char_traits<char>::length(wort);
        return text.size() == n && std::equal(text.begin(), text.end(), wort, [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (ist("true") || ist("1") || ist("ja") || ist("yes") || ist("on")) {
        value = true;
        return 0;
    }
    if (ist("false") || ist("0") || ist("nein") || ist("no") || ist("off")) {
        value = false;
        return 0;
    }
    return kKeinWahrheitswert;
}

void Settings::set(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_[name] = value;
    changed();
}

void Settings::entferne(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.erase(name);
    changed();
}

void Settings::leere()
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    changed();
}

std::optional<std::string> Settings::suche(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> Settings::namen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_) {
        result.push_back(entry.first);
    }
    return result;
}

void Settings::wendeOptionAn(const std::string& option)
{
    auto [key, value] = teileOption(option);
    set(key, value);
}

void Settings::ladeText(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> parsed;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string content = trimBlanks(line);
        if (content.empty() || content[0] == '#' || content[0] == ';') {
            continue;
        }
        try {
            parsed.push_back(teileOption(content));
        } catch (const tavik::exception::TavikException& e) {
            throw tavik::exception::TavikException("line " + std::to_string(number) + ": " + e.getMessage());
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, value] : parsed) {
        values_[key] = std::move(value);
    }
    changed();
}

void Settings::ladeDatei(const std::string& path)
{
    std::string content;
    try {
        content = leseRegulaereDatei(path, kMaxDateiGroesse);
    } catch (const DateiFehler& e) {
        throw tavik::exception::TavikException(std::string("settings file: ") + e.what());
    }
    // A byte order mark before the first setting is no part of its name.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (std::string_view(content).substr(0, kBom.size()) == kBom) {
        content.erase(0, kBom.size());
    }
    try {
        ladeText(content);
    } catch (const tavik::exception::TavikException& e) {
        throw tavik::exception::TavikException(path + ", " + e.getMessage());
    }
}

} // namespace tavik::host
