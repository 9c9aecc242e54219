#pragma once

#include "host/iface/IHersteller.h"
#include "host/iface/SchluesselCheck.h"

#include <string>
#include <vector>

namespace tavik::host {

// The stand-in's check of a return-transmission key (service 6). It holds
// no key material of its own: it answers what it was configured to answer
// ("host.schluesselcheck.antwort", default 0, a valid key) and remembers
// what it was asked.
class SchluesselCheckImpl : public tavik::plugin2::iface::SchluesselCheck {
public:
    explicit SchluesselCheckImpl(int antwort);
    ~SchluesselCheckImpl() override = default;
    int pruefeSchluessel(const std::string& schluessel) override;

private:
    int antwort_;
};

// The stand-in's sender check of short keys (service 7): pruefe answers
// the configured truth value ("host.hersteller.antwort", default true).
class HerstellerImpl : public tavik::plugin2::iface::IHersteller {
public:
    explicit HerstellerImpl(bool antwort);
    ~HerstellerImpl() override = default;
    void setWert(const std::string& wert) override;
    bool pruefe(int art) override;
    const std::vector<std::string>& getWerte() const { return werte_; }

private:
    bool antwort_;
    std::vector<std::string> werte_;
};

} // namespace tavik::host
