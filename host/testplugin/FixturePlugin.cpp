// A small plug-in for the tests of the command-line host. It answers from
// the declaration file it is given, so that a test can steer every path of
// tavik-host without the form plug-in: the first line of the file is the
// code that process answers (alone or as a comment, "<!--2-->", so that an
// XML document can name it too; a file that begins with other markup
// answers 0), and the words READ-FAIL, NO-BLOCK and
// BAD-RANGE change what reading does. It is built only with the tests and
// is never installed.
#include "host/iface/FactoryFunc.h"
#include "host/iface/PluginEntry.h"

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace iface = tavik::plugin2::iface;

// C linkage keeps the function names unmangled, so that they can be found under the plain strings
// registered in tavik_plugin2_initialize; default visibility keeps them exported even where the
// build hides symbols.
#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

// The factory is asked for anew at each call, and the text is dropped silently where there is no
// factory or it answers no service.
void log(int level, const std::string& text)
{
    if (const auto factory = iface::getFactory<iface::kServiceLog>()) {
        if (iface::LogService* service = factory()) {
            service->log(level, text);
        }
    }
}

// The code that process answers. From "<!--2-->" the first four characters are cut and stoul reads
// 2 out of "2-->", stopping at the dash; "17" is read as it stands; a line that begins with
// neither a comment nor a digit answers 0.
uint32_t antwort(const std::string& xml)
{
    std::string zeile = xml.substr(0, xml.find('\n'));
    if (zeile.rfind("<!--", 0) == 0) {
        zeile.erase(0, 4);
    } else if (zeile.empty() || zeile[0] < '0' || zeile[0] > '9') {
        return 0;
    }
    return static_cast<uint32_t>(std::stoul(zeile));
}

// Stands for the data that was read without holding any: writeNds only asks whether the request
// has some.
class Liste : public iface::INutzdaten {
public:
    void dump() const override {}
};

// Common ground of the services. Each one owns the host context it is made with and deletes it
// when it goes, so one context must not be given to two services.
template <class I>
class Base : public I {
public:
    explicit Base(iface::HostContext* context) : context_(context) {}
    ~Base() override { delete context_; }
    iface::HostContext* getServiceContext() override { return context_; }
    iface::HostContext* getHostContext() override { return context_; }

private:
    iface::HostContext* context_;
};

// A successful read leaves its dialect in dialekt_ and writeNds writes it out again, so that the
// result shows which of the two readers ran.
class DataProcessing : public Base<iface::IKavronDataProcessingService> {
public:
    using Base::Base;

    uint32_t readEds(iface::ProcessingRequest* r) override { return read(r, "EDS"); }
    uint32_t readNds(iface::ProcessingRequest* r) override { return read(r, "NDS"); }

    uint32_t writeNds(iface::ProcessingRequest* r) override
    {
        // After a read of NO-BLOCK the request was given no data, which is how this refusal can be
        // reached.
        if (r->getNutzdaten() == nullptr) {
            return 610001001u;
        }
        r->setResultXml("<Nds dialekt=\"" + dialekt_ + "\"/>\n");
        return 0;
    }

