#pragma once

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/basis/TrimSet.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/schritte/ProcessingSteps.h"
#include "host/iface/ProcessingResult.h"
#include "util/Conversions.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::zop2 {

// A header value of the declaration, read through one of its getters.
using ErklGetter = const std::string& (ZOPErklDaten::*)() const;

// The trimmed value may not be empty.
template <class Getter>
class CheckNotEmpty : public IErklProcessingStep {
public:
    CheckNotEmpty(std::string name, Getter getter, int32_t fehlernummer)
        : name_(std::move(name)), getter_(getter), fehlernummer_(fehlernummer)
    {
    }

    uint32_t run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext&, ProcessingResult& result) override
    {
        if (!tavik::util::trim((erkl.*getter_)(), kTrimZeichen).empty()) return code::kOk;
        writeLog(4, "\"" + name_ + "\" ist leer");
        result.addNutzdatenFehler(erkl.getNutzdatenTicket(), fehlernummer_);
        return code::kFehlerGemeldet;
    }

private:
    std::string name_;
    Getter getter_;
    int32_t fehlernummer_;
};

// The trimmed value must be one of the allowed values.
template <class Getter>
class CheckErklContent : public IErklProcessingStep {
public:
    // The allowed values come as one text, separated by ",", ":" or ";".
    CheckErklContent(std::string name, Getter getter, const std::string& erlaubt, int32_t fehlernummer)
        : name_(std::move(name)), getter_(getter), erlaubt_(tavik::util::split(erlaubt, ",:;")),
          fehlernummer_(fehlernummer)
    {
    }

    uint32_t run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext&, ProcessingResult& result) override
    {
        const std::string wert = tavik::util::trim((erkl.*getter_)(), kTrimZeichen);
        if (std::find(erlaubt_.begin(), erlaubt_.end(), wert) != erlaubt_.end()) return code::kOk;
        writeLog(4, "\"" + name_ + "\" ist nicht " + tavik::util::joinAlternatives(erlaubt_));
        result.addNutzdatenFehler(erkl.getNutzdatenTicket(), fehlernummer_);
        return code::kFehlerGemeldet;
    }

private:
    std::string name_;
    Getter getter_;
    std::vector<std::string> erlaubt_;
    int32_t fehlernummer_;
};

// Relations of CheckSize between a value's length and the limit.
enum Groessenrelation : int32_t {
    kKleiner = 0,
    kKleinerGleich = 1,
    kGleich = 2,
    kGroesserGleich = 3,
    kGroesser = 4,
    kUngleich = 5,
};

// Throws std::runtime_error "Ungueltige Relation" for any other code.
bool groessenrelationGilt(int32_t relation, uint64_t laenge, uint64_t limit);
const char* groessenrelationText(int32_t relation);

// The untrimmed value's length in code points stands in the relation to the
// limit.
template <class Getter>
class CheckSize : public IErklProcessingStep {
public:
    CheckSize(std::string name, Getter getter, int32_t relation, uint64_t limit, int32_t fehlernummer)
        : name_(std::move(name)), getter_(getter), relation_(relation), limit_(limit), fehlernummer_(fehlernummer)
    {
    }

    uint32_t run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext&, ProcessingResult& result) override
    {
        const uint64_t laenge = tavik::util::utf8Length((erkl.*getter_)());
        if (groessenrelationGilt(relation_, laenge, limit_)) return code::kOk;
        writeLog(4, "Die Laenge von \"" + name_ + "\" ist nicht " + groessenrelationText(relation_) +
                        tavik::util::toString(limit_));
        result.addNutzdatenFehler(erkl.getNutzdatenTicket(), fehlernummer_);
        return code::kFehlerGemeldet;
    }

private:
    std::string name_;
    Getter getter_;
    int32_t relation_;
    uint64_t limit_;
    int32_t fehlernummer_;
};

// The untrimmed value keeps to the restricted character set.
class CheckSteuerungszeichen : public IErklProcessingStep {
public:
    CheckSteuerungszeichen(ErklGetter getter, std::string name, bool tabCrLfErlaubt)
        : getter_(getter), name_(std::move(name)), tabCrLfErlaubt_(tabCrLfErlaubt)
    {
    }
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    ErklGetter getter_;
    std::string name_;
    bool tabCrLfErlaubt_;
};

// The header checks of a declaration that the rules do not make: version,
// Copyright, return-transmission data and return address.
class CheckVorsatz : public INutzdatenProcessingStep {
public:
    explicit CheckVorsatz(const kavronrules_48_0::IMetaDatenartVZApp& meta);
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
    uint32_t countSteps(const std::string& typeName) const override;

private:
    ErklProcessingSteps steps_;
};

} // namespace tavik::zop2
