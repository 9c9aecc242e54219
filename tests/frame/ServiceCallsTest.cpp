// One data processing service answers a series of calls exactly as a fresh
// service answers each of them: the service keeps its step chains between
// calls, and a kept chain must run as one built for the call.
#include "comp/tavikzop2/adapter/ZopLoggerAdapter.h"
#include "comp/tavikzop2/schritte/ZopValidator.h"
#include "form/EUERDataProcessingService.h"
#include "form/PluginEntry.h"
#include "host/lib/HostLogService.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "tests/frame/LeseHilfe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// One call: the declaration, the circumstances of the request and the
// host's settings while it runs.
struct Aufruf {
    const char* datei;
    bool nds = false;
    const char* name = "EUER";
    bool hinweise = false;
    bool uebermittlung = false;
    bool testfall = false;
    bool ersteSeite = false;
    const char* testdatum = nullptr;
    const char* felder = nullptr;
    bool regelprotokoll = false;
};

// Codes, delivery errors, every finding with all its parts, the receiver
// set on the descriptor and every log line (timings and addresses
// masked); the TeleNummer is drawn afresh at every call and stays out.
std::vector<std::string> rufe(tavik::euer::EUERDataProcessingService& service, const Aufruf& a)
{
    tavik::host::Settings& settings = tavik::host::StandInHost::instanz().einstellungen();
    if (a.testdatum) settings.set(tavik::zop2::ZopValidator::kTestdatumEinstellung, a.testdatum);
    if (a.regelprotokoll) settings.set(tavik::zop2::ZopLoggerAdapter::kLogOption, "true");
    tavik::host::Request request(tavik::testing::dateiInhalt(std::string(TAVIK_SOURCE_DIR "/") + a.datei));
    auto& env = request.environment();
    env.beschreibung.name = a.name;
    env.hinweisPruefung = a.hinweise;
    env.uebermittlung = a.uebermittlung;
    env.testfall = a.testfall;
    env.teilpruefungErsteSeite = a.ersteSeite;
    if (a.felder) request.setSetting(tavik::zop2::ZopValidator::kTeilpruefungEinstellung, a.felder);
    std::vector<std::string> aus;
    {
        const tavik::host::RequestScope scope(request);
        tavik::host::Protokollmitschnitt log;
        tavik::host::StandInHostServices dienste;
        tavik::host::ResultCollector ergebnis;
        const uint32_t gelesen = a.nds ? service.readNds(&request) : service.readEds(&request);
        aus.push_back("read " + std::to_string(gelesen));
        if (gelesen == 0) aus.push_back("process " + std::to_string(service.process(&request, &dienste, &ergebnis)));
        for (const auto& f : ergebnis.getNutzdatenfehler())
            aus.push_back(f.nutzdatenTicket + " " + std::to_string(f.nummer));
        for (const auto& b : ergebnis.getBefunde()) {
            const auto& e = b.eintrag;
            aus.push_back(std::string(b.art == tavik::host::ResultCollector::Art::Fehler ? "F" : "H") + "|" +
                          e.getFehlerschluessel() + "|" + e.getFeldkennung() + "|" + e.getUsb() + "|" + e.getLfdNr() +
                          "|" + e.getIndex() + "|" + e.getZeilennummer() + "|" + e.getPrivateKennnummer() + "|" +
                          std::to_string(e.getGesetzt()) + "|" + e.getKategorie() + "|" + e.getText());
        }
        for (const auto& [ticket, ordnung] : ergebnis.getOrdnungsbegriffe()) aus.push_back(ticket + " " + ordnung);
        aus.push_back("receiver " + env.beschreibung.empfaengerId + " " + env.beschreibung.empfaenger);
        const std::regex zeit("[0-9]+ microsec");
        const std::regex adresse("0x[0-9a-f]+");
        for (const auto& [stufe, text] : log.zeilen()) {
            const std::string zeile = std::regex_replace(std::regex_replace(text, zeit, "T microsec"), adresse, "0x");
            aus.push_back(std::to_string(stufe) + " " + zeile);
        }
    }
    settings.entferne(tavik::zop2::ZopValidator::kTestdatumEinstellung);
    settings.entferne(tavik::zop2::ZopLoggerAdapter::kLogOption);
    return aus;
}

std::unique_ptr<tavik::euer::EUERDataProcessingService> neuerDienst()
{
    return std::make_unique<tavik::euer::EUERDataProcessingService>(tavik::euer::getValidator(), nullptr, 0, 0,
                                                                    tavik::euer::getProcessingInformation(), nullptr);
}

} // namespace

