// The plug-in's exports driven from eight threads at once, each thread with a
// service of its own, over the samples: every thread gets exactly the result
// a single thread gets. .ci/run runs this under ThreadSanitizer too.
#include "tests/plugin/PluginLader.h"

#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/PluginRegistry.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHostServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace iface = tavik::plugin2::iface;

using InitializeFunc = bool (*)(iface::PluginRegistry&);
using ServiceFunc = iface::IKavronDataProcessingService* (*)(iface::HostContext*);

struct Probe {
    std::string datei;
    bool nds;
};

const std::vector<Probe> kProben = {
    {"examples/euer2019-einzel-eds.xml", false},
    {"examples/euer2019-einzel-nds.xml", true},
    {"examples/euer2019-gesellschaft-eds.xml", false},
    {"tests/validator/daten/formfehler-eds.xml", false},
};

std::string inhalt(const std::string& pfad)
{
    std::ifstream in(std::string(TAVIK_SOURCE_DIR "/") + pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Code, delivery errors and findings of one check; the TeleNummer is a fresh
// random text at every run and stays out. `felder`, when not empty, asks for
// the partial check of those fields, as a setting of the request.
std::string pruefe(iface::IKavronDataProcessingService& dienst, tavik::host::StandInHostServices& host,
                   const std::string& xml, bool nds, bool alle, const std::string& felder = {})
{
    tavik::host::Request anfrage(xml);
    anfrage.environment().hinweisPruefung = alle;
    anfrage.environment().uebermittlung = alle;
    if (!felder.empty()) anfrage.setSetting("tavik.pruefung.felder", felder);
    const tavik::host::RequestScope rahmen(anfrage);
    tavik::host::ResultCollector ergebnis;
    uint32_t code = nds ? dienst.readNds(&anfrage) : dienst.readEds(&anfrage);
    if (code == 0) {
        code = dienst.process(&anfrage, &host, &ergebnis);
    }
    std::ostringstream text;
    text << "code " << code << "\n";
    for (const auto& f : ergebnis.getNutzdatenfehler()) text << "delivery " << f.nummer << "\n";
    for (const auto& b : ergebnis.getBefunde()) {
        const auto& e = b.eintrag;
        text << (b.art == tavik::host::ResultCollector::Art::Fehler ? "Fehler " : "Hinweis ") << e.getKategorie() << " "
             << e.getFehlerschluessel() << " " << e.getFeldkennung() << " " << e.getUsb() << " " << e.getLfdNr() << " "
             << e.getIndex() << " " << e.getText() << "\n";
    }
    return text.str();
}

} // namespace

// Loads the plug-in and takes its service factory; each test makes services from it.
class ParallelExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.loaded()) << dlerror();
        ASSERT_TRUE(plugin.symbol<InitializeFunc>("tavik_plugin2_initialize")(registry));
        neuerDienst = plugin.symbol<ServiceFunc>("tavik_plugin_get_dataprocessing_service_euer");
        ASSERT_NE(neuerDienst, nullptr);
    }

    PluginLader plugin;
    tavik::host::Registry registry;
    ServiceFunc neuerDienst = nullptr;
};

TEST_F(ParallelExports, EightThreadsGetTheSingleThreadResults)
{
    std::vector<std::string> texte;
    for (const auto& p : kProben) {
        texte.push_back(inhalt(p.datei));
        ASSERT_FALSE(texte.back().empty()) << p.datei;
    }

    // Single thread first: the expected results.
    std::vector<std::string> erwartet;
    {
        std::unique_ptr<iface::IKavronDataProcessingService> dienst(
            neuerDienst(new tavik::host::StandInContext("parallel")));
        ASSERT_NE(dienst, nullptr);
        tavik::host::StandInHostServices host;
        for (std::size_t i = 0; i < kProben.size(); ++i) {
            for (bool alle : {false, true}) {
                erwartet.push_back(pruefe(*dienst, host, texte[i], kProben[i].nds, alle));
            }
        }
    }
    EXPECT_NE(erwartet[6].find("formalePruefung"), std::string::npos) << erwartet[6];

    constexpr int kThreads = 8;
    constexpr int kRunden = 3;
    std::vector<std::vector<std::string>> gesehen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::unique_ptr<iface::IKavronDataProcessingService> dienst(
                neuerDienst(new tavik::host::StandInContext("parallel")));
            tavik::host::StandInHostServices host;
            for (int runde = 0; runde < kRunden; ++runde) {
                // Each thread starts at another sample, so different checks overlap.
                for (std::size_t k = 0; k < kProben.size(); ++k) {
                    const std::size_t i = (k + t) % kProben.size();
                    for (bool alle : {false, true}) {
                        gesehen[t].push_back(std::to_string(i * 2 + alle) + "\n" +
                                             pruefe(*dienst, host, texte[i], kProben[i].nds, alle));
                    }
                }
            }
        });
    }
    for (auto& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(gesehen[t].size(), kRunden * kProben.size() * 2);
        for (const std::string& eintrag : gesehen[t]) {
            const auto zeile = eintrag.find('\n');
            const std::size_t fall = std::stoul(eintrag.substr(0, zeile));
            EXPECT_EQ(eintrag.substr(zeile + 1), erwartet[fall]) << "thread " << t << ", case " << fall;
        }
    }
}

