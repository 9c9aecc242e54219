// The guards of the rules' first steps change nothing but speed: every
// golden declaration and every sample gives the same findings, in the same
// order, with the guards on and off, in each kind of full run the host asks
// for (errors; hints; all kinds with a transmission).
#include "form/EUERDataProcessingService.h"
#include "form/PluginEntry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "tests/frame/LeseHilfe.h"
#include "validator/RegelPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

tavik::euer::EUERDataProcessingService& dienst()
{
    static tavik::euer::EUERDataProcessingService s(tavik::euer::getValidator(), nullptr, 0, 0,
                                                    tavik::euer::getProcessingInformation(), nullptr);
    return s;
}

struct Art {
    bool hinweise;
    bool uebermittlung;
};

// The answer of the read and of the processing, the delivery errors and
// every finding with all its parts, in the order of arrival.
std::vector<std::string> befunde(const std::string& xml, Art art, bool waechter)
{
    tavik_77_2019::setzeWaechterAktiv(waechter);
    tavik::host::Request request(xml);
    request.environment().hinweisPruefung = art.hinweise;
    request.environment().uebermittlung = art.uebermittlung;
    std::vector<std::string> aus{"read " + std::to_string(dienst().readEds(&request))};
    tavik::host::StandInHostServices dienste;
    tavik::host::ResultCollector ergebnis;
    aus.push_back("process " + std::to_string(dienst().process(&request, &dienste, &ergebnis)));
    tavik_77_2019::setzeWaechterAktiv(true);
    for (const auto& f : ergebnis.getNutzdatenfehler())
        aus.push_back(f.nutzdatenTicket + " " + std::to_string(f.nummer));
    for (std::size_t i = 0; i < ergebnis.getAnzahlBefunde(); ++i) {
        const auto b = ergebnis.getBefund(i);
        const auto& e = b.eintrag;
        aus.push_back(std::string(b.art == tavik::host::ResultCollector::Art::Fehler ? "F" : "H") + "|" +
                      e.getFehlerschluessel() + "|" + e.getFeldkennung() + "|" + e.getUsb() + "|" + e.getLfdNr() + "|" +
                      e.getIndex() + "|" + e.getZeilennummer() + "|" + e.getKategorie() + "|" + e.getText());
    }
    return aus;
}

std::vector<std::string> deklarationen()
{
    std::vector<std::string> pfade = {TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml",
                                      TAVIK_SOURCE_DIR "/examples/euer2019-gesellschaft-eds.xml",
                                      TAVIK_SOURCE_DIR "/tests/validator/daten/formfehler-eds.xml"};
    for (const auto& e : std::filesystem::recursive_directory_iterator(TAVIK_SOURCE_DIR "/tests/golden")) {
        if (e.path().extension() == ".xml") pfade.push_back(e.path().string());
    }
    std::sort(pfade.begin() + 3, pfade.end());
    return pfade;
}

} // namespace

TEST(RegelWaechter, FindingsOfEveryDeclarationAreThoseWithoutGuards)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const std::vector<std::string> pfade = deklarationen();
    ASSERT_GT(pfade.size(), 100u);
    std::size_t gesehen = 0;
    for (const std::string& pfad : pfade) {
        const std::string xml = tavik::testing::dateiInhalt(pfad);
        for (const Art art : {Art{false, false}, Art{true, false}, Art{true, true}}) {
            const std::vector<std::string> mit = befunde(xml, art, true);
            EXPECT_EQ(mit, befunde(xml, art, false))
                << pfad << " hints " << art.hinweise << " transmission " << art.uebermittlung;
            gesehen += mit.size() - 2;
        }
    }
    // not a run of silent declarations only
    EXPECT_GT(gesehen, 500u);
}
