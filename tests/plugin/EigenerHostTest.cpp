// What a host of its own meets on the call order that README.md gives it:
// the write check of the print takes the name of a file only, process runs
// once per read, and NDS written after process carries what process added.
#include "tests/plugin/PluginLader.h"

#include "host/iface/IKavronDataProcessingService.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHostServices.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace iface = tavik::plugin2::iface;

constexpr uint32_t kFehler = 610001002u;

class EigenerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.loaded()) << dlerror();
        dienst = dataProcessingService(plugin, registry, "eigener-host");
        ASSERT_NE(dienst, nullptr);
        std::ifstream in(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        beispiel = s.str();
    }

    PluginLader plugin;
    tavik::host::Registry registry;
    std::unique_ptr<iface::IKavronDataProcessingService> dienst;
    tavik::host::StandInHostServices host;
    std::string beispiel;
    const tavik::testing::TempDir temp{"eigener-host"};
    const std::filesystem::path& ordner = temp.pfad();
};

// With the print requested, a folder or an empty name stops the chain at
// its write check, before the check of the declaration: no finding. Only a
// file's path lets the check run.
TEST_F(EigenerHost, TheWriteCheckOfThePrintTakesAFilesName)
{
    const struct {
        std::string name;
        uint32_t code;
        std::size_t befunde;
    } faelle[] = {
        {"", 610001032u, 0},
        {ordner.string() + "/", 610501004u, 0},
        {(ordner / "a.pdf").string(), kFehler, 1},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        tavik::host::Request anfrage(beispiel);
        ASSERT_EQ(dienst->readEds(&anfrage), 0u);
        anfrage.environment().druckGewuenscht = true;
        anfrage.environment().pdfDateiname = fall.name;
        tavik::host::ResultCollector ergebnis;
        EXPECT_EQ(dienst->process(&anfrage, &host, &ergebnis), fall.code);
        EXPECT_EQ(ergebnis.getBefunde().size(), fall.befunde);
    }
}

// A second process of the same read meets the fields the first one added,
// with their inserted mark; so does the check of NDS written after process.
// NDS written from a read alone is checked as the declaration is.
TEST_F(EigenerHost, ProcessRunsOncePerRead)
{
    tavik::host::Request anfrage(beispiel);
    ASSERT_EQ(dienst->readEds(&anfrage), 0u);
    tavik::host::ResultCollector erstes, zweites;
    EXPECT_EQ(dienst->process(&anfrage, &host, &erstes), kFehler);
    EXPECT_EQ(dienst->process(&anfrage, &host, &zweites), 610301106u);

    for (const bool nachProcess : {true, false}) {
        SCOPED_TRACE(nachProcess);
        tavik::host::Request gelesen(beispiel);
        ASSERT_EQ(dienst->readEds(&gelesen), 0u);
        if (nachProcess) {
            tavik::host::ResultCollector ergebnis;
            ASSERT_EQ(dienst->process(&gelesen, &host, &ergebnis), kFehler);
        }
        ASSERT_EQ(dienst->writeNds(&gelesen), 0u);
        tavik::host::Request nds(gelesen.getResultXml().value_or(""));
        ASSERT_EQ(dienst->readNds(&nds), 0u);
        tavik::host::ResultCollector ergebnis;
        EXPECT_EQ(dienst->process(&nds, &host, &ergebnis), nachProcess ? 610301106u : kFehler);
    }
}

} // namespace
