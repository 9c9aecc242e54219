#pragma once

#include "host/iface/LogService.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavik::zop2 {

// The host's log service, or null when the host offers none. The factory
// is looked up once per process; every call asks it anew for the service.
tavik::plugin2::iface::LogService* getLogService();

// Writes one line to the host log. Without a log service the line is
// dropped: a missing log must never stop processing.
void writeLog(int level, const std::string& text);

namespace detail {

// Parts that go into a line without a stream: texts, and integers, whose
// digits std::to_chars writes exactly as the classic locale does. Single
// characters and truth values keep the stream's rendering.
template <class T>
inline constexpr bool kTextTeil = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                                  (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>);
template <class T>
inline constexpr bool kZahlTeil =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
    !std::is_same_v<T, unsigned char> && !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

template <class T>
void haengeAn(std::string& line, const T& part)
{
    if constexpr (kTextTeil<T>) {
        line.append(std::string_view(part));
    } else {
        char ziffern[24];
        const auto ende = std::to_chars(ziffern, ziffern + sizeof ziffern, part).ptr;
        line.append(ziffern, ende);
    }
}

} // namespace detail

// Composes a line from its parts as the classic locale writes them (so a
// count of 1500 stays "1500") and writes it. Lines of texts and integers,
// nearly all of them, are put together without a stream. The service is
// asked for once, as for any line, and a line without one is not composed.
template <class... Parts>
void writeLog(int level, const Parts&... parts)
{
    tavik::plugin2::iface::LogService* const service = getLogService();
    if (service == nullptr) {
        return;
    }
    if constexpr (((detail::kTextTeil<Parts> || detail::kZahlTeil<Parts>)&&...)) {
        std::string line;
        (detail::haengeAn(line, parts), ...);
        service->log(level, line);
    } else {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line.exceptions(std::ios::failbit | std::ios::badbit);
        (line << ... << parts);
        service->log(level, line.str());
    }
}

} // namespace tavik::zop2
