#include "FormatTestHilfen.h"

#include "rules/format/FormatDefinitionJa.h"
#include "rules/format/FormatDefinitionZahl.h"

#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionJa.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/verifier/FormatDefinitionVordefiniert.h"

#include <gtest/gtest.h>

#include <memory>

using namespace formattest;

TEST(FormatKontext, ReportingThroughTheContext)
{
    const fake::Identifier id("/A/F");
    fake::Ergebnis sink;
    fake::Daten daten;
    std::string wert = "x1";
    FormatCheckContext context(std::move(wert), &id, &sink, false, nullptr, nullptr, nullptr, &daten);
    EXPECT_TRUE(wert.empty());
    EXPECT_EQ(context.getWert(), "x1");

    EXPECT_EQ(reportContextFormalError("k", "ohne Platzhalter", context), 1);
    EXPECT_EQ(reportContextFormalError("testIDNummer", "'$<fieldName>$' <fieldName>", context), 2);
    ASSERT_EQ(sink.befunde.size(), 2u);
    EXPECT_EQ(sink.befunde[0].text, "ohne Platzhalter");
    EXPECT_EQ(sink.befunde[1].text, "'$/[]/F[1]$' /[]/F[1]");
    EXPECT_EQ(sink.befunde[1].kategorie, "formalePruefung");

    EXPECT_EQ(fillFeldPlatzhalter("Das Feld '$Feld$' enthält '$Feld.Wert$'.", context),
              "Das Feld '$/[]/F[1]$' enthält 'x1'.");

    FormatCheckContext still(std::string("y"), &id, &sink, true, nullptr, nullptr, nullptr, &daten);
    EXPECT_EQ(reportContextFormalError("k", "t", still), 1);
    EXPECT_EQ(reportContextFormalError("testIDNummer", "t", still), 2);
    EXPECT_EQ(sink.befunde.size(), 2u);
}

// Without presentation settings or data a format still checks: the display
// form is the transfer form and the field is named by its identifier.
TEST(FormatKontext, WithoutSettingsOrData)
{
    const fake::Identifier id("/A/F");
    fake::Ergebnis sink;
    const fake::MetaDataValidierung meta(2019, '.');
    const FormatDefinitionZahl betrag({false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""});
    FormatCheckContext punkt(std::string("1.50"), &id, &sink, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(betrag.validate(punkt, &meta), 0);
    FormatCheckContext komma(std::string("1,50"), &id, &sink, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(betrag.validate(komma, &meta), 1);
    ASSERT_EQ(sink.befunde.size(), 1u);
    EXPECT_NE(sink.befunde[0].text.find("'$/A/F$'"), std::string::npos) << sink.befunde[0].text;

    const FormatDefinitionJaNein jaNein(JaNeinFormatDaten{"1", "2"});
    FormatCheckContext zwei(std::string("2"), &id, nullptr, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(jaNein.validate(zwei, nullptr), 0);
    FormatCheckContext drei(std::string("3"), &id, nullptr, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(jaNein.validate(drei, nullptr), 1);
}
