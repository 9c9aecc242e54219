// A host whose factories are its own, as a closed host's are: this program
// defines getFactoryFuncById, and the plug-in, loaded with dlopen, reaches
// it in place of the host library's. Each factory counts its calls, the log
// keeps every line, and the file-system objects record what they are asked.
// The request, its environment and the host services are the stand-in's,
// which ask no factory.
#include "tests/plugin/PluginLader.h"

#include "host/iface/Einstellungsnamen.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/PrintEngine.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHostServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace iface = tavik::plugin2::iface;

using Zeilen = std::vector<std::pair<int, std::string>>;

// Every line with its level.
class LogService : public iface::LogService {
public:
    void log(int level, const std::string& text) override { zeilen.emplace_back(level, text); }
    Zeilen zeilen;
};

// A value for each name it holds, and one answer for every other name.
class Settings : public iface::SettingsService {
public:
    uint32_t getString(const std::string& name, std::string& value) override
    {
        const auto it = werte.find(name);
        if (it == werte.end()) return unbekannt;
        value = it->second;
        return 0;
    }
    uint32_t getBool(const std::string& name, bool& value) override
    {
        const auto it = werte.find(name);
        if (it == werte.end()) return unbekannt;
        value = it->second == "true";
        return 0;
    }
    std::map<std::string, std::string> werte;
    uint32_t unbekannt = 1;
};

// Records each call into the list it is given, its deletion too, and reads
// every file as the same template.
class FileSystemObject : public iface::IFileSystemObject {
public:
    explicit FileSystemObject(std::vector<std::string>& aufrufe) : aufrufe_(aufrufe) {}
    ~FileSystemObject() override { aufrufe_.push_back("delete"); }
    void setPath(const std::string& path) override
    {
        aufrufe_.push_back("setPath(" + path + ")");
        path_ = path;
    }
    bool access(int mode) override
    {
        aufrufe_.push_back("access(" + std::to_string(mode) + ")");
        return false;
    }
    bool create() override
    {
        aufrufe_.push_back("create");
        return false;
    }
    bool remove(int) override
    {
        aufrufe_.push_back("remove");
        return false;
    }
    std::string getPfad() const override
    {
        aufrufe_.push_back("getPfad");
        return path_;
    }
    bool leseDatei(std::string& inhalt) override
    {
        aufrufe_.push_back("leseDatei");
        inhalt = "<?xml version=\"1.0\"?><tavikprint/>";
        return true;
    }

private:
    std::vector<std::string>& aufrufe_;
    std::string path_;
};

// Runs without walking and keeps the template it was handed.
class PrintEngine : public iface::PrintEngine {
public:
    int run(iface::ProcessingRequest*, iface::IPrintDaten*, tavik::print2::ObjectFactory*, const iface::KeyValueList&,
            const std::string& vorlage, bool, void*, bool) override
    {
        vorlagen.push_back(vorlage);
        return 0;
    }
    std::vector<std::string> vorlagen;
};

// What the factories hand out and what they were asked. The log factory
// is offered always: the plug-in keeps the one it found first.
struct Host {
    std::array<int, 9> fabrikAufrufe{};
    bool hasDateisystem = true;
    bool isDateisystemNull = false;
    LogService log;
    Settings einstellungen;
    std::vector<std::string> dateisystemAufrufe;

    void vergiss()
    {
        fabrikAufrufe.fill(0);
        log.zeilen.clear();
        dateisystemAufrufe.clear();
    }
};

Host& hostZustand()
{
    static Host h;
    return h;
}

iface::SettingsService* einstellungen(iface::HostContext*)
{
    ++hostZustand().fabrikAufrufe[iface::kServiceSettings];
    return &hostZustand().einstellungen;
}

iface::IFileSystemObject* dateisystem(iface::HostContext*)
{
    ++hostZustand().fabrikAufrufe[iface::kServiceFileSystem];
    return hostZustand().isDateisystemNull ? nullptr : new FileSystemObject(hostZustand().dateisystemAufrufe);
}