// Different declarations (both dialects, with and without findings),
// processing names, kinds of check, test cases, a test date (valid, and
// refused outside a test case), a partial check and rule timing, through
// one service forwards and then backwards, so that each kept chain next
// serves other circumstances.
TEST(ServiceCalls, OneServiceAnswersEachCallAsAFreshService)
{
    tavik::host::StandInHost::instanz().setzeZurueck();
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    std::vector<Aufruf> aufrufe = {
        {.datei = "examples/euer2019-einzel-eds.xml"},
        {.datei = "examples/euer2019-gesellschaft-eds.xml", .hinweise = true, .uebermittlung = true},
        {.datei = "tests/validator/daten/formfehler-eds.xml", .name = "ANDERS"},
        {.datei = "examples/euer2019-einzel-nds.xml", .nds = true, .hinweise = true},
        {.datei = "examples/euer2019-einzel-eds.xml", .testfall = true, .testdatum = "20190615"},
        {.datei = "examples/euer2019-einzel-eds.xml", .testdatum = "20190615"},
        {.datei = "examples/euer2019-gesellschaft-eds.xml", .ersteSeite = true},
        {.datei = "examples/euer2019-einzel-eds.xml", .felder = "6000016"},
        {.datei = "tests/plugin/daten/vorsatzfehler-eds.xml", .regelprotokoll = true},
        {.datei = "examples/euer2019-einzel-eds.xml", .name = "ANDERS", .hinweise = true},
    };
    std::vector<std::vector<std::string>> frisch;
    for (const Aufruf& a : aufrufe) frisch.push_back(rufe(*neuerDienst(), a));
    EXPECT_NE(frisch[4], frisch[5]);
    EXPECT_NE(frisch[0], frisch[7]);

    const auto dienst = neuerDienst();
    for (int runde = 0; runde < 2; ++runde) {
        for (std::size_t k = 0; k < aufrufe.size(); ++k) {
            const std::size_t i = runde == 0 ? k : aufrufe.size() - 1 - k;
            SCOPED_TRACE("call " + std::to_string(i) + " in round " + std::to_string(runde));
            EXPECT_EQ(rufe(*dienst, aufrufe[i]), frisch[i]);
        }
    }
    tavik::host::StandInHost::instanz().setzeZurueck();
}

// A null pointer where an operation needs an object is refused with the
// general error and a log line naming the operation and the argument,
// instead of a crash; the operation leaves the request as it was. The host
// services stay optional: without them the check knows no tax office.
TEST(ServiceCalls, NullArgumentsAreRefusedWithACode)
{
    auto service = neuerDienst();
    tavik::host::Request request(tavik::testing::dateiInhalt(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml"));
    tavik::host::StandInHostServices dienste;
    tavik::host::ResultCollector ergebnis;
    struct Fall {
        const char* zeile;
        std::function<uint32_t()> aufruf;
    };
    const std::vector<Fall> faelle = {
        {"Aufruf von readEds ohne request (Nullzeiger)", [&] { return service->readEds(nullptr); }},
        {"Aufruf von readNds ohne request (Nullzeiger)", [&] { return service->readNds(nullptr); }},
        {"Aufruf von writeNds ohne request (Nullzeiger)", [&] { return service->writeNds(nullptr); }},
        {"Aufruf von process ohne request (Nullzeiger)",
         [&] { return service->process(nullptr, &dienste, &ergebnis); }},
        {"Aufruf von process ohne result (Nullzeiger)", [&] { return service->process(&request, &dienste, nullptr); }},
        {"Aufruf von print ohne request (Nullzeiger)", [&] { return service->print(nullptr, &dienste, nullptr); }},
        {"Aufruf von print ohne engine (Nullzeiger)", [&] { return service->print(&request, &dienste, nullptr); }},
    };
    ASSERT_EQ(service->readEds(&request), 0u);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(f.aufruf(), 610001001u);
        ASSERT_EQ(log.zeilen().size(), 1u);
        EXPECT_EQ(log.zeilen()[0].first, 4);
        EXPECT_EQ(log.zeilen()[0].second, f.zeile);
    }
    EXPECT_FALSE(request.getResultXml());
    EXPECT_EQ(ergebnis.getAnzahlBefunde(), 0u);
    const tavik::host::RequestScope scope(request);
    EXPECT_EQ(service->process(&request, nullptr, &ergebnis), 610001038u);
}
