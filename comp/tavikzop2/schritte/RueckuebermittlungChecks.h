#pragma once

#include "comp/tavikzop2/schritte/ProcessingSteps.h"

namespace tavik::zop2 {

// Lengths of the return-transmission data and their consistency with each
// other and with the kind of transmission; findings are delivery errors.
class CheckRueckuebermittlung : public IErklProcessingStep {
public:
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;
};

// The public key of the return transmission, through the host's checks.
class CheckSchluesselRueckuebermittlung : public IErklProcessingStep {
public:
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;
};

} // namespace tavik::zop2
