// The print run: choosing the template (setting, file, embedded), and the
// loop over the request's data blocks through the engine.
#include "comp/tavikzop2/print/PrintUtils.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/print/Bedingungen.h"
#include "comp/tavikzop2/print/PropertyPublisherAttendant.h"
#include "form/EUERDataProcessingService.h"
#include "form/EUERDruck.h"
#include "form/EmbeddedDruckvorlage.h"
#include "form/PluginEntry.h"
#include "host/iface/IPrintDaten.h"
#include "host/iface/PrintEngine.h"
#include "host/lib/HostLogService.h"
#include "host/lib/Request.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHost.h"
#include "host/print/Components.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tavik::zop2::PrintUtils;
namespace iface = tavik::plugin2::iface;

namespace {

struct Einstellung {
    explicit Einstellung(const std::string& wert)
    {
        tavik::host::StandInHost::instanz().einstellungen().set(kPluginEinstellungDruckvorlage, wert);
    }
    ~Einstellung() { tavik::host::StandInHost::instanz().einstellungen().entferne(kPluginEinstellungDruckvorlage); }
};

bool vorlage(std::string& text)
{
    tavik::host::StandInContext context;
    return getPageDescription(&context, tavik::euer::kDruckvorlageDaten[0], tavik::euer::kDruckvorlageGepackt[0],
                              tavik::euer::kDruckvorlageEntpackt[0], text);
}

// A host's settings that answer every read with one code and leave the
// text as it is.
struct Settings : iface::SettingsService {
    explicit Settings(uint32_t antwort) : antwort(antwort) {}
    uint32_t getString(const std::string&, std::string&) override { return antwort; }
    uint32_t getBool(const std::string&, bool&) override { return antwort; }
    uint32_t antwort;
};

// Records each run: the PDF's name, whether it is one of several blocks,
// the template's size and, given a factory, its class names and what it
// makes. It answers the codes it is given, one per run, 0 past them; for
// kWirf it throws.
struct PrintEngine : iface::PrintEngine {
    static constexpr int kWirf = -1;
    int run(iface::ProcessingRequest*, iface::IPrintDaten* d, tavik::print2::ObjectFactory* f,
            const iface::KeyValueList&, const std::string& vorlage, bool mehrere, void*, bool) override
    {
        namen.push_back(d != nullptr ? d->getPdfDateiname() : "-");
        this->mehrere = mehrere;
        vorlageGross = vorlage.size() > 1000;
        if (f != nullptr) {
            klassen = f->getClassNames();
            const auto a = f->create("Bedingung_hatUSB"), b = f->create("Bedingung_hatUSB");
            verschieden = a && b && a.get() != b.get();
            typenPassen =
                dynamic_cast<tavik::print2::Bedingung_hatUSB*>(a.get()) != nullptr &&
                dynamic_cast<tavik::print2::PropertyPublisherAttendant*>(
                    f->create("PropertyPublisherAttendant").get()) != nullptr &&
                dynamic_cast<tavik::euer::EUERVorbereitung*>(f->create("EUERVorbereitung").get()) != nullptr &&
                dynamic_cast<tavik::euer::EUERGenericIteratorAttendant*>(
                    f->create("EUERGenericIteratorAttendant").get()) != nullptr;
        }
        const int code = namen.size() <= codes.size() ? codes[namen.size() - 1] : 0;
        if (code == kWirf) throw std::runtime_error("kaputt");
        return code;
    }
    std::vector<int> codes;
    std::vector<std::string> namen, klassen;
    bool mehrere = false, vorlageGross = false, verschieden = false, typenPassen = false;
};

uint32_t drucke(tavik::host::Request& request, PrintEngine& engine)
{
    tavik::host::StandInContext context;
    return printNutzdaten(&context, &request, &engine, nullptr, nullptr, {}, "<tavikprint/>",
                          tavik::euer::getValidator(), false, false);
}

// Blocks of these tickets; the block "OHNE-USB" holds a field under a
// partner number that cannot be read.
void bloecke(tavik::host::Request& request, const std::vector<const char*>& tickets)
{
    auto liste = std::make_unique<tavik::zop2::ZOPNutzdatenListe>();
    for (const char* t : tickets) {
        auto erkl = std::make_unique<tavik::zop2::ZOPErklDaten>();
        erkl->setNutzdatenTicket(t);
        if (std::string(t) == "OHNE-USB")
            erkl->addFeldOhneUsb(tavik::zop2::ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}), "1a");
        liste->add(std::move(erkl));
    }
    request.setNutzdaten(std::move(liste));
}

} // namespace