iface::LogService* protokoll()
{
    ++hostZustand().fabrikAufrufe[iface::kServiceLog];
    return &hostZustand().log;
}

template <class F>
iface::FactoryFunc untypisiert(F factory)
{
    return reinterpret_cast<iface::FactoryFunc>(factory);
}

} // namespace

// The host's one entry point for its services, this program's own.
namespace tavik::plugin2::iface {

FactoryFunc getFactoryFuncById(int id)
{
    switch (id) {
    case kServiceSettings: return untypisiert(&einstellungen);
    case kServiceFileSystem: return hostZustand().hasDateisystem ? untypisiert(&dateisystem) : nullptr;
    case kServiceLog: return untypisiert(&protokoll);
    default: return nullptr;
    }
}

} // namespace tavik::plugin2::iface

namespace {

std::string lies(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostFabriken : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin_.loaded()) << dlerror();
        dienst_ = dataProcessingService(plugin_, registry_, "hostfabriken");
        ASSERT_NE(dienst_, nullptr);
        hostZustand().hasDateisystem = true;
        hostZustand().isDateisystemNull = false;
        hostZustand().einstellungen.werte.clear();
        hostZustand().einstellungen.unbekannt = 1;
        hostZustand().vergiss();
    }

    iface::IKavronDataProcessingService& dienst() { return *dienst_; }

    tavik::host::StandInHostServices dienste;
    const std::string beispiel = lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");

private:
    PluginLader plugin_;
    tavik::host::Registry registry_;
    std::unique_ptr<iface::IKavronDataProcessingService> dienst_;
};

// A line asks the log factory for the service once, as it is written; a
// trace scope asks once for its two lines.
TEST_F(HostFabriken, EachLineOfTheLogAsksTheLogFactoryOnce)
{
    tavik::host::Request request(beispiel);
    tavik::host::ResultCollector ergebnis;
    PrintEngine engine;
    const std::pair<const char*, std::function<uint32_t()>> operationen[] = {
        {"readEds", [&] { return dienst().readEds(&request); }},
        {"process", [&] { return dienst().process(&request, &dienste, &ergebnis); }},
        {"print", [&] { return dienst().print(&request, &dienste, &engine); }},
    };
    for (const auto& [name, operation] : operationen) {
        SCOPED_TRACE(name);
        hostZustand().vergiss();
        operation();
        const Zeilen& zeilen = hostZustand().log.zeilen;
        const auto bereiche = std::count_if(zeilen.begin(), zeilen.end(),
                                            [](const auto& z) { return z.second.rfind("}} Ausstieg >>", 0) == 0; });
        EXPECT_GT(zeilen.size(), 0u);
        EXPECT_EQ(hostZustand().fabrikAufrufe[iface::kServiceLog], static_cast<int>(zeilen.size() - bereiche));
    }
}

