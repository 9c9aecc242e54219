// The command line's first look at a declaration where the parser's
// pieces grow large: texts it streams pass at any length, items it holds
// whole end the look once they pass its bound, and so does a nesting
// deeper than any declaration's; what the look gave up on stays unknown.
#include "host/cli/ErsterBlick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tavik::host::cli::Dialekt;
using tavik::host::cli::ersterBlick;

std::string kavron(const std::string& vorKopf, const std::string& imKopf)
{
    return "<Kavron>" + vorKopf + "<TransferHeader>" + imKopf +
           "<Testmerker>700000004</Testmerker><HerstellerID>74931</HerstellerID></TransferHeader>"
           "<DatenTeil><Nutzdatenblock><Nutzdaten><Usb nr=\"1\"/></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>";
}

TEST(ErsterBlick, LargePiecesOfTheEnvelope)
{
    const std::string mib(1u << 20, 'x');
    struct Fall {
        const char* name;
        std::string xml;
        bool gelesen;
    };
    const std::vector<Fall> cases = {
        {"a 70 KB attribute value", kavron("", "<TransportSchluessel a=\"" + mib.substr(0, 70000) + "\"/>"), true},
        {"a 1 MiB comment", kavron("<!--" + mib + "-->", ""), true},
        {"a text of 8 MiB", kavron("", "<Info>" + mib + mib + mib + mib + mib + mib + mib + mib + "</Info>"), true},
        {"a text of 3 Mi characters in three bytes each",
         kavron(
             "", "<Info>" +
                     [] {
                         std::string t;
                         for (int i = 0; i < (3 << 20); ++i) t += "\xe2\x82\xac";
                         return t;
                     }() +
                     "</Info>"),
         true},
        {"a 3 MiB attribute value", kavron("", "<Info a=\"" + mib + mib + mib + "\"/>"), false},
        {"a 3 MiB comment", kavron("<!--" + mib + mib + mib + "-->", ""), false},
        {"a 3 MiB CDATA section", kavron("", "<Info><![CDATA[" + mib + mib + mib + "]]></Info>"), false},
        {"nesting 2000 deep",
         kavron(
             [] {
                 std::string t;
                 for (int i = 0; i < 2000; ++i) t += "<a>";
                 for (int i = 0; i < 2000; ++i) t += "</a>";
                 return t;
             }(),
             ""),
         false},
    };
    // A value longer than any real one is kept up to its first MiB.
    const auto lang =
        ersterBlick("<TransferHeader><Testmerker> 7" + mib + mib + mib + " </Testmerker></TransferHeader>");
    EXPECT_EQ(lang.transferHeader.testmerker, "7" + mib.substr(0, (1u << 20) - 4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blick = ersterBlick(c.xml);
        EXPECT_EQ(blick.dialekt, c.gelesen ? Dialekt::EDS : Dialekt::Unbekannt);
        EXPECT_EQ(blick.transferHeader.testmerker, c.gelesen ? "700000004" : "");
        EXPECT_EQ(blick.transferHeader.hersteller, c.gelesen ? "74931" : "");
    }
}

} // namespace
