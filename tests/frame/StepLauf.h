#pragma once

// One run of a declaration step against a request that holds a single
// declaration "T1", with the fake host's services.
#include "FakeHost.h"

#include "comp/tavikzop2/schritte/StepContext.h"

namespace fake {

struct StepLauf {
    Request request;
    Result result;
    Services services;
    tavik::zop2::StepContext context{nullptr, &services};
    tavik::zop2::ZOPErklDaten& erkl = request.addErkl("T1");

    template <class Step>
    uint32_t run(Step& step)
    {
        return step.run(*request.getEnvironment(), erkl, context, result);
    }
};

} // namespace fake
