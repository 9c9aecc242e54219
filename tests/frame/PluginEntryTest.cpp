// The properties the plug-in registers with its services, built from the
// validator's data-kind properties, and the print template's information.

#include "form/PluginEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik::euer {
namespace {

TEST(PluginEntry, PropertiesTakeOnlyTextsAndKeepTheFirstValue)
{
    // Compared as a whole, so an additional property of the validator fails the test just as a
    // missing one does.
    const PluginEigenschaften gebaut = buildPluginProperties(*getValidator());
    EXPECT_EQ(gebaut, (PluginEigenschaften{{"Datenart", "77"},
                                           {"Label-Information", "5.0"},
                                           {"Veranlagungszeitraum", "2019"},
                                           {"ZOP Runtime-Version", "48_0"}}));

    // The second "Datenart" does not overwrite "77". An empty text, a number, a truth value and an
    // empty any each leave the map unchanged without an error.
    PluginEigenschaften eigenschaften;
    // Passed as std::string because a bare literal inside a boost::any would be held as a
    // character pointer.
    addPluginProperty(std::string("77"), "Datenart", eigenschaften);
    addPluginProperty(std::string("78"), "Datenart", eigenschaften);
    addPluginProperty(std::string(), "leer", eigenschaften);
    addPluginProperty(2019, "Zahl", eigenschaften);
    addPluginProperty(true, "Wahrheitswert", eigenschaften);
    addPluginProperty(boost::any(), "nichts", eigenschaften);
    EXPECT_EQ(eigenschaften, (PluginEigenschaften{{"Datenart", "77"}}));

    EXPECT_EQ(makeTemplateInfo(kDruckvorlageDatei, kDruckvorlageVersion), "2019_77.xml*5.0");
    // The separator stays even when both parts are empty.
    EXPECT_EQ(makeTemplateInfo("", ""), "*");
}

} // namespace
} // namespace tavik::euer