    // Adds two errors, one error finding, one hint and a few fixed numbers to the result before
    // the code is answered, so these are there even when the first line asks for a failure.
    uint32_t process(iface::ProcessingRequest* r, iface::HostServices* services,
                     iface::ProcessingResult* result) override
    {
        const std::string& xml = r->getXml();
        auto* env = r->getEnvironment();
        log(1, "fixture trace");
        log(4, "fixture error");
        result->addNutzdatenFehler("T1", 10421);
        result->addNutzdatenFehler("T1", 10432);
        auto e = result->createEintrag();
        e->setNutzdatenTicket("T1");
        e->setFeldkennung("6000027");
        e->setIndex("7");
        e->setLfdNr("3");
        e->setZeilennummer("12");
        e->setKontext({{"Zeile", "3"}});
        // A line "USB:..." of the input gives it that partner number.
        const std::size_t eigeneUsb = xml.find("\nUSB:");
        // With "\nUSB:14\n" found at 20, the value begins at 25, after the newline and four
        // characters, and the next newline is at 27: 27 - 20 - 5 gives the two characters of "14".
        // On a last line without a newline the length becomes huge and substr takes the rest. The
        // newline in the search keeps the first line, which holds the code, from matching.
        e->setUsb(eigeneUsb == std::string::npos
                      ? std::string("2")
                      : xml.substr(eigeneUsb + 5, xml.find('\n', eigeneUsb + 5) - eigeneUsb - 5));
        e->setKategorie("/Regeln/Euer");
        e->setFehlerschluessel("600660");
        // A line "TEXT:..." of the input gives the first finding that text.
        const std::size_t eigenerText = xml.find("\nTEXT:");
        // The default text holds quotes, a tab and the byte 0xff, which cannot occur in UTF-8, so
        // whatever writes the finding out has to cope with all three.
        e->setText(eigenerText == std::string::npos
                       ? std::string("Das \"Feld\" enthält\tZeichen \xff")
                       : xml.substr(eigenerText + 6, xml.find('\n', eigenerText + 6) - eigenerText - 6));
        result->addFehlerEintrag(*e);
        // A second entry, so that the hint does not carry the index, line and partner number set
        // for the error.
        e = result->createEintrag();
        e->setNutzdatenTicket("T1");
        e->setFeldkennung("name");
        e->setKategorie("formalePruefung");
        e->setFehlerschluessel("hinweis");
        // The environment as the plug-in saw it, so that a test can read
        // back what the options set.
        e->setText(std::string("hinweis=") + (env->isHinweisPruefung() ? "1" : "0") +
                   " uebermittlung=" + (env->isUebermittlung() ? "1" : "0") + " erste-seite=" +
                   (env->isTeilpruefungErsteSeite() ? "1" : "0") + " testfall=" + (env->isTestfall() ? "1" : "0") +
                   " authentifiziert=" + (env->getTransmission()->isAuthenticated() ? "1" : "0") +
                   " kennung=" + env->getTransmission()->getKennung() +
                   " finanzamt9198=" + (services->isFinanzamtBekannt(9198) ? "1" : "0"));
        result->addHinweisEintrag(*e);
        result->setTeleNummer("A1B", "T1");
        result->setOrdnungsbegriff("9198MLLR19A1B", "T1");
        env->getDescriptor()->setEmpfaenger("SU");
        env->getDescriptor()->setEmpfaengerId("L");
        return antwort(xml);
    }

    uint32_t print(iface::ProcessingRequest*, iface::HostServices*, iface::PrintEngine*) override { return 610001001u; }

private:
    uint32_t read(iface::ProcessingRequest* r, const char* dialekt)
    {
        const std::string& xml = r->getXml();
        // Asked before anything is set: a refused input leaves dialekt_ and the request's data as
        // they were.
        if (xml.find("READ-FAIL") != std::string::npos) {
            log(4, "Zeile 1, Spalte 1: fixture kann nicht lesen");
            return 610301006u;
        }
        dialekt_ = dialekt;
        // Progress is optional: reading goes on where the factory or the reporter is null. The
        // reporter belongs to this block and is deleted before the data is set.
        if (const auto progress = iface::getFactory<iface::kServiceProgress>()) {
            std::unique_ptr<iface::ProgressReporter> reporter(progress(getHostContext()));
            if (reporter) {
                reporter->report(iface::kProgressLesen, 0, 1);
                reporter->report(iface::kProgressLesen, 1, 1);
            }
        }
        if (xml.find("NO-BLOCK") == std::string::npos) {
            r->setNutzdaten(std::make_unique<Liste>());
        }
        if (xml.find("BAD-RANGE") != std::string::npos) {
            // A block of one byte that begins where the text ends: for a text of 3 bytes it covers
            // byte 3, while the last one is byte 2. The read itself still answers 0.
            r->setNutzdatenblock(xml.data() + xml.size(), 1);
        } else {
            r->setNutzdatenblock(xml.data(), xml.size());
        }
        return 0;
    }

    // "EDS" or "NDS" from the last read that succeeded; empty before the first.
    std::string dialekt_;
};

class ProcessingInfo : public Base<iface::IProcessingInfoService> {
public:
    using Base::Base;
    // One key is known; for the others value is left as it was and the answer is false.
    bool getInfo(const std::string& key, std::string& value) override
    {
        if (key == "verfahren") {
            value = "Fixture";
            return true;
        }
        return false;
    }
    // Accepts and forgets: getInfo answers the same before and after.
    void setInfo(const std::string&, const std::string&) override {}
};