// A template setting without "<?xml" is the path of a file, the empty text
// too: the print makes a file-system object for it, sets and reads back the
// path, asks the file for its content only where the path names a file, and
// deletes the object. An empty or a missing path gives no line of its own;
// a print without the object says so. The print then takes the file's
// content, or the embedded template for the empty text.
TEST_F(HostFabriken, ATemplateSettingWithoutAnXmlDeclarationIsTheLookupOfAFile)
{
    const std::string datei = TAVIK_SOURCE_DIR "/README.md";
    const std::string fehlt = TAVIK_SOURCE_DIR "/fehlt.xml";
    const std::string keinObjekt = "Interner Fehler: Die Klasse 'IFileSystemObject' konnte nicht instanziiert werden";
    const std::string nichtAusgelesen =
        "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden";
    const std::string alsDateipfad = "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. "
                                     "Interpretiere sie als Dateipfad.";
    const std::string extern_ = "tavik::zop2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet";
    const std::string unlesbar = "Die Druckvorlage \"" + fehlt + "\" aus den Einstellungen ist nicht lesbar";
    enum class Objekt { Da, FabrikFehlt, FabrikGibtNull };
    struct Fall {
        const char* name;
        bool gesetzt;
        std::string text;
        Objekt objekt;
        std::vector<std::string> aufrufe;
        Zeilen zeilen;
        uint32_t code;
        bool eingebaut;
    } faelle[] = {
        {"empty", true, "", Objekt::Da, {"setPath()", "getPfad", "delete"}, {}, 0, true},
        {"unreadable setting",
         false,
         "",
         Objekt::Da,
         {"setPath()", "getPfad", "delete"},
         {{4, nichtAusgelesen}},
         0,
         true},
        {"empty, no factory", true, "", Objekt::FabrikFehlt, {}, {{4, keinObjekt}}, 0, true},
        {"empty, no object", true, "", Objekt::FabrikGibtNull, {}, {{4, keinObjekt}}, 0, true},
        {"a file",
         true,
         datei,
         Objekt::Da,
         {"setPath(" + datei + ")", "getPfad", "leseDatei", "delete"},
         {{2, alsDateipfad}, {2, extern_}},
         0,
         false},
        {"missing",
         true,
         fehlt,
         Objekt::Da,
         {"setPath(" + fehlt + ")", "getPfad", "delete"},
         {{4, unlesbar}},
         610001001,
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hostZustand().einstellungen.werte.clear();
        if (f.gesetzt) hostZustand().einstellungen.werte[iface::kEinstellungDruckvorlage] = f.text;
        hostZustand().hasDateisystem = f.objekt != Objekt::FabrikFehlt;
        hostZustand().isDateisystemNull = f.objekt == Objekt::FabrikGibtNull;
        tavik::host::Request request(beispiel);
        ASSERT_EQ(dienst().readEds(&request), 0u);
        hostZustand().vergiss();
        PrintEngine engine;
        EXPECT_EQ(dienst().print(&request, &dienste, &engine), f.code);
        EXPECT_EQ(hostZustand().dateisystemAufrufe, f.aufrufe);
        EXPECT_EQ(hostZustand().fabrikAufrufe[iface::kServiceFileSystem], f.objekt == Objekt::FabrikFehlt ? 0 : 1);
        // The lines of choosing the template stand before the print's own.
        Zeilen vorlage;
        for (const auto& z : hostZustand().log.zeilen) {
            if (z.second.rfind("Beginne PDF-Erstellung", 0) == 0) break;
            if (z.first >= 2) vorlage.push_back(z);
        }
        EXPECT_EQ(vorlage, f.zeilen);
        ASSERT_EQ(engine.vorlagen.size(), f.code == 0 ? 1u : 0u);
        if (f.code == 0) {
            EXPECT_EQ(engine.vorlagen[0].size() > 100000, f.eingebaut);
        }
    }
}

// The test date is a setting of the host's: a host that answers its read
// with anything but 0 does not know it, which is a notice, and the check
// goes on without one as it does where the host knows it and holds none.
TEST_F(HostFabriken, ATestDateSettingTheHostDoesNotKnowIsANoticeAndTheCheckGoesOn)
{
    const std::string unbekannt = std::string("Die Einstellung ") + iface::kEinstellungTestdatum +
                                  " (Test-Datum) ist dem Tavik-Kern nicht bekannt";
    const struct {
        uint32_t antwort;
        bool gemeldet;
    } faelle[] = {{0, false}, {1, true}, {610001001, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.antwort);
        hostZustand().einstellungen.unbekannt = f.antwort;
        tavik::host::Request request(beispiel);
        ASSERT_EQ(dienst().readEds(&request), 0u);
        hostZustand().vergiss();
        tavik::host::ResultCollector ergebnis;
        EXPECT_EQ(dienst().process(&request, &dienste, &ergebnis), 610001002u);
        const Zeilen& zeilen = hostZustand().log.zeilen;
        EXPECT_EQ(std::count(zeilen.begin(), zeilen.end(), std::pair<int, std::string>{2, unbekannt}),
                  f.gemeldet ? 1 : 0);
        EXPECT_EQ(ergebnis.getBefunde().size(), 1u);
    }
}

} // namespace
