#include "form/EUERDataProcessingService.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/print/PrintUtils.h"
#include "comp/tavikzop2/schritte/StepContext.h"
#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "form/EUERDruck.h"
#include "form/EUERProcessingSteps.h"
#include "host/iface/ProcessingDescriptor.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingRequest.h"
#include "rules/iface/IERValidator.h"

#include <map>
#include <string>

namespace tavik::euer {

namespace {

// A null pointer where an operation needs an object is refused with the
// general error and a log line naming the operation and the argument; the
// operation does nothing else.
bool isNull(const void* argument, const char* operation, const char* name)
{
    if (argument != nullptr) return false;
    tavik::zop2::writeLog(4, std::string("Aufruf von ") + operation + " ohne " + name + " (Nullzeiger)");
    return true;
}

} // namespace

EUERDataProcessingService::EUERDataProcessingService(const kavronrules_48_0::IERValidator* validator,
                                                     const unsigned char* druckvorlage, uint64_t druckvorlageGepackt,
                                                     uint64_t druckvorlageEntpackt,
                                                     const tavik::zop2::ProcessingInformation& infos,
                                                     tavik::plugin2::iface::HostContext* context)
    : KavronDataProcessingService(context, infos), validator_(validator), druckvorlage_(druckvorlage),
      druckvorlageGepackt_(druckvorlageGepackt), druckvorlageEntpackt_(druckvorlageEntpackt)
{
}

EUERDataProcessingService::~EUERDataProcessingService() = default;

uint32_t EUERDataProcessingService::readEds(tavik::plugin2::iface::ProcessingRequest* request)
{
    if (isNull(request, "readEds", "request")) return tavik::zop2::code::kAllgemeinerFehler;
    tavik::zop2::ErklaerungssteuerReader reader(getHostContext());
    return reader.readEds(request, validator_->getMeta());
}

uint32_t EUERDataProcessingService::readNds(tavik::plugin2::iface::ProcessingRequest* request)
{
    if (isNull(request, "readNds", "request")) return tavik::zop2::code::kAllgemeinerFehler;
    tavik::zop2::ErklaerungssteuerReader reader(getHostContext());
    return reader.readNds(request, validator_->getMeta());
}

uint32_t EUERDataProcessingService::writeNds(tavik::plugin2::iface::ProcessingRequest* request)
{
    if (isNull(request, "writeNds", "request")) return tavik::zop2::code::kAllgemeinerFehler;
    // The header data are written in the declaration's own form, not as a
    // Vordruck.
    const tavik::zop2::ErklSteuerWriter::VordruckNamen bereiche{{"Vorsatzdat", ""}};
    return tavik::zop2::ErklSteuerWriter::schreibeNds(getHostContext(), request, *validator_->getMeta(), bereiche);
}

uint32_t EUERDataProcessingService::process(tavik::plugin2::iface::ProcessingRequest* request,
                                            tavik::plugin2::iface::HostServices* services,
                                            tavik::plugin2::iface::ProcessingResult* result)
{
    if (isNull(request, "process", "request") || isNull(result, "process", "result"))
        return tavik::zop2::code::kAllgemeinerFehler;
    // Each call runs a chain that no other call is running. One that ran
    // before under the same name and information is readied to run as a
    // chain built for this call: the validator step reads the schema
    // version again and forgets what its runs learnt. Only the metadata's
    // answers, which do not depend on the call, are shared. A chain whose
    // run ends in an exception is not given back.
    Kette kette = nimmKette(request->getEnvironment()->getDescriptor()->getName());
    if (kette.steps) {
        kette.steps->neuerLauf();
    } else {
        kette.steps =
            std::make_unique<EUERProcessingSteps>(validator_, kette.name, getDataProcessingInfo(), &metaAntworten_);
        kette.infos = getDataProcessingInfo().getInfos();
    }
    tavik::zop2::StepContext context(getHostContext(), services);
    const uint32_t code = kette.steps->run(*request, context, *result);
    gibKetteZurueck(std::move(kette));
    return code;
}

EUERDataProcessingService::Kette EUERDataProcessingService::nimmKette(const std::string& name)
{
    const tavik::zop2::ProcessingInformation& infos = getDataProcessingInfo().getInfos();
    const std::lock_guard<std::mutex> lock(kettenSperre_);
    for (auto it = freieKetten_.rbegin(); it != freieKetten_.rend(); ++it) {
        if (it->name == name && it->infos == infos) {
            Kette kette = std::move(*it);
            freieKetten_.erase(std::next(it).base());
            return kette;
        }
    }
    return Kette{name, {}, nullptr};
}

void EUERDataProcessingService::gibKetteZurueck(Kette kette)
{
    const std::lock_guard<std::mutex> lock(kettenSperre_);
    if (freieKetten_.size() < kMaxFreieKetten) freieKetten_.push_back(std::move(kette));
}

uint32_t EUERDataProcessingService::print(tavik::plugin2::iface::ProcessingRequest* request,
                                          tavik::plugin2::iface::HostServices* services,
                                          tavik::plugin2::iface::PrintEngine* engine)
{
    // The print asks the host services nothing it cannot do without.
    if (isNull(request, "print", "request") || isNull(engine, "print", "engine"))
        return tavik::zop2::code::kAllgemeinerFehler;
    std::string vorlage;
    // No print without the template: the one the setting names, else the
    // embedded one (the reason is logged).
    if (!tavik::zop2::PrintUtils::getPageDescription(getHostContext(), druckvorlage_, druckvorlageGepackt_,
                                                     druckvorlageEntpackt_, vorlage))
        return tavik::zop2::code::kAllgemeinerFehler;
    tavik::print2::ObjectFactory factory;
    registriereDruckklassen(factory);
    return tavik::zop2::PrintUtils::printNutzdaten(getHostContext(), request, engine, &factory, services,
                                                   getDataProcessingInfo().getInfos(), vorlage, validator_, false,
                                                   false);
}

} // namespace tavik::euer
