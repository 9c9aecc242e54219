#pragma once

#include <exception>
#include <functional>
#include <string>

namespace testhilfe {

// The message of the E that `f` throws, "<kein Fehler>" when it throws
// nothing. An exception of another type passes through and fails the test.
template <class E>
std::string fehlerTextVon(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<kein Fehler>";
}

inline std::string fehlerText(const std::function<void()>& f) { return fehlerTextVon<std::exception>(f); }

} // namespace testhilfe
