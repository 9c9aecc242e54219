// The form's print template: generated from its frame and the field
// catalogue, and holding what the print classes rely on.
#include "comp/tavikzop2/print/PrintUtils.h"
#include "form/EUERDruck.h"
#include "form/EmbeddedDruckvorlage.h"
#include "host/lib/StandInContext.h"
#include "host/print/Components.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

namespace {

// Gets the template through the call the print itself uses. A template named in the settings would
// take precedence over the embedded one, so these tests need that setting to be empty; the print
// run's tests remove it again in a destructor.
std::string vorlage()
{
    std::string text;
    tavik::host::StandInContext context;
    tavik::zop2::PrintUtils::getPageDescription(&context, tavik::euer::kDruckvorlageDaten[0],
                                                tavik::euer::kDruckvorlageGepackt[0],
                                                tavik::euer::kDruckvorlageEntpackt[0], text);
    return text;
}

bool enthaelt(const std::string& text, const std::string& teil) { return text.find(teil) != std::string::npos; }

} // namespace

TEST(Druckvorlage, IsTheGeneratorsOutput)
{
    // TAVIK_SOURCE_DIR has to be a string literal, since it is joined to its neighbours at compile
    // time. The single quotes keep a source path with spaces one word for the shell.
    const std::string befehl = "python3 '" TAVIK_SOURCE_DIR "/tools/gen_print_template.py' --check";
    EXPECT_EQ(std::system(befehl.c_str()), 0) << "run tools/gen_print_template.py and commit its output";
}

TEST(Druckvorlage, HoldsWhatThePrintClassesRelyOn)
{
    const std::string v = vorlage();
    EXPECT_NE(v.find("<tavikprint"), std::string::npos);
    // The literals join into one string, so the check covers the whole attribute: a variable
    // added, dropped or moved in the list fails it.
    EXPECT_TRUE(enthaelt(v, "klassenname=\"EUERVorbereitung\" exportvariablen=\"export.meta.programmversion,"
                            "steuernummer_oder_ordnungsbegriff_seite1,steuernummer_oder_ordnungsbegriff_seite1_sb,"
                            "steuernummer_oder_ordnungsbegriff_seite2ff,export.steuernamen,export.meta.telenummer,"
                            "export.meta.copyright,export.meta.veranlagungszeitraum,export.meta.unterfallart,"
                            "export.meta.veranlagungszeitraum.kurzform,export.meta.vorgang,export.meta.finanzamtname,"
                            "export.block103031.beschreibung\""));
    EXPECT_TRUE(enthaelt(v, "varstringwert=\"PropertyPublisherAttendant,MainIteratorAttendant\""));
    // MainIteratorAttendant, listed in the check above, is a name within the template and not a
    // class. This entry ties it to the class the factory has to create.
    EXPECT_TRUE(enthaelt(v, "name=\"MainIteratorAttendant\" klassenname=\"ErklIteratorAttendant\""));
    EXPECT_TRUE(enthaelt(v, "varname=\"exportModus\" varstringwert=\"MAPPING\""));
    EXPECT_TRUE(enthaelt(v, "varname=\"layout.pdf.zeilenabstand.erstesFeldImBlock\" varstringwert=\"2\""));
    EXPECT_TRUE(enthaelt(v, "<feld nr=\"6000019\" vordruckzeile=\"10\" jaWert=\"1\""));
    EXPECT_TRUE(enthaelt(v, "nr=\"6300005\""));
    // [^>]* cannot leave the tag, so jaWert has to belong to the same element as the number, while
    // other attributes may stand between them.
    EXPECT_TRUE(std::regex_search(v, std::regex("nr=\"6300005\"[^>]*jaWert=\"1\"")));
    // The legal form and whose business it is print their display texts,
    // the other coded fields their keys; yes and yes/no fields print the
    // filed value.
    for (const auto& [nr, anzeige] : {std::pair{"6000602", true}, std::pair{"6000604", true},
                                      std::pair{"6000603", false}, std::pair{"6000502", false}})
        EXPECT_EQ(std::regex_search(v, std::regex(std::string("nr=\"") + nr + "\"[^>]*oberflaechenwertDrucken=\"ja\"")),
                  anzeige)
            << nr;
    // What the template must leave unset.
    for (const char* nie :
         {"k_morla_markierung", "1030_lang", "1031_lang", "1030_unterschriftlinie\" varstringwert", "feldid.stpfl2",
          "k_true_drucktext", "k_false_drucktext", "k_true_kennzahltext", "k_false_kennzahltext"})
        EXPECT_FALSE(enthaelt(v, nie)) << nie;
}

TEST(Druckvorlage, EveryClassItNamesIsKnown)
{
    tavik::print2::ObjectFactory factory;
    tavik::euer::registriereDruckklassen(factory);
    EXPECT_EQ(factory.getClassNames().size(), 15u);
    // Names the template may use without our factory knowing them. A further one used in the
    // template has to be added here, or registered as a class.
    const std::set<std::string> engine = {"Bedingung_istWahr", "Bedingung_istGesetzt", "Bedingung_variablenWert",
                                          "Bedingung_arithmetisch", "FormatTemplateRendererIndexed"};
    const std::string v = vorlage();
    // The closing quote must follow directly after letters, digits and underscores. A value with
    // any other character, such as a comma-separated list, does not match and is not checked.
    const std::regex namen("(?:auswerten|klassenname)=\"([A-Za-z_0-9]+)\"");
    // The iterator keeps pointing into the text and at the regex, so both are named variables that
    // outlive the loop; temporaries would leave it dangling.
    for (auto it = std::sregex_iterator(v.begin(), v.end(), namen); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        EXPECT_TRUE(factory.hasClass(name) || engine.count(name) != 0) << name;
    }
}
