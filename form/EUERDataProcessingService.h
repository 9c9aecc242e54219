#pragma once

#include "comp/tavikzop2/dienste/KavronDataProcessingService.h"
#include "form/EUERProcessingSteps.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::euer {

// The data processing service of this form. Each operation builds its
// worker afresh (reader, writer, print run), but the step chain of process
// is built once per processing name and kept; every operation returns the
// worker's code unchanged.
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
    // A chain of processing steps built for an earlier call, with the name
    // of the processing and the processing information it was built from.
    struct Kette {
        std::string name;
        tavik::zop2::ProcessingInformation infos;
        std::unique_ptr<EUERProcessingSteps> steps;
    };
    // A free chain built from the same name and information, or none.
    std::optional<Kette> nimmKette(const std::string& name, const tavik::zop2::ProcessingInformation& infos);
    void gibKette(Kette kette);

    const kavronrules_48_0::IERValidator* validator_;
    const unsigned char* druckvorlage_;
    uint64_t druckvorlageGepackt_;
    uint64_t druckvorlageEntpackt_;
    // Chains are built once and kept between calls: a chain holds nothing
    // of a run but its conditions' context, which each run sets anew, so it
    // serves one call at a time and goes back here afterwards.
    std::mutex kettenSperre_;
    std::vector<Kette> freieKetten_;
};

} // namespace tavik::euer
