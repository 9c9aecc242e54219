// The plug-in as the host meets it: loaded with dlopen and reached only
// through its exports.
#include "PluginLader.h"

#include "host/iface/PluginEntry.h"
#include "tests/TempDir.h"
#include "tests/frame/Entpacke.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

using namespace tavik::plugin2::iface;

namespace {

// Checks the plug-in's exports by looking each up by name and comparing what it answers with fixed
// expectations. The recorder here plays the host's side of the handshake: initialize calls back
// into it with versions and services, and the test then compares the stored lists in order. Most
// of the other tests pass a new context to a service's creating function, hold the result in a
// unique_ptr and query it. The schema test goes on from there: it unpacks the schemas into a
// temporary folder and has xmllint judge declarations against them.
class Registry : public PluginRegistry {
public:
    bool setVersions(const std::string& p, const std::string& d, const std::string& v) override
    {
        // Assigned, not appended: after a second call only the latest three strings remain.
        versionen = {p, d, v};
        return true;
    }
    bool registerService(int typ, const std::string& name, const std::string& key,
                         const PropertyMap& properties) override
    {
        // Appended in call order, so a missing, repeated or reordered registration shows up in the
        // comparison.
        dienste.push_back({typ, name, key, properties});
        return false; // the answer is not examined
    }
    struct Dienst {
        int typ;
        std::string name, key;
        PropertyMap properties;
    };
    std::vector<std::string> versionen;
    std::vector<Dienst> dienste;
};

// Adds nothing to its base; it gives the tests an object whose address they can pass and compare.
class Context : public HostContext {};

using tavik::testing::entpacke;

} // namespace

TEST(PluginEntryPoints, InitializeRegistersTheFourServicesWithTheirProperties)
{
    PluginLader plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    auto initialize = plugin.symbol<InitializeFunc>("tavik_plugin2_initialize");
    ASSERT_NE(initialize, nullptr);
    Registry registry;
    // Has to hold although the recorder answers false to each registerService call.
    EXPECT_TRUE(initialize(registry));
    EXPECT_EQ(registry.versionen, (std::vector<std::string>{"39, 2, 2, 0", "2023, 39, 2, 2", "39.2.0.0"}));

    const PropertyMap basis{{"Datenart", "77"},
                            {"Label-Information", "5.0"},
                            {"Veranlagungszeitraum", "2019"},
                            {"ZOP Runtime-Version", "48_0"}};
    // Only the data processing service, type 2, carries this extra property; the other three are
    // compared with the plain set.
    PropertyMap mitVorlage = basis;
    mitVorlage["Druckvorlage-Information"] = "2019_77.xml*5.0";
    // Stops the test here, since the loop below indexes four entries and a shorter list would be
    // read past its end.
    ASSERT_EQ(registry.dienste.size(), 4u);
    // In order of registration, not of type number: 1, 4, 7, 2. That puts the data processing
    // service at index 3, which the choice of properties in the loop relies on.
    const std::vector<std::pair<int, std::string>> erwartet{{1, "tavik_plugin_get_selectlistservice_euer"},
                                                            {4, "tavik_plugin_get_processinginformation_service_euer"},
                                                            {7, "tavik_plugin_get_schema_resolver_service_euer"},
                                                            {2, "tavik_plugin_get_dataprocessing_service_euer"}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& d = registry.dienste[i];
        EXPECT_EQ(d.typ, erwartet[i].first);
        EXPECT_EQ(d.name, erwartet[i].second);
        EXPECT_EQ(d.key, "EUER_2019");
        EXPECT_EQ(d.properties, i == 3 ? mitVorlage : basis) << d.name;
        // The registered name is the export that creates the service.
        EXPECT_NE(plugin.symbol<void*>(d.name.c_str()), nullptr) << d.name;
    }

    // Each call repeats the whole handshake.
    Registry zweite;
    // A fresh recorder is needed because services accumulate: a second run into the first one
    // would leave eight.
    EXPECT_TRUE(initialize(zweite));
    EXPECT_EQ(zweite.dienste.size(), 4u);
}

TEST(PluginEntryPoints, GetTypesAppendsTwo)
{
    PluginLader plugin;
    ASSERT_TRUE(plugin.loaded());
    auto getTypes = plugin.symbol<GetTypesFunc>("tavik_plugin_get_types");
    ASSERT_NE(getTypes, nullptr);
    // Starts with a foreign entry so that a function clearing the list first would fail: {5} has
    // to become {5, 2}.
    std::vector<int> typen{5};
    getTypes(typen);
    EXPECT_EQ(typen, (std::vector<int>{5, 2}));
}

TEST(PluginEntryPoints, ProcessingInformationOwnsItsContext)
{
    PluginLader plugin;
    auto get = plugin.symbol<GetProcessingInfoServiceFunc>("tavik_plugin_get_processinginformation_service_euer");
    ASSERT_NE(get, nullptr);
    // The pointer is kept only to compare it with what the service returns. Nothing here deletes
    // it, as ownership passes on with the call.
    auto* kontext = new Context;
    std::unique_ptr<IProcessingInfoService> service(get(kontext));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->getHostContext(), kontext);
    const std::vector<std::pair<std::string, std::string>> erwartet{{"isBetaVersion", "false"},
                                                                    {"verfahren", "KavronErklaerung"},
                                                                    {"datenArt", "EUER"},
                                                                    {"allowNonAuthenticatedTransmission", "false"},
                                                                    {"allowAuthenticatedTransmission", "true"},
                                                                    {"allowPrinting", "true"},
                                                                    {"allowFirstPagePrinting", "false"},
                                                                    {"transformNutzdaten", "true"},
                                                                    {"allowTransportSchluessel", "false"}};
    for (const auto& [key, wert] : erwartet) {
        // Declared anew for each key, so a value left from the previous one cannot pass as the
        // answer.
        std::string gelesen;
        EXPECT_TRUE(service->getInfo(key, gelesen)) << key;
        EXPECT_EQ(gelesen, wert) << key;
    }
    std::string gelesen;
    // An unknown key is told by the return value. A known key whose value is the text "false"
    // still returns true, as with isBetaVersion above.
    EXPECT_FALSE(service->getInfo("allowMultipleData", gelesen));
}

