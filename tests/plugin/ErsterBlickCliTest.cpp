// tavik-host's first look at a declaration over the real plug-in: the
// dialect it refuses a run for is the one whose handler reads the data
// block, and a TransferHeader value whose text it cannot tell is refused.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using tavik::testing::Ausgabe;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";

const auto q = tavik::testing::inAnfuehrung;

class ErsterBlickCli : public tavik::testing::CliMitOrdner {
protected:
    ErsterBlickCli() : CliMitOrdner("erster-blick-cli") {}

    // The sample with each text replaced once.
    static std::string geaendert(const char* beispiel, const std::vector<std::pair<std::string, std::string>>& ersetzt)
    {
        std::string xml = tavik::testing::lies(kBeispiele + beispiel);
        for (const auto& [alt, neu] : ersetzt) {
            const auto stelle = xml.find(alt);
            EXPECT_NE(stelle, std::string::npos) << alt;
            if (stelle != std::string::npos) xml.replace(stelle, alt.size(), neu);
        }
        return xml;
    }
};

// What a check answers up to its TeleNummer, which each run draws anew.
std::string bisZurTeleNummer(const std::string& json) { return json.substr(0, json.find(",\"teleNummer\"")); }

// Only the data block decides, as the handler of each dialect reads it:
// elements of the envelope, or of the block where neither handler takes
// fields, decide nothing, and of a block holding elements of both dialects
// the one whose handler takes the first field decides. Read in that dialect
// the declaration gives the findings of the unchanged sample (no field is
// lost); asked for in the other, the run is refused with the option named,
// unless both handlers read the fields.
TEST_F(ErsterBlickCli, TheDialectIsTheOneWhoseHandlerReadsTheDataBlock)
{
    const std::string mitNds = " is an NDS declaration: read it with --nds";
    const std::string ohneNds = " is an EDS declaration: read it without --nds";
    const std::string ganz; // read whole
    const char* eds = "euer2019-einzel-eds.xml";
    const char* nds = "euer2019-einzel-nds.xml";
    struct Fall {
        const char* name;
        const char* beispiel;
        std::vector<std::pair<std::string, std::string>> ersetzt;
        // The refusal of the run without --nds and of that with it; empty
        // where the run reads the declaration whole.
        std::string alsEds;
        std::string alsNds;
    };
    const std::vector<Fall> faelle = {
        {"an Usb of another namespace before the NutzdatenHeader",
         nds,
         {{"<NutzdatenHeader", "<x:Usb xmlns:x=\"urn:other\"/><NutzdatenHeader"}},
         mitNds,
         ganz},
        {"a Vordruck in a Zusatz of the TransferHeader",
         eds,
         {{"</TransferHeader>", "<Zusatz><Vordruck/></Zusatz></TransferHeader>"}},
         ganz,
         ohneNds},
        {"an Usb in the TransferHeader", nds, {{"</TransferHeader>", "<Usb/></TransferHeader>"}}, mitNds, ganz},
        {"a stray Vordruck before the first Feld", eds, {{"<Feld ", "<Vordruck name=\"x\"/><Feld "}}, ganz, ohneNds},
        {"an empty Usb before the first Vordruck", nds, {{"<Vordruck ", "<Usb nr=\"1\"/><Vordruck "}}, mitNds, ganz},
        {"a Vordruck with a field in the Vorsatz",
         eds,
         {{"</Vorsatz>", "<Vordruck lfdNr=\"1\"><Feld nr=\"6000016\" index=\"1\" wert=\"x\"/></Vordruck></Vorsatz>"}},
         ganz,
         ohneNds},
        // The NDS handler takes a field's running number from its Vordruck.
        {"the fields in a Vordruck without lfdNr",
         eds,
         {{"<Feld ", "<Vordruck name=\"EUER\"><Feld "},
          {"</Jahressteuererklaerung>", "</Vordruck></Jahressteuererklaerung>"}},
         ganz,
         ohneNds},
        {"the fields in a Vordruck that both handlers read",
         eds,
         {{"<Feld ", "<Vordruck lfdNr=\"1\" name=\"EUER\"><Feld "},
          {"</Jahressteuererklaerung>", "</Vordruck></Jahressteuererklaerung>"}},
         ganz,
         ganz},
    };
    const std::string referenz =
        bisZurTeleNummer(tavik::testing::tavikHost("--json check " + q(kBeispiele + eds)).text);
    ASSERT_NE(referenz.find("\"findings\":[{"), std::string::npos) << referenz;
    // The samples give the same findings.
    ASSERT_EQ(bisZurTeleNummer(tavik::testing::tavikHost("--json check --nds " + q(kBeispiele + nds)).text), referenz);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string d = datei("d.xml", geaendert(fall.beispiel, fall.ersetzt));
        for (const bool alsNds : {false, true}) {
            const std::string& abgewiesen = alsNds ? fall.alsNds : fall.alsEds;
            const Ausgabe a = tavik::testing::tavikHost("--json check " + q(d) + (alsNds ? " --nds" : ""));
            // What the run did, in short.
            const std::string gesehen =
                a.status == 1 && bisZurTeleNummer(a.text) == referenz ? ganz
                : a.status == 2 && a.text.starts_with("{\"exitCode\":2,\"code\":null,\"reason\":\"" + d)
                    ? a.text.substr(a.text.find(d) + d.size(), a.text.size() - a.text.find(d) - d.size() - 3)
                    : "status " + std::to_string(a.status) + ": " + a.text.substr(0, 300);
            EXPECT_EQ(gesehen, abgewiesen) << (alsNds ? "--nds" : "without --nds");
        }
    }
}

