// The service objects handed to the host: their base, the processing
// information, the schema resolver and the selection lists.
#include "Entpacke.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/dienste/BaseResolverService.h"
#include "comp/tavikzop2/dienste/ProcessingInfoService.h"
#include "comp/tavikzop2/dienste/SelectListService.h"
#include "form/EmbeddedSchemas.h"
#include "host/lib/HostLogService.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

namespace {

// Counts its deletions.
class Context : public tavik::plugin2::iface::HostContext {
public:
    // The counter is held by reference and written in the destructor, so it must outlive the
    // object.
    explicit Context(int& geloescht) : geloescht_(geloescht) {}
    ~Context() override { ++geloescht_; }

private:
    int& geloescht_;
};

using tavik::testing::entpacke;

// The caller owns the returned object and has to delete it; the test below hands it to a
// unique_ptr at once.
BaseResolverService* aufloeser()
{
    auto* service = new BaseResolverService(nullptr, nullptr, 0, "kavron11_eds_000002_extern.xsd", nullptr, "000002");
    registerEmbeddedSchemas(*service, tavik::euer::kSchemaDaten, tavik::euer::kSchemaNamen, tavik::euer::kSchemaGepackt,
                            tavik::euer::kSchemaEntpackt);
    return service;
}

} // namespace

TEST(BasePluginService, DeletesItsContextExactlyOnce)
{
    int geloescht = 0;
    {
        // The service takes over the context made here. The inner block ends the service's life,
        // so the count can be read afterwards: 0 while it lives, 1 once it is gone, where 2 would
        // mean a double deletion.
        ProcessingInfoService service(new Context(geloescht));
        EXPECT_EQ(geloescht, 0);
        EXPECT_EQ(service.getHostContext(), service.getServiceContext());
    }
    EXPECT_EQ(geloescht, 1);
    ProcessingInfoService ohne(nullptr); // destroyed without any call on a context
}

TEST(ProcessingInfoService, FirstValueOfAKeyStays)
{
    ProcessingInfoService service(nullptr);
    fillProcessingInfoService(
        service, makeProcessingInformation({{"verfahren", "KavronErklaerung"}, {"allowPrinting", "true"}}));
    std::string wert = "unberuehrt";
    EXPECT_TRUE(service.getInfo("verfahren", wert));
    EXPECT_EQ(wert, "KavronErklaerung");
    // The key already holds "true" from the filling above, so this later value is dropped.
    service.setInfo("allowPrinting", "false");
    EXPECT_TRUE(service.getInfo("allowPrinting", wert));
    EXPECT_EQ(wert, "true");
    // The marker is put back so that the failed lookup can be seen to leave the caller's string
    // alone.
    wert = "unberuehrt";
    EXPECT_FALSE(service.getInfo("allowMultipleData", wert));
    EXPECT_EQ(wert, "unberuehrt");
    // This key is not among the two pairs passed in, yet it is found as "false": it gets a default
    // on the way, while allowMultipleData gets none.
    EXPECT_TRUE(service.getInfo("isBetaVersion", wert));
    EXPECT_EQ(wert, "false");
}

TEST(BaseResolverService, HandsOutThePackedSchemasByExactName)
{
    std::unique_ptr<BaseResolverService> service(aufloeser());
    std::string name;
    EXPECT_TRUE(service->getSchemaName(name));
    EXPECT_EQ(name, "kavron11_eds_000002_extern.xsd");
    // The helper passes a null pointer for the second name, which is reported as no name.
    EXPECT_FALSE(service->getSecondSchemaName(name));
    EXPECT_EQ(service->getSchemaVersion(), "000002");
    EXPECT_EQ(service->getSchemaExtra(), "");

    for (const char* schema : {"kavron11_eds_000002_extern.xsd", "eds_000002_11.xsd"}) {
        const unsigned char* daten = nullptr;
        uint64_t entpackt = 0, gepackt = 0;
        // The sizes come back unpacked first and packed second, whereas entpacke takes the packed
        // one first. Both are uint64_t, so swapping them would still compile.
        ASSERT_TRUE(service->resolveSchema(schema, daten, entpackt, gepackt)) << schema;
        const std::string text = entpacke(daten, gepackt, entpackt);
        EXPECT_EQ(text.size(), entpackt) << schema;
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << schema;
        EXPECT_NE(text.find("targetNamespace=\"http://www.kavron.example/kavronxml/schema/v11\""), std::string::npos);
    }

    const unsigned char* daten = nullptr;
    // The 7s are markers for the failing call. The name differs from a registered one only in
    // upper case, and the failure sets the unpacked size to 0 but leaves the packed size at 7, so
    // a caller must go by the return value.
    uint64_t entpackt = 7, gepackt = 7;
    EXPECT_FALSE(service->resolveSchema("EDS_000002_11.XSD", daten, entpackt, gepackt));
    EXPECT_EQ(entpackt, 0u);
    EXPECT_EQ(gepackt, 7u);
    EXPECT_EQ(daten, nullptr);

    BaseResolverService ohneNamen(nullptr, nullptr, 0);
    EXPECT_FALSE(ohneNamen.getSchemaName(name));
    // "NN" is what a service built without a version answers.
    EXPECT_EQ(ohneNamen.getSchemaVersion(), "NN");
}

