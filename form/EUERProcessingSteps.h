#pragma once

#include "comp/tavikzop2/schritte/ProcessingSteps.h"

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::zop2 {
class DataProcessingInfo;
struct MetaAntworten;
class ZopValidator;
} // namespace tavik::zop2

namespace tavik::euer {

// The whole processing of one request of this form: the checks of the
// transfer, per data block the checks, the validator and the enrichments,
// and last the transfer's recipient. The metadata's answers by name go to
// `antworten` when given (it outlives the chain), else to the steps' own.
class EUERProcessingSteps : public tavik::zop2::IProcessingStep {
public:
    EUERProcessingSteps(const kavronrules_48_0::IERValidator* validator, const std::string& verarbeitung,
                        const tavik::zop2::DataProcessingInfo& info, tavik::zop2::MetaAntworten* antworten = nullptr);

    uint32_t run(tavik::zop2::ProcessingRequest& request, const tavik::zop2::StepContext& context,
                 tavik::zop2::ProcessingResult& result) override;
    uint32_t countSteps(const std::string& typeName) const override;

    // Readies a chain that ran before for the next request as a chain built
    // anew would be: it logs what construction logs and keeps nothing of
    // its runs. The arguments of construction must be the same.
    void neuerLauf();

private:
    tavik::zop2::ProcessingSteps steps_;
    tavik::zop2::ZopValidator* validator_ = nullptr;
};

} // namespace tavik::euer
