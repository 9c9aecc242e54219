#pragma once

#include "comp/tavikzop2/schritte/ProcessingSteps.h"

namespace tavik::zop2 {

class DataProcessingInfo;

// Limits the number of data blocks in one delivery ("allowMultipleData",
// read once when the chain is built).
class CheckMaxNumSammeldaten : public IProcessingStep {
public:
    CheckMaxNumSammeldaten(const DataProcessingInfo& info, int32_t fehlernummer);
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;

private:
    uint32_t limit_;
    int32_t fehlernummer_;
};

// Refuses a delivery in which two blocks carry the same NutzdatenTicket.
class CheckNutzdatenTickets : public IProcessingStep {
public:
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;
};

// When a print into PDF files is asked for, makes sure that every file the
// print will write can be written or created.
class CheckPrintWriteAccess : public IProcessingStep {
public:
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;
};

} // namespace tavik::zop2
