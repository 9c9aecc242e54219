#pragma once

#include "comp/tavikzop2/dienste/KavronDataProcessingService.h"
#include "comp/tavikzop2/schritte/MetaAntworten.h"

#include <cstdint>

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::euer {

// The data processing service of this form. Each operation builds its
// worker afresh (reader, writer, step chain, print run) and returns the
// worker's code unchanged. What the chains ask the metadata by name is kept
// for all of them: it does not depend on the call.
class EUERDataProcessingService : public tavik::zop2::KavronDataProcessingService {
public:
    EUERDataProcessingService(const kavronrules_48_0::IERValidator* validator, const unsigned char* druckvorlage,
                              uint64_t druckvorlageGepackt, uint64_t druckvorlageEntpackt,
                              const tavik::zop2::ProcessingInformation& infos,
                              tavik::plugin2::iface::HostContext* context);

    uint32_t readEds(tavik::plugin2::iface::ProcessingRequest* request) override;
    uint32_t readNds(tavik::plugin2::iface::ProcessingRequest* request) override;
    uint32_t writeNds(tavik::plugin2::iface::ProcessingRequest* request) override;
    uint32_t process(tavik::plugin2::iface::ProcessingRequest* request, tavik::plugin2::iface::HostServices* services,
                     tavik::plugin2::iface::ProcessingResult* result) override;
    uint32_t print(tavik::plugin2::iface::ProcessingRequest* request, tavik::plugin2::iface::HostServices* services,
                   tavik::plugin2::iface::PrintEngine* engine) override;

    const kavronrules_48_0::IERValidator* getValidator() const { return validator_; }

private:
    const kavronrules_48_0::IERValidator* validator_;
    const unsigned char* druckvorlage_;
    uint64_t druckvorlageGepackt_;
    uint64_t druckvorlageEntpackt_;
    tavik::zop2::MetaAntworten metaAntworten_;
};

} // namespace tavik::euer