// Markup inside the test marker or the producer leaves open which text
// counts, as a second one does: check and print refuse the declaration,
// exit status 2, named behind the inner start tag, and print nothing; a
// comment inside is no such markup.
TEST_F(ErsterBlickCli, MarkupInsideTheTestMarkerOrTheProducerIsRefusedWithItsPlace)
{
    const std::string merker = "<Testmerker>700000004</Testmerker>";
    const std::string hersteller = "<HerstellerID>74931</HerstellerID>";
    struct Fall {
        const char* name;
        std::pair<std::string, std::string> ersetzt;
        // The value refused and the start tag its place follows; none for a
        // declaration read as a test case.
        const char* wert;
        const char* tag;
    };
    const std::vector<Fall> faelle = {
        {"the marker in an element", {merker, "<Testmerker><x>700000004</x></Testmerker>"}, "Testmerker", "<x>"},
        {"an empty element of another namespace behind the marker",
         {merker, "<Testmerker>700000004<k:x xmlns:k=\"urn:k\"/></Testmerker>"},
         "Testmerker",
         "<k:x xmlns:k=\"urn:k\"/>"},
        {"the producer in an element of its own name",
         {hersteller, "<HerstellerID>\n<HerstellerID>74931</HerstellerID></HerstellerID>"},
         "HerstellerID",
         "\n<HerstellerID>"},
        {"part of the producer in an element",
         {hersteller, "<HerstellerID>7<b>49</b>31</HerstellerID>"},
         "HerstellerID",
         "<b>"},
        {"a comment inside the marker", {merker, "<Testmerker>7000<!-- <x> -->00004</Testmerker>"}, nullptr, nullptr},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string xml = geaendert("euer2019-einzel-eds.xml", {fall.ersetzt});
        const std::string d = datei("d.xml", xml);
        const std::string pdf = pfad("d.pdf");
        const Ausgabe gedruckt = tavik::testing::tavikHost("--json print " + q(d) + " --preview -o " + q(pdf));
        if (fall.wert == nullptr) {
            EXPECT_EQ(gedruckt.status, 0) << gedruckt.text;
            EXPECT_NE(gedruckt.text.find("\"export.steuerfall.istTestfall\":\"ja\""), std::string::npos)
                << gedruckt.text;
            continue;
        }
        const std::string tag = fall.tag;
        const std::size_t hinter = xml.find(tag, xml.find(fall.ersetzt.first.substr(0, 5))) + tag.size();
        const std::size_t zeilenanfang = xml.rfind('\n', hinter - 1) + 1;
        const std::string zeile = std::to_string(std::count(xml.begin(), xml.begin() + hinter, '\n') + 1);
        const std::string spalte = std::to_string(hinter - zeilenanfang + 1);
        const std::string grund = "the " + std::string(fall.wert) +
                                  " of the TransferHeader holds an element: which text counts cannot be told (line " +
                                  zeile + ", column " + spalte + ")";
        // The reason names the file, as standard error does.
        const std::string json = "{\"exitCode\":2,\"code\":null,\"reason\":\"" + d + ": " + grund + "\",\"line\":\"" +
                                 zeile + "\",\"column\":\"" + spalte + "\"}\n";
        const Ausgabe geprueft = tavik::testing::tavikHost("--json check " + q(d));
        EXPECT_EQ(geprueft.status, 2);
        EXPECT_EQ(geprueft.text, json);
        EXPECT_EQ(gedruckt.status, 2);
        EXPECT_EQ(gedruckt.text, json);
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

} // namespace