TEST(PrintRun, EmbeddedTemplateUnpacksToItsXml)
{
    std::string text;
    ASSERT_TRUE(vorlage(text));
    EXPECT_EQ(text.size(), tavik::euer::kDruckvorlageEntpackt[0]);
    EXPECT_NE(text.find("<tavikprint"), std::string::npos);
    EXPECT_NE(text.find("klassenname=\"EUERVorbereitung\""), std::string::npos);
}

TEST(PrintRun, CorruptEmbeddedTemplateIsReported)
{
    const unsigned char kaputt[] = {0x78, 0x9c, 0x01, 0x02, 0x03};
    std::string text;
    tavik::host::StandInContext context;
    EXPECT_FALSE(getPageDescription(&context, kaputt, sizeof kaputt, 100, text));
}

TEST(PrintRun, TemplateFromTheSettingAsXmlOrAsAReadableFile)
{
    {
        Einstellung e("vorher <?xml version=\"1.0\"?><tavikprint/>");
        std::string text;
        tavik::host::Protokollmitschnitt log;
        EXPECT_TRUE(vorlage(text));
        EXPECT_EQ(text, "vorher <?xml version=\"1.0\"?><tavikprint/>");
        EXPECT_TRUE(log.enthaelt("tavik::zop2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet"));
    }
    const tavik::testing::TempDir ordner("vorlage");
    const std::string pfad = ordner.datei("vorlage.xml", "<tavikprint name=\"aus Datei\"/>");
    {
        Einstellung e(pfad);
        std::string text;
        EXPECT_TRUE(vorlage(text));
        EXPECT_EQ(text, "<tavikprint name=\"aus Datei\"/>");
    }
}

// Only 0 says that the template setting was read: every other answer is
// logged, whatever the host means by it, and the print goes on with the
// text there is, here none, so with the embedded template.
TEST(PrintRun, EveryAnswerButZeroOfTheTemplateSettingIsLogged)
{
    const std::string zeile = "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden";
    for (const uint32_t antwort : {0u, 1u, 2u, 610001001u}) {
        Settings einstellungen(antwort);
        tavik::host::StandInContext context;
        tavik::host::Protokollmitschnitt log;
        std::string text;
        EXPECT_TRUE(getPageDescription(&context, &einstellungen, tavik::euer::kDruckvorlageDaten[0],
                                       tavik::euer::kDruckvorlageGepackt[0], tavik::euer::kDruckvorlageEntpackt[0],
                                       text))
            << antwort;
        EXPECT_EQ(text.size(), tavik::euer::kDruckvorlageEntpackt[0]) << antwort;
        const auto zeilen = log.zeilen();
        const bool gemeldet =
            std::find(zeilen.begin(), zeilen.end(), std::pair<int, std::string>{4, zeile}) != zeilen.end();
        EXPECT_EQ(gemeldet, antwort != 0) << antwort;
    }
    // The stand-in knows the setting: without a value it reads as empty,
    // and a print without a template of its own logs nothing.
    tavik::host::Protokollmitschnitt log;
    std::string text;
    EXPECT_TRUE(vorlage(text));
    EXPECT_FALSE(log.enthaelt(zeile));
}

