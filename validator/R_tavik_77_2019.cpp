/*
 * Connects the runtime's run calls to the form's rules: a full run goes to the rule set, a partial
 * run to the free function checkFelder with the requested fields. Both hand on this object, the
 * controller and the mode's Regelart as a signed number. The full run alone brackets its rules
 * with holding findings back.
 */
#include "validator/R_tavik_77_2019.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/ValidierungsModus.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/RegelCode_tavik_77_2019.h"

namespace tavik_77_2019 {

using namespace kavronrules_48_0;

R_tavik_77_2019::R_tavik_77_2019(const Meta_tavik_77_2019* meta) : meta_(meta), satz_(regelTabelle(), regelPlan()) {}

R_tavik_77_2019::~R_tavik_77_2019() = default;

// Nothing to prepare, as this object carries no state of a run.
void R_tavik_77_2019::init(RuntimeController&) {}

ZOPRationalNumber R_tavik_77_2019::vz() const { return ZOPRationalNumber(meta_->getMetaDataValidierung()->getVZ()); }

void R_tavik_77_2019::runRules(RuntimeController& controller, const ValidierungsModus& modus)
{
    alleRegeln(dynamic_cast<Controller&>(controller), modus);
}

void R_tavik_77_2019::runPartial(RuntimeController& controller, const ValidierungsModus& modus,
                                 const std::map<std::string, RtInternalIdentifier>& fieldMap)
{
    checkFelder(dynamic_cast<Controller&>(controller), modus, fieldMap);
}

// The rule kind is a signed number for the messages ("Regelart -1 ...").
// The findings are held back while the rules run and handed over after
// them (regelcode::befundeAufschieben), also when an exception leaves.
void R_tavik_77_2019::alleRegeln(Controller& controller, const ValidierungsModus& modus)
{
    // False when the logger traces rules or has debug on; findings then go out at once and there
    // is nothing to hand over later.
    const bool aufgeschoben = regelcode::befundeAufschieben(controller);
    try {
        satz_.alleRegeln(*this, controller, static_cast<int32_t>(modus.getRegelart()));
    } catch (...) {
        // Findings made before the failure still reach the result, and the thread stops holding
        // back for this controller.
        if (aufgeschoben) regelcode::befundeAusgeben(controller);
        throw;
    }
    if (aufgeschoben) regelcode::befundeAusgeben(controller);
}

void R_tavik_77_2019::checkFelder(Controller& controller, const ValidierungsModus& modus,
                                  const std::map<std::string, RtInternalIdentifier>& felder)
{
    // The namespace is needed: the plain name would find this member instead of the free function.
    tavik_77_2019::checkFelder(*this, controller, static_cast<int32_t>(modus.getRegelart()), felder,
                               *meta_->getMetaDataValidierung());
}

} // namespace tavik_77_2019
