// tavik-host under bounds on the address space that leave too little for
// the plug-in or its XML library to start: whatever runs out, the call
// ends as a shortage of memory ends it, never by the XML library's panic
// (a bare "Unknown reason" and exit status 255) or a crash.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using tavik::testing::kPlugin;
using tavik::testing::kProgram;

TEST(SpeicherStartCli, TooLittleMemoryToStartIsAShortageOfMemory)
{
    if (tavik::testing::kMitAdressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any bound would allow";
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "tavik-host or the plug-in is not built";
    }
    const std::string beispiel = "'" TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml'";
    // From a bound under which nothing loads up to the first under which
    // the check runs to its end, in steps small enough to meet each stage
    // of the start on its own.
    bool geladen = false;
    bool fertig = false;
    for (int grenze = 30000; grenze <= 400000 && !fertig; grenze += 250) {
        const auto a = tavik::testing::ausfuehren("ulimit -v " + std::to_string(grenze) + "; '" + kProgram +
                                                  "' --plugin '" + kPlugin + "' check " + beispiel + " 2>&1");
        SCOPED_TRACE("ulimit -v " + std::to_string(grenze) + ": " + a.text.substr(0, 300));
        EXPECT_NE(a.status, -1); // no signal
        EXPECT_NE(a.status, 255);
        EXPECT_EQ(a.text.find("Unknown reason"), std::string::npos);
        geladen = geladen || a.text.find("cannot load the plug-in") == std::string::npos;
        fertig = a.status == 1 && a.text.find("NutzdatenTicket EUER2019-E-0001") != std::string::npos;
    }
    EXPECT_TRUE(geladen);
    EXPECT_TRUE(fertig);
}

} // namespace