TEST(PrintRun, ATemplatePathThatIsNoReadableFileIsRefused)
{
    // Missing, a folder, a FIFO without writer, a device, a file above the
    // size limit: no template, and a line that names the path.
    const tavik::testing::TempDir temp("vorlagen");
    const std::filesystem::path& ordner = temp.pfad();
    const std::string fifo = (ordner / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string gross = (ordner / "gross.xml").string();
    std::ofstream(gross) << "<?xml";
    std::filesystem::resize_file(gross, (16u << 20) + 1);
    for (const std::string& pfad :
         {(ordner / "fehlt.xml").string(), ordner.string(), fifo, std::string("/dev/zero"), gross}) {
        Einstellung e(pfad);
        std::string text;
        tavik::host::Protokollmitschnitt log;
        EXPECT_FALSE(vorlage(text)) << pfad;
        EXPECT_TRUE(text.empty()) << pfad;
        bool gemeldet = false;
        for (const auto& [stufe, zeile] : log.zeilen())
            gemeldet = gemeldet || (stufe == 4 && zeile.find("\"" + pfad + "\"") != std::string::npos);
        EXPECT_TRUE(gemeldet) << pfad;
    }
}

// The loop's answer and its lines from level 1 on: the blocks go through
// the engine until one fails, and every way the loop fails ends with the
// line that says so. Fields under a partner number that cannot be read add
// no line: the check has reported each of them, and the paper lists them.
TEST(PrintRun, BlocksGoThroughTheEngineUntilOneFailsAndTheLastLineSaysHowTheLoopEnded)
{
    using Zeilen = std::vector<std::pair<int, std::string>>;
    const std::pair<int, std::string> fehler{2, "Beende PDF-Erstellung: Fehler sind aufgetreten"};
    const auto beginne = [](int n) {
        return std::pair<int, std::string>{2, "Beginne PDF-Erstellung von " + std::to_string(n) + " Nutzdatenbloecken"};
    };
    const auto beginn = [](int i) {
        return std::pair<int, std::string>{1,
                                           "Beginn PDF-Erstellung des " + std::to_string(i) + "-ten Nutzdatenblocks"};
    };
    const auto fertig = [](int i) {
        return std::pair<int, std::string>{1, "Beende PDF-Erstellung des " + std::to_string(i) +
                                                  "-ten Nutzdatenblocks: Keine Fehler"};
    };
    struct Fall {
        const char* name;
        bool hasListe;
        std::vector<const char*> tickets;
        const char* pfad;
        std::vector<int> codes;
        uint32_t code;
        std::vector<std::string> namen;
        Zeilen zeilen;
    } faelle[] = {
        {"no block list", false, {}, "", {}, 610001001, {}, {{4, "Keine Nutzdaten vorhanden"}}},
        {"no block", true, {}, "", {}, 0, {}, {beginne(0), {2, "Beende PDF-Erstellung: Keine Fehler"}}},
        {"the second of three fails",
         true,
         {"T1", "T2", "T3"},
         "/out/beleg.pdf",
         {0, 42, 0},
         42,
         {"/out/beleg_T1.pdf", "/out/beleg_T2.pdf"},
         {beginne(3),
          beginn(0),
          fertig(0),
          beginn(1),
          {4, "Aufruf der PDF-Erstellung ist gescheitert, Fehlercode = 42"},
          fehler}},
        {"a run throws",
         true,
         {"T1"},
         "/out/beleg.pdf",
         {PrintEngine::kWirf},
         610001001,
         {"/out/beleg.pdf"},
         {beginne(1), beginn(0), {4, "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: kaputt"}, fehler}},
        {"a ticket that cannot name a file",
         true,
         {"T1", "../x"},
         "/out/%t.pdf",
         {0, 0},
         610001032,
         {"/out/T1.pdf"},
         {beginne(2), beginn(0), fertig(0), {4, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden"}, fehler}},
        {"fields under a partner number that cannot be read",
         true,
         {"OHNE-USB"},
         "/out/beleg.pdf",
         {0},
         0,
         {"/out/beleg.pdf"},
         {beginne(1), beginn(0), fertig(0), {2, "Beende PDF-Erstellung: Keine Fehler"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        tavik::host::Request request;
        if (f.hasListe) bloecke(request, f.tickets);
        request.environment().pdfDateiname = f.pfad;
        PrintEngine engine;
        engine.codes = f.codes;
        tavik::host::Protokollmitschnitt log(1);
        EXPECT_EQ(drucke(request, engine), f.code);
        EXPECT_EQ(engine.namen, f.namen);
        EXPECT_EQ(engine.mehrere, f.tickets.size() > 1 && !f.namen.empty());
        EXPECT_EQ(log.zeilen(), f.zeilen);
    }
}

TEST(PrintRun, FileNamesKeepTheirText)
{
    EXPECT_TRUE(isAscii(""));
    EXPECT_TRUE(isAscii("T-1"));
    EXPECT_FALSE(isAscii("Süd"));
    EXPECT_EQ(utf8ToCodepage("Süd"), "Süd");
}

TEST(PrintRun, TheServiceRegistersItsFifteenClassesAndPrintsEachBlock)
{
    tavik::host::Request request;
    bloecke(request, {"T1"});
    // A service owns the context it is made with.
    tavik::euer::EUERDataProcessingService service(
        tavik::euer::getValidator(), tavik::euer::kDruckvorlageDaten[0], tavik::euer::kDruckvorlageGepackt[0],
        tavik::euer::kDruckvorlageEntpackt[0], tavik::euer::getProcessingInformation(),
        new tavik::host::StandInContext);
    PrintEngine engine;
    EXPECT_EQ(service.print(&request, nullptr, &engine), 0u);
    EXPECT_EQ(engine.namen.size(), 1u);
    EXPECT_TRUE(engine.vorlageGross);
    EXPECT_EQ(engine.klassen.size(), 15u);
    EXPECT_TRUE(engine.verschieden);
    EXPECT_TRUE(engine.typenPassen);

    // A template that does not unpack is not handed to the engine.
    const unsigned char kaputt[] = {0x78, 0x9c, 0x01, 0x02, 0x03};
    tavik::euer::EUERDataProcessingService kaputtService(tavik::euer::getValidator(), kaputt, sizeof kaputt, 100,
                                                         tavik::euer::getProcessingInformation(),
                                                         new tavik::host::StandInContext);
    EXPECT_EQ(kaputtService.print(&request, nullptr, &engine), 610001001u);
    EXPECT_EQ(engine.namen.size(), 1u);
}