// One service shared by eight threads: each call gets a chain of steps to
// itself (the service keeps the chains between calls), so every thread
// still gets exactly the single-thread results.
TEST_F(ParallelExports, EightThreadsSharingOneServiceGetTheSingleThreadResults)
{
    std::unique_ptr<iface::IKavronDataProcessingService> dienst(
        neuerDienst(new tavik::host::StandInContext("geteilt")));
    ASSERT_NE(dienst, nullptr);

    std::vector<std::string> texte;
    std::vector<std::string> erwartet;
    {
        tavik::host::StandInHostServices host;
        for (const auto& p : kProben) {
            texte.push_back(inhalt(p.datei));
            for (bool alle : {false, true}) erwartet.push_back(pruefe(*dienst, host, texte.back(), p.nds, alle));
        }
    }

    constexpr int kThreads = 8;
    std::vector<std::vector<std::string>> gesehen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            tavik::host::StandInHostServices host;
            for (std::size_t k = 0; k < kProben.size() * 2; ++k) {
                const std::size_t fall = (k + static_cast<std::size_t>(t)) % (kProben.size() * 2);
                const std::size_t i = fall / 2;
                gesehen[t].push_back(pruefe(*dienst, host, texte[i], kProben[i].nds, fall % 2 == 1));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(gesehen[t].size(), kProben.size() * 2);
        for (std::size_t k = 0; k < gesehen[t].size(); ++k) {
            const std::size_t fall = (k + static_cast<std::size_t>(t)) % (kProben.size() * 2);
            EXPECT_EQ(gesehen[t][k], erwartet[fall]) << "thread " << t << ", case " << fall;
        }
    }
}

// The field list of a partial check travels with its request: threads that
// check the same declarations partly and wholly at the same time, through one
// service, each get the single-thread result of their own request.
TEST_F(ParallelExports, APartialCheckChangesOnlyItsOwnRequest)
{
    std::unique_ptr<iface::IKavronDataProcessingService> dienst(
        neuerDienst(new tavik::host::StandInContext("teilweise")));
    ASSERT_NE(dienst, nullptr);
    const std::vector<std::string> felder = {"", "6000016", "6000101@-2@1@1,6000201", "Zeitraum"};
    std::vector<std::string> texte;
    std::vector<std::string> erwartet;
    {
        tavik::host::StandInHostServices host;
        for (const auto& p : kProben) {
            texte.push_back(inhalt(p.datei));
            for (const auto& f : felder) erwartet.push_back(pruefe(*dienst, host, texte.back(), p.nds, false, f));
        }
    }
    // The partial checks differ from the full one, or the test shows nothing.
    EXPECT_NE(erwartet[12], erwartet[13]);
    EXPECT_NE(erwartet[12], erwartet[14]);

    constexpr int kThreads = 8;
    const std::size_t faelle = erwartet.size();
    std::vector<std::vector<std::string>> gesehen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            tavik::host::StandInHostServices host;
            for (std::size_t k = 0; k < faelle; ++k) {
                const std::size_t fall = (k + static_cast<std::size_t>(t) * 3) % faelle;
                const std::size_t i = fall / felder.size();
                gesehen[t].push_back(
                    pruefe(*dienst, host, texte[i], kProben[i].nds, false, felder[fall % felder.size()]));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(gesehen[t].size(), faelle);
        for (std::size_t k = 0; k < faelle; ++k) {
            const std::size_t fall = (k + static_cast<std::size_t>(t) * 3) % faelle;
            EXPECT_EQ(gesehen[t][k], erwartet[fall]) << "thread " << t << ", case " << fall;
        }
    }
}
