#pragma once

#include "rules/run/IValidatorIntern.h"
#include "rules/run/MainValidatorController.h"
#include "rules/value/ZOPValue.h"
#include "validator/RegelSatz.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavik_77_2019 {

class Meta_tavik_77_2019;

// The rule class of data kind 77: every generated rule is one of its member
// operations and one row of its rule table; the class dispatches them in a
// full run by the lists of the rule set and in a partial run by field. It
// never changes after construction, so one instance serves every run; a
// run's state lives in its controller.
class R_tavik_77_2019 : public kavronrules_48_0::IValidatorIntern {
public:
    using Controller = kavronrules_48_0::MainValidatorController;
    using Zeile = Regel<Controller, R_tavik_77_2019>;
    using Satz = RegelSatz<Controller, R_tavik_77_2019>;

    // meta is the process-wide metadata; not owned.
    explicit R_tavik_77_2019(const Meta_tavik_77_2019* meta);
    ~R_tavik_77_2019() override;

    // The runtime's entry points; the controller of a run of this form is a
    // MainValidatorController (anything else fails with std::bad_cast).
    void init(kavronrules_48_0::RuntimeController& controller) override;
    void runRules(kavronrules_48_0::RuntimeController& controller,
                  const kavronrules_48_0::ValidierungsModus& modus) override;
    void runPartial(kavronrules_48_0::RuntimeController& controller, const kavronrules_48_0::ValidierungsModus& modus,
                    const std::map<std::string, kavronrules_48_0::RtInternalIdentifier>& fieldMap) override;

    // The full run of the mode's Regelart: 0 errors, 1 hints, 2 nothing, 3
    // all; any other value throws std::runtime_error before anything runs.
    void alleRegeln(Controller& controller, const kavronrules_48_0::ValidierungsModus& modus);
    // The partial run over the requested fields.
    void checkFelder(Controller& controller, const kavronrules_48_0::ValidierungsModus& modus,
                     const std::map<std::string, kavronrules_48_0::RtInternalIdentifier>& felder);

    void runFehlerRegeln(Controller& c) { satz_.runFehlerRegeln(*this, c); }
    void runHinweisRegeln(Controller& c) { satz_.runHinweisRegeln(*this, c); }
    void runAlleRegeln(Controller& c) { satz_.runAlleRegeln(*this, c); }

    const Satz& regelSatz() const { return satz_; }

    // Every rule, one row each, in the order of the rule sources.
    static const std::vector<Zeile>& regelTabelle();
    // The run plan of that table, generated with it.
    static const PlanTabellen& regelPlan();

    // The generated rules (tools/gen_regeln.py from validator/regeln/), each
    // taking the controller and the caller's index vector.
#include "validator/regeln/Deklarationen.inc"

private:
    // The assessment year as a number, read from the metadata at each use.
    kavronrules_48_0::ZOPRationalNumber vz() const;

    const Meta_tavik_77_2019* meta_;
    Satz satz_;
};

// The checkers of a partial run, bound to the rule class.
using TVCheckFehler_tavik_77_2019 = TVCheckFehler<R_tavik_77_2019::Controller, R_tavik_77_2019>;
using TVCheckHinweis_tavik_77_2019 = TVCheckHinweis<R_tavik_77_2019::Controller, R_tavik_77_2019>;
using TVCheckInfo_tavik_77_2019 = TVCheckInfo<R_tavik_77_2019::Controller, R_tavik_77_2019>;
using TVCheckPreliminary_tavik_77_2019 = TVCheckPreliminary<R_tavik_77_2019::Controller, R_tavik_77_2019>;
using TVCheckAlle_tavik_77_2019 = TVCheckAlle<R_tavik_77_2019::Controller, R_tavik_77_2019>;

} // namespace tavik_77_2019