const std::string kSchema = "<?xml version=\"1.0\"?>\n<schema name=\"fixture\"/>\n";

class SchemaResolver : public Base<iface::ISchemaResolverService> {
public:
    explicit SchemaResolver(iface::HostContext* context) : Base(context)
    {
        // compress needs room for the worst case, which compressBound gives, and sets size to the
        // bytes it wrote. The second resize cuts the buffer to them, so that its size can be
        // handed out as the compressed size.
        uLongf size = compressBound(kSchema.size());
        gepackt_.resize(size);
        compress(gepackt_.data(), &size, reinterpret_cast<const Bytef*>(kSchema.data()), kSchema.size());
        gepackt_.resize(size);
    }
    bool getSchemaName(std::string& name) override
    {
        name = "fixture.xsd";
        return true;
    }
    bool getSecondSchemaName(std::string&) override { return false; }
    // daten points into the service's own buffer, so the bytes last only as long as the service
    // does. For an unknown name plainSize is 0, and daten and compressedSize stay untouched.
    bool resolveSchema(std::string name, const unsigned char*& daten, uint64_t& plainSize,
                       uint64_t& compressedSize) override
    {
        plainSize = 0;
        if (name == "fixture.xsd") {
            daten = gepackt_.data();
            plainSize = kSchema.size();
            compressedSize = gepackt_.size();
            return true;
        }
        if (name == "kaputt.xsd") {
            daten = gepackt_.data();
            // The same bytes with sizes that do not fit them: five more than unpacking yields, and
            // the last three packed bytes cut off. These are part of the checksum that ends a zlib
            // stream, so unpacking cannot come to its end.
            plainSize = kSchema.size() + 5;
            compressedSize = gepackt_.size() - 3;
            return true;
        }
        return false;
    }
    std::string getSchemaVersion() override { return "000001"; }
    std::string getSchemaExtra() override { return ""; }

private:
    std::vector<unsigned char> gepackt_;
};

class SelectList : public Base<iface::ISelectListService> {
public:
    using Base::Base;
    // An empty field name gets the same list as "A"; for other names out is left alone.
    uint32_t getSelectList(const std::string& feld, std::string& out) override
    {
        if (feld == "A" || feld.empty()) {
            out = "<TavikGetAuswahlListen><Feldkennung>A</Feldkennung></TavikGetAuswahlListen>\n";
            return 0;
        }
        return 610001008u;
    }
};

} // namespace

// Each service is registered with the name of the exported function that makes it, so the strings
// must stay equal to the function names below.
FIXTURE_EXPORT bool tavik_plugin2_initialize(iface::PluginRegistry& registry)
{
    registry.setVersions("1, 2, 3, 4", "5, 6, 7, 8", "1.2.3.4");
    iface::PropertyMap properties{{"Datenart", "99"}};
    registry.registerService(1, "fixture_selectlist", "FIXTURE", properties);
    registry.registerService(4, "fixture_processinginfo", "FIXTURE", properties);
    registry.registerService(7, "fixture_schema", "FIXTURE", properties);
    // Added after the other three calls, so that only this last registration is passed it; moved
    // further up, it would go to the others too.
    properties["Extra"] = "nur Typ 2";
    registry.registerService(2, "fixture_dataprocessing", "FIXTURE", properties);
    return true;
}

FIXTURE_EXPORT void tavik_plugin_get_types(std::vector<int>& types) { types.push_back(2); }

// The new service takes over the context, and the caller gets the service as a plain pointer to
// delete.
FIXTURE_EXPORT iface::IKavronDataProcessingService* fixture_dataprocessing(iface::HostContext* c)
{
    return new DataProcessing(c);
}

FIXTURE_EXPORT iface::IProcessingInfoService* fixture_processinginfo(iface::HostContext* c)
{
    return new ProcessingInfo(c);
}

FIXTURE_EXPORT iface::ISchemaResolverService* fixture_schema(iface::HostContext* c) { return new SchemaResolver(c); }

FIXTURE_EXPORT iface::ISelectListService* fixture_selectlist(iface::HostContext* c) { return new SelectList(c); }