namespace {

// A small field tree for the list tests. B with field 200 is added before A with field 100, so a
// listing in order of insertion would put 200 first and fail the order test. Field 100 sits two
// levels deep, below /A/U, and field 300 has a type without a list.
struct AuswahlMeta {
    testmeta::MetaDatenartVZApp meta;
    AuswahlMeta()
    {
        auto& b = meta.container("B", "/B");
        auto& a = meta.container("A", "/A");
        auto& unter = meta.container("U", "/A/U", &a);
        meta.feld("200", "/B/Zweihundert", &b)
            .set("Feldtyp", std::string("NichtAbgeschlosseneEnumeration"))
            .set("EnumerationWerte", std::vector<std::string>{"Z"});
        // The empty string in the middle is deliberate input: it has to appear in the XML as an
        // empty element between A and B, not be skipped.
        meta.feld("100", "/A/U/Hundert", &unter)
            .set("Feldtyp", std::string("NichtAbgeschlosseneEnumeration"))
            .set("EnumerationWerte", std::vector<std::string>{"A", "", "B"});
        meta.feld("300", "/A/Dreihundert", &a).set("Feldtyp", std::string("Zahl"));
    }
};

} // namespace

TEST(SelectListService, OneFieldUnderTheKeyAsAsked)
{
    AuswahlMeta m;
    SelectListService service(&m.meta, nullptr);
    std::string xml;
    // The recording starts after the service is built, so the first line it holds can be the entry
    // line of getSelectList.
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(service.getSelectList("100", xml), code::kOk);
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    EXPECT_NE(xml.find("TavikGetAuswahlListen xmlns=\"http://www.tavik.example/TavikXML/1.0/TavikGetAuswahlListen\""),
              std::string::npos);
    EXPECT_NE(xml.find("<Feldkennung>100</Feldkennung>"), std::string::npos);
    EXPECT_NE(xml.find("<ListenElement>A</ListenElement>"), std::string::npos);
    EXPECT_NE(xml.find("<ListenElement/>"), std::string::npos);
    EXPECT_EQ(xml.find("<Feldkennung>200</Feldkennung>"), std::string::npos);
    const auto lines = log.zeilen();
    // front() and back() on an empty list are undefined, so this has to stop the test and not
    // merely note a failure.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(),
              (std::pair<int, std::string>{2, "{{ Einstieg >>tavik::zop2::SelectListService::getSelectList<<"}));
    EXPECT_EQ(lines.back(),
              (std::pair<int, std::string>{2, "}} Ausstieg >>tavik::zop2::SelectListService::getSelectList<<"}));
}

TEST(SelectListService, FieldsWithoutListsAndUnknownFields)
{
    AuswahlMeta m;
    SelectListService service(&m.meta, nullptr);
    std::string xml;
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(service.getSelectList("300", xml), code::kKeineAuswahllisten);
    EXPECT_EQ(xml, "");
    EXPECT_TRUE(log.enthaelt("Keine Auswahllisten-Daten fuer die angegebene Datenart-Version vorhanden."));
    // The unknown field 999 gives the same code as the known field 300 without a list; only the
    // log line tells the two apart.
    EXPECT_EQ(service.getSelectList("999", xml), code::kKeineAuswahllisten);
    EXPECT_TRUE(log.enthaelt("Keine Informationen zu Feld 999 gefunden."));

    SelectListService ohneMeta(nullptr, nullptr);
    // Without meta data even the request for all fields ends in a code and not in a crash.
    EXPECT_EQ(ohneMeta.getSelectList("", xml), code::kKeineAuswahllisten);
}

TEST(SelectListService, FullListingIsOrderedByKey)
{
    AuswahlMeta m;
    SelectListService service(&m.meta, nullptr);
    std::string xml;
    // An empty key asks for all fields.
    EXPECT_EQ(service.getSelectList("", xml), code::kOk);
    const auto hundert = xml.find("<Feldkennung>100</Feldkennung>");
    const auto zweihundert = xml.find("<Feldkennung>200</Feldkennung>");
    // Both finds must be checked before the comparison: npos is the largest value, so a missing
    // 200 would otherwise pass as coming after 100.
    ASSERT_NE(hundert, std::string::npos);
    ASSERT_NE(zweihundert, std::string::npos);
    EXPECT_LT(hundert, zweihundert);
    // A field without a list is simply left out here, and the result stays kOk; asked for by
    // itself it gives kKeineAuswahllisten.
    EXPECT_EQ(xml.find("<Feldkennung>300</Feldkennung>"), std::string::npos);
}

TEST(SelectListService, FieldWithoutKeyEndsTheListingButKeepsWhatCameBefore)
{
    AuswahlMeta m;
    auto& c = m.meta.container("C", "/C");
    // The emptied Name leaves this field without a key, although it is created as 400.
    m.meta.feld("400", "/C/Ohne", &c).set("Name", std::string());
    SelectListService service(&m.meta, nullptr);
    std::string xml;
    // An error code does not mean an empty text here: the entry for 100, reached before the faulty
    // field, is already in xml.
    EXPECT_EQ(service.getSelectList("", xml), code::kKeineDaten);
    EXPECT_NE(xml.find("<Feldkennung>100</Feldkennung>"), std::string::npos);
}
