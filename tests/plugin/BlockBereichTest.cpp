// The range of the data block that the plug-in's reader hands the host
// (setNutzdatenblock), read through the plug-in's exports as a host reads
// a declaration: the bytes of the input from behind the start tag before
// the "Nutzdatenblock" to the end of its end tag, whatever blanks its XML
// declaration holds, in every encoding the reader takes, in both dialects.
// (Where only the declaration names the encoding, the parser takes the
// name only after a blank that is a space; with another one it reads such
// a document as UTF-8 and refuses it, so those stand here with a space.)
#include "tests/host/Umkodierung.h"
#include "tests/plugin/PluginLader.h"

#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/PluginRegistry.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/StandInContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace iface = tavik::plugin2::iface;

using InitializeFunc = bool (*)(iface::PluginRegistry&);
using ServiceFunc = iface::IKavronDataProcessingService* (*)(iface::HostContext*);

std::string beispiel(const std::string& name)
{
    std::ifstream in(std::string(TAVIK_SOURCE_DIR "/examples/") + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BlockBereich, IsTheDataBlockWhateverBlanksTheXmlDeclarationHolds)
{
    PluginLader plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    tavik::host::Registry registry;
    ASSERT_TRUE(plugin.symbol<InitializeFunc>("tavik_plugin2_initialize")(registry));
    const auto neuerDienst = plugin.symbol<ServiceFunc>("tavik_plugin_get_dataprocessing_service_euer");
    ASSERT_NE(neuerDienst, nullptr);
    std::unique_ptr<iface::IKavronDataProcessingService> dienst(neuerDienst(new tavik::host::StandInContext("b")));
    ASSERT_NE(dienst, nullptr);

    const struct {
        const char* name;
        const char* deklariert;
        const char* umsetzer; // iconv's name; none for UTF-8
        std::string marke;
        bool jedesLeerzeichen = true;
    } kodierungen[] = {
        {"UTF-8", "UTF-8", nullptr, ""},
        {"UTF-8 behind its mark", "UTF-8", nullptr, "\xEF\xBB\xBF"},
        {"UTF-16LE behind its mark", "UTF-16", "UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE behind its mark", "UTF-16", "UTF-16BE", "\xFE\xFF"},
        {"UCS-4LE behind its mark", "UCS-4", "UCS-4LE", std::string("\xFF\xFE\0\0", 4)},
        {"Latin-1", "ISO-8859-1", "ISO-8859-1", "", false},
        {"UTF-16LE without a mark", "UTF-16", "UTF-16LE", "", false},
        {"EBCDIC", "IBM037", "IBM037", "", false},
    };
    for (const bool nds : {false, true}) {
        const std::string sample = beispiel(nds ? "euer2019-einzel-nds.xml" : "euer2019-einzel-eds.xml");
        const std::string alt = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        ASSERT_EQ(sample.rfind(alt, 0), 0u);
        for (const auto& k : kodierungen) {
            for (const char* leer : {" ", "\t", "\r", "\n", "\r\n", "\n\n", "\r\r", "\n\r", " \r\n\t"}) {
                if (!k.jedesLeerzeichen && leer[0] != ' ') continue;
                std::string lesbar;
                for (const char* c = leer; *c != 0; ++c) {
                    lesbar += *c == '\n' ? "LF " : *c == '\r' ? "CR " : *c == '\t' ? "TAB " : "SP ";
                }
                SCOPED_TRACE(std::string(nds ? "NDS, " : "EDS, ") + k.name + ", " + lesbar);
                const std::string utf8 = "<?xml" + std::string(leer) + "version=\"1.0\" encoding=\"" + k.deklariert +
                                         "\"?>" + sample.substr(alt.size());
                const auto inKodierung = [&](const std::string& text) {
                    return k.umsetzer != nullptr ? tavik::testing::umkodiert(text, k.umsetzer) : text;
                };
                const std::size_t von = utf8.find("<DatenTeil>") + std::string("<DatenTeil>").size();
                const std::size_t bis = utf8.find("</Nutzdatenblock>") + std::string("</Nutzdatenblock>").size();
                const std::string xml = k.marke + inKodierung(utf8);

                tavik::host::Request anfrage(xml);
                const tavik::host::RequestScope rahmen(anfrage);
                ASSERT_EQ(nds ? dienst->readNds(&anfrage) : dienst->readEds(&anfrage), 0u);
                const auto bereich = anfrage.getNutzdatenblock();
                ASSERT_TRUE(bereich.has_value());
                EXPECT_EQ(static_cast<std::size_t>(bereich->data() - anfrage.getXml().data()),
                          k.marke.size() + inKodierung(utf8.substr(0, von)).size());
                EXPECT_EQ(std::string(*bereich), inKodierung(utf8.substr(von, bis - von)));
            }
        }
    }
}

} // namespace