TEST(PluginEntryPoints, FormHasNoOpenEnumerationsSoNoSelectionLists)
{
    PluginLader plugin;
    auto get = plugin.symbol<GetSelectListServiceFunc>("tavik_plugin_get_selectlistservice_euer");
    ASSERT_NE(get, nullptr);
    std::unique_ptr<ISelectListService> service(get(new Context));
    ASSERT_TRUE(service);
    std::string xml;
    EXPECT_EQ(service->getSelectList("", xml), 610001008u);
    EXPECT_EQ(xml, "");
}

TEST(PluginEntryPoints, SchemasValidateTheSampleDeclarations)
{
    PluginLader plugin;
    auto get = plugin.symbol<GetSchemaResolverServiceFunc>("tavik_plugin_get_schema_resolver_service_euer");
    ASSERT_NE(get, nullptr);
    std::unique_ptr<ISchemaResolverService> service(get(new Context));
    std::string haupt;
    ASSERT_TRUE(service->getSchemaName(haupt));
    EXPECT_EQ(haupt, "kavron11_eds_000002_extern.xsd");
    EXPECT_EQ(service->getSchemaVersion(), "000002");

    namespace fs = std::filesystem;
    const tavik::testing::TempDir ordner("plugin-schemas");
    const fs::path& dir = ordner.pfad();
    // Both go into one folder under their own names. xmllint is given only the main schema, so the
    // second takes part only if it is reached from there.
    for (const char* name : {"kavron11_eds_000002_extern.xsd", "eds_000002_11.xsd"}) {
        const unsigned char* daten = nullptr;
        uint64_t entpackt = 0, gepackt = 0;
        ASSERT_TRUE(service->resolveSchema(name, daten, entpackt, gepackt)) << name;
        // The two sizes change places: resolveSchema gives the unpacked one first, entpacke takes
        // the packed one first.
        const std::string text = entpacke(daten, gepackt, entpackt);
        ASSERT_EQ(text.size(), entpackt);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // xmllint opens it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // Asked only after unpacking, so the checks above run even on a machine without xmllint.
    if (std::system("xmllint --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    // Any non-zero status counts as invalid, a schema that fails to load included. The good
    // samples, which must pass, show that the refusals further down come from the declarations.
    auto gueltig = [&](const fs::path& datei) {
        const std::string befehl =
            "xmllint --noout --schema '" + (dir / haupt).string() + "' '" + datei.string() + "' > /dev/null 2>&1";
        return std::system(befehl.c_str()) == 0;
    };
    const fs::path beispiele = fs::path(TAVIK_SOURCE_DIR) / "examples";
    int geprueft = 0;
    // The schemas describe the EDS dialect; every faulty sample fails them.
    for (const auto& eintrag : fs::directory_iterator(beispiele)) {
        const std::string name = eintrag.path().filename().string();
        // The length test comes first because size() - 8 would wrap around for a shorter name,
        // such as the folder "faulty" with six characters.
        if (name.size() < 8 || name.compare(name.size() - 8, 8, "-eds.xml") != 0) continue;
        EXPECT_TRUE(gueltig(eintrag.path())) << eintrag.path();
        ++geprueft;
    }
    // Without this, a folder with no matching sample would pass unnoticed.
    EXPECT_GT(geprueft, 0);
    for (const auto& eintrag : fs::directory_iterator(beispiele / "faulty")) {
        if (eintrag.path().extension() == ".xml") {
            EXPECT_FALSE(gueltig(eintrag.path())) << eintrag.path();
        }
    }

    // An unknown element, a field without value, an unknown kind of order
    // number and a ticket with a path separator are refused.
    const std::string beispiel = (beispiele / "euer2019-einzel-eds.xml").string();
    std::ifstream in(beispiel);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [alt, neu] :
         std::vector<std::pair<std::string, std::string>>{{"<Zeitraum>", "<Unbekannt/><Zeitraum>"},
                                                          {"wert=\"", "wart=\""},
                                                          {"ordNrArt=\"S\"", "ordNrArt=\"X\""},
                                                          {"<NutzdatenTicket>", "<NutzdatenTicket>../"}}) {
        // Each round starts from the intact text and changes only the first match, so a refusal
        // can be traced to that one change.
        std::string kaputt = text;
        const auto pos = kaputt.find(alt);
        // Has to stop the test: replace with npos as its position would throw.
        ASSERT_NE(pos, std::string::npos) << alt;
        kaputt.replace(pos, alt.size(), neu);
        const fs::path datei = dir / "kaputt.xml";
        // Overwrites the file of the previous round, as opening it for output truncates it.
        std::ofstream(datei, std::ios::binary) << kaputt;
        EXPECT_FALSE(gueltig(datei)) << neu;
    }
}
