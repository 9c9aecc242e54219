#pragma once

#include "rules/iface/IApplikationsBed.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavik::plugin2::iface {
class ProcessingEnvironment;
}

namespace tavik::zop2 {

class StepContext;
class ZOPDaten;
class ZopErgebnisAdapter;

// Base of the plug-in's application conditions. The validator step gives
// each the context of the current run before it calls the validator; the
// stored pointers are valid only during that run.
class ZopApplikationsbedingung : public kavronrules_48_0::IApplikationsBed {
public:
    void setKontext(tavik::plugin2::iface::ProcessingEnvironment* environment, ZOPDaten* daten,
                    const StepContext* context, ZopErgebnisAdapter* ergebnis);

    tavik::plugin2::iface::ProcessingEnvironment* getEnvironment() const { return environment_; }
    ZOPDaten* getDaten() const { return daten_; }
    const StepContext* getStepContext() const { return context_; }
    ZopErgebnisAdapter* getErgebnisAdapter() const { return ergebnis_; }

private:
    tavik::plugin2::iface::ProcessingEnvironment* environment_ = nullptr;
    ZOPDaten* daten_ = nullptr;
    const StepContext* context_ = nullptr;
    ZopErgebnisAdapter* ergebnis_ = nullptr;
};

// "Bescheid_gewuenscht": the declaration asks for the notice of assessment
// to be sent back ("bescheid" of Rueckuebermittlung is "ja").
class CheckBescheid : public ZopApplikationsbedingung {
public:
    bool evaluate(kavronrules_48_0::IDaten* daten, const kavronrules_48_0::RtExternalIdentifier& id,
                  const std::set<kavronrules_48_0::IIdentifier*>& requested,
                  const std::set<kavronrules_48_0::RtExternalIdentifier>& rejected,
                  kavronrules_48_0::ILogger* logger) override;
};

// The conditions of one validator step by name; owns every condition ever
// registered, also one that a later registration replaced in the map.
class ApplikationsbedingungRegistry {
public:
    void add(const std::string& name, std::unique_ptr<ZopApplikationsbedingung> bedingung);
    const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& getBedingungen() const { return map_; }
    void setKontext(tavik::plugin2::iface::ProcessingEnvironment* environment, ZOPDaten* daten,
                    const StepContext* context, ZopErgebnisAdapter* ergebnis);

private:
    std::map<std::string, kavronrules_48_0::IApplikationsBed*> map_;
    std::vector<std::unique_ptr<ZopApplikationsbedingung>> owners_;
};

} // namespace tavik::zop2
