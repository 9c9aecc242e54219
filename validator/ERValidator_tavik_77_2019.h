#pragma once

#include "rules/iface/IERValidator.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The two creation exports must be visible in the plug-in although the
// library is built with hidden visibility.
#define TAVIK_77_2019_EXPORT __attribute__((visibility("default")))

namespace kavronrules_48_0 {
class IMetaDataValidierung;
}

namespace tavik_77_2019 {

class Meta_tavik_77_2019;
class R_tavik_77_2019;

// The form validator of data kind 77. It ties the form's metadata and its
// rule class to the runtime's validation run; both are built on the first
// run or metadata request, never by getWert. One validator may serve runs from
// several threads: after the one-time initialisation its fields are only
// read, and every run has its own command.
class ERValidator_tavik_77_2019 : public kavronrules_48_0::IERValidator {
public:
    ERValidator_tavik_77_2019();
    ~ERValidator_tavik_77_2019() override;
    ERValidator_tavik_77_2019(const ERValidator_tavik_77_2019&) = delete;
    ERValidator_tavik_77_2019& operator=(const ERValidator_tavik_77_2019&) = delete;

    // A null logger or result sink is refused with a ValidatorException
    // before anything runs. A failure of the run is logged through the
    // logger, when it logs errors, and thrown on unchanged.
    void checkAll(kavronrules_48_0::IDaten* daten,
                  const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
                  kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
                  kavronrules_48_0::ILogger* logger) const override;

    void check(kavronrules_48_0::IDaten* daten, const std::set<kavronrules_48_0::IIdentifier*>& kontexte,
               const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
               kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
               kavronrules_48_0::ILogger* logger) const override;

    kavronrules_48_0::IMetaDatenartVZApp* getMeta() const override;

    boost::any getWert(const std::string& key) const override;

    // Whether the one-time initialisation has completed.
    bool isInitialisiert() const { return initialisiert_.load(std::memory_order_acquire); }

private:
    void lazyInit() const;
    void fuehreAus(kavronrules_48_0::ILogger* logger, kavronrules_48_0::IErgebnis* ergebnis, const char* operation,
                   const std::function<void()>& lauf) const;

    // The one-time initialisation: the first caller builds under the mutex,
    // callers arriving meanwhile wait for it; a failure leaves the flag
    // unset so that the next request tries again.
    mutable std::mutex initMutex_;
    mutable std::atomic<bool> initialisiert_{false};
    mutable Meta_tavik_77_2019* meta_ = nullptr;
    mutable kavronrules_48_0::IMetaDataValidierung* validierung_ = nullptr;
    mutable std::unique_ptr<R_tavik_77_2019> regeln_;
};

// Creates a validator that the caller owns; nothing is built yet.
TAVIK_77_2019_EXPORT const ERValidator_tavik_77_2019* ErzeugeERValidator_tavik_77_2019();
// Destroys a validator made by ErzeugeERValidator_tavik_77_2019; null is ignored.
TAVIK_77_2019_EXPORT void ReleaseERValidator_tavik_77_2019(const ERValidator_tavik_77_2019* validator);

} // namespace tavik_77_2019
