#pragma once

#include "host/iface/SettingsService.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavik::host {

// The stand-in host's settings (service 1): texts by name, filled from a
// key=value file and from command-line options ("KEY=VALUE").
class Settings : public tavik::plugin2::iface::SettingsService {
public:
    // Answers of the reads besides 0 (read); either leaves the out value
    // untouched.
    static constexpr uint32_t kNichtGesetzt = 1;      // no such setting
    static constexpr uint32_t kKeinWahrheitswert = 2; // getBool of a text that is no truth value

    Settings();
    ~Settings() override = default;

    // A setting of a name that some part of the system reads (the names of
    // host/iface/Einstellungsnamen.h) is one the host knows: without a value
    // it reads as the empty text. Any other name without a value answers
    // kNichtGesetzt.
    uint32_t getString(const std::string& name, std::string& value) override;
    // "true", "1", "ja", "yes", "on" and "false", "0", "nein", "no", "off",
    // in any case.
    uint32_t getBool(const std::string& name, bool& value) override;
    // The answer of getBool for a setting's text.
    static uint32_t alsWahrheitswert(const std::string& text, bool& value);

    void set(const std::string& name, const std::string& value);
    void entferne(const std::string& name);
    void leere();
    std::optional<std::string> suche(const std::string& name) const;
    // The names of every setting, in order.
    std::vector<std::string> namen() const;
    // Differs after every change of the values, and between any two
    // objects: an answer derived from the values holds while it is equal.
    uint64_t stand() const { return stand_.load(std::memory_order_acquire); }

    // One "KEY=VALUE" option. Blanks around key and value are dropped; the
    // value may itself hold "=". Throws TavikException for a text without
    // "=" or with an empty key.
    void wendeOptionAn(const std::string& option);
    // Every line of the text: blank lines and lines beginning with "#" or
    // ";" are skipped, the others are options. A faulty line throws
    // TavikException naming its line number; nothing of the text is applied
    // then.
    void ladeText(const std::string& text);
    // ladeText of a file's contents; throws TavikException naming the file
    // when it cannot be read, is no regular file or holds more than
    // kMaxDateiGroesse bytes.
    void ladeDatei(const std::string& path);
    static constexpr uint64_t kMaxDateiGroesse = 16u << 20;

private:
    // getBool without a kept answer that holds.
    __attribute__((noinline)) uint32_t getBoolNeu(const std::string& name, bool& value);
    uint32_t readBool(const std::string& name, bool& value) const;
    void changed();

    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    // Changes with every change of the values and is never the same for two
    // objects or two states, so that a thread may keep its last answer of
    // getBool for as long as the stand is the same.
    std::atomic<uint64_t> stand_;
};

} // namespace tavik::host
