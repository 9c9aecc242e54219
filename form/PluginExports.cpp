// The plug-in's exported entry points. Only the names listed in
// tavikeuer2019.map leave the library; everything else is hidden.
#include "comp/tavikzop2/basis/PluginExport.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/dienste/BaseResolverService.h"
#include "comp/tavikzop2/dienste/ProcessingInfoService.h"
#include "comp/tavikzop2/dienste/SelectListService.h"
#include "form/EUERDataProcessingService.h"
#include "form/EmbeddedDruckvorlage.h"
#include "form/EmbeddedSchemas.h"
#include "form/PluginEntry.h"
#include "host/iface/PluginRegistry.h"
#include "rules/iface/IERValidator.h"

using namespace tavik::plugin2::iface;

TAVIK_PLUGIN_EXPORT bool tavik_plugin2_initialize(PluginRegistry& registry)
{
    return tavik::euer::initialisiere(registry);
}

// Appends to the caller's list; what is already in it stays.
TAVIK_PLUGIN_EXPORT void tavik_plugin_get_types(std::vector<int>& types) { types.push_back(2); }

TAVIK_PLUGIN_EXPORT IKavronDataProcessingService* tavik_plugin_get_dataprocessing_service_euer(HostContext* context)
{
    // The new service is handed to the caller; nothing here keeps or deletes it. Validator,
    // template and processing information last as long as the library is loaded. Index 0 is the
    // template's single entry in each of its tables.
    return new tavik::euer::EUERDataProcessingService(
        tavik::euer::getValidator(), tavik::euer::kDruckvorlageDaten[0], tavik::euer::kDruckvorlageGepackt[0],
        tavik::euer::kDruckvorlageEntpackt[0], tavik::euer::getProcessingInformation(), context);
}

TAVIK_PLUGIN_EXPORT IProcessingInfoService* tavik_plugin_get_processinginformation_service_euer(HostContext* context)
{
    auto* service = new tavik::zop2::ProcessingInfoService(context);
    // The service is filled from the same object that the data processing service is given, so
    // both start from the same settings.
    tavik::zop2::fillProcessingInfoService(*service, tavik::euer::getProcessingInformation());
    return service;
}

TAVIK_PLUGIN_EXPORT ISchemaResolverService* tavik_plugin_get_schema_resolver_service_euer(HostContext* context)
{
    auto* service =
        new tavik::zop2::BaseResolverService(context, nullptr, 0, "kavron11_eds_000002_extern.xsd", nullptr, "000002");
    // An entry's address, name and two sizes share one index, so the tables must keep the same
    // order. kSchemaAnzahl is not passed; the null that closes the address table marks the end.
    tavik::zop2::registerEmbeddedSchemas(*service, tavik::euer::kSchemaDaten, tavik::euer::kSchemaNamen,
                                         tavik::euer::kSchemaGepackt, tavik::euer::kSchemaEntpackt);
    return service;
}

TAVIK_PLUGIN_EXPORT ISelectListService* tavik_plugin_get_selectlistservice_euer(HostContext* context)
{
    // The service is built also when the form's metadata cannot be had, so
    // that no exception leaves the export; it then answers that there are
    // no selection lists.
    const kavronrules_48_0::IMetaDatenartVZApp* meta = nullptr;
    try {
        // If this throws, the assignment does not happen and meta keeps its null, with which the
        // service below is then built.
        meta = tavik::euer::getValidator()->getMeta();
    } catch (const std::exception& e) {
        tavik::zop2::writeLog(4, e.what());
    }
    return new tavik::zop2::SelectListService(meta, context);
}
