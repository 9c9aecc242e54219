#pragma once

#include "comp/tavikzop2/dienste/KavronDataProcessingService.h"
#include "comp/tavikzop2/schritte/MetaAntworten.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::euer {

class EUERProcessingSteps;

// The data processing service of this form. Each operation builds its
// worker afresh (reader, writer, print run) and returns the worker's code
// unchanged. What the chains ask the metadata by name is kept for all of
// them: it does not depend on the call. A step chain that ran is kept for
// a later call under the same name and information, readied to run as a
// chain built anew; calls at once each take a chain of their own.
class EUERDataProcessingService : public tavik::zop2::KavronDataProcessingService {
public:
    EUERDataProcessingService(const kavronrules_48_0::IERValidator* validator, const unsigned char* druckvorlage,
                              uint64_t druckvorlageGepackt, uint64_t druckvorlageEntpackt,
                              const tavik::zop2::ProcessingInformation& infos,
                              tavik::plugin2::iface::HostContext* context);
    ~EUERDataProcessingService() override;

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

    // A chain not in use, with the name and information it was built for.
    struct Kette {
        std::string name;
        tavik::zop2::ProcessingInformation infos;
        std::unique_ptr<EUERProcessingSteps> steps;
    };
    // No more idle chains are kept than calls are likely to run at once.
    static constexpr std::size_t kMaxFreieKetten = 16;
    Kette nimmKette(const std::string& name);
    void gibKetteZurueck(Kette kette);
    std::mutex kettenSperre_;
    std::vector<Kette> freieKetten_;
};

} // namespace tavik::euer
