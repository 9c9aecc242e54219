/*
 * Registers the plug-in's four services and holds the fixed data they share. initialisiere asks
 * the one validator for the form's properties, collects them in a map of texts and passes it along
 * with each service name; the services themselves are created by the exports of those names, not
 * here.
 */
#include "form/PluginEntry.h"

#include "comp/tavikzop2/dienste/ProcessingInfoService.h"
#include "host/iface/PluginRegistry.h"
#include "rules/iface/IERValidator.h"
#include "validator/ERValidator_tavik_77_2019.h"

namespace tavik::euer {

const std::string kSelectListServiceName = "tavik_plugin_get_selectlistservice_euer";
const std::string kProcessingInfoServiceName = "tavik_plugin_get_processinginformation_service_euer";
const std::string kSchemaResolverServiceName = "tavik_plugin_get_schema_resolver_service_euer";
const std::string kDataProcessingServiceName = "tavik_plugin_get_dataprocessing_service_euer";

namespace {

const tavik::zop2::ProcessingInformation kProcessingInformation = tavik::zop2::makeProcessingInformation({
    {"verfahren", "KavronErklaerung"},
    {"datenArt", "EUER"},
    {"allowNonAuthenticatedTransmission", "false"},
    {"allowAuthenticatedTransmission", "true"},
    {"allowPrinting", "true"},
    {"allowFirstPagePrinting", "false"},
    {"transformNutzdaten", "true"},
    {"allowTransportSchluessel", "false"},
});

} // namespace

kavronrules_48_0::IERValidator* getValidator()
{
    // A function-local static is built once even when several threads call together; if its
    // construction throws, the next call tries again.
    static tavik_77_2019::ERValidator_tavik_77_2019 validator;
    return &validator;
}

const tavik::zop2::ProcessingInformation& getProcessingInformation() { return kProcessingInformation; }

void addPluginProperty(const boost::any& answer, const std::string& key, PluginEigenschaften& properties)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so an answer
    // that is not a std::string, such as a bool, is left out.
    const std::string* text = boost::any_cast<std::string>(&answer);
    if (text != nullptr && !text->empty()) properties.emplace(key, *text);
}

PluginEigenschaften buildPluginProperties(const kavronrules_48_0::IERValidator& validator)
{
    PluginEigenschaften properties;
    addPluginProperty(validator.getWert("Version"), "Label-Information", properties);
    addPluginProperty(validator.getWert("BranchUrsprung"), "Branch-Information", properties);
    addPluginProperty(validator.getWert("Datenart"), "Datenart", properties);
    // The answer is held in a variable because basiert points into it. When it is true and VZ is
    // "2019", the map gets Veranlagungszeitraum = 2019 and no Version entry. An answer that is not
    // a bool adds neither.
    const boost::any vzBasiert = validator.getWert("VZbasiert");
    if (const bool* basiert = boost::any_cast<bool>(&vzBasiert)) {
        if (*basiert)
            addPluginProperty(validator.getWert("VZ"), "Veranlagungszeitraum", properties);
        else
            addPluginProperty(validator.getWert("AppVersion"), "Version", properties);
    }
    properties.emplace("ZOP Runtime-Version", kRuntimeVersion);
    return properties;
}

std::string makeTemplateInfo(const std::string& datei, const std::string& version) { return datei + "*" + version; }

std::string getPluginVersion() { return "39.2.0.0"; }

bool initialisiere(tavik::plugin2::iface::PluginRegistry& registry)
{
    registry.setVersions(kProduktVersion, kDateiVersion, getPluginVersion());
    PluginEigenschaften properties = buildPluginProperties(*getValidator());
    registry.registerService(1, kSelectListServiceName, kPluginKey, properties);
    registry.registerService(4, kProcessingInfoServiceName, kPluginKey, properties);
    registry.registerService(7, kSchemaResolverServiceName, kPluginKey, properties);
    // Set after the first three registrations, so the map holds the template entry,
    // 2019_77.xml*5.0, only in the call for the data processing service.
    properties["Druckvorlage-Information"] = makeTemplateInfo(kDruckvorlageDatei, kDruckvorlageVersion);
    registry.registerService(2, kDataProcessingServiceName, kPluginKey, properties);
    return true;
}

} // namespace tavik::euer
