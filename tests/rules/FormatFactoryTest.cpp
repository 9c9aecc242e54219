#include "FormatTestHilfen.h"

#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/meta/FormatDefinitionFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace formattest;

TEST(FormatFactory, BuildsEveryKind)
{
    const ZahlFormatDaten zahl = {false, true, false, -1, 0, 0, -1, 1, -1, 15, false, "", ""};
    const StringFormatDaten text = {-1, 99, -1, 99, "", "", false, false};
    const DatumFormatDaten datum = {"dd.MM.yyyy", false, 0};
    const DatumBereichFormatDaten bereich = {"dd.MM.yyyy", false, 0, "-", 0};
    const JaFormatDaten ja = {"1"};
    const JaNeinFormatDaten jaNein = {"1", "2"};
    const VordefiniertFormatDaten vordefiniert = {13, 13, "Steuernummer"};
    const char* const werte[] = {"1", nullptr};
    const EnumerationFormatDaten enumeration = {"", werte, nullptr, nullptr, nullptr, ""};
    const NichtAbgeschlosseneEnumerationFormatDaten offen = {10, werte};
    const void* records[] = {&zahl, &text, &datum, &bereich, &ja, &jaNein, &vordefiniert, &enumeration, &offen};
    const int32_t formatArt[] = {0, 1, 2, 3, 4, 5, 6, 1, 1};
    for (int32_t kind = 0; kind <= 8; ++kind) {
        std::unique_ptr<IFormatDefinition> f(createFormatDefinition(kind, records[kind], nullptr));
        ASSERT_NE(f, nullptr) << kind;
        EXPECT_EQ(f->getFormatArt(), formatArt[kind]) << kind;
        EXPECT_FALSE(f->getProperty("Feldtyp").empty()) << kind;
        EXPECT_EQ(f->getNullWert(nullptr, darstellung({})), kind == 0 ? "0" : "") << kind;
    }
    EXPECT_NE(dynamic_cast<FormatDefinitionString*>(
                  std::unique_ptr<IFormatDefinition>(createFormatDefinition(7, &enumeration, nullptr)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FormatDefinitionDatum*>(
                  std::unique_ptr<IFormatDefinition>(createFormatDefinition(3, &bereich, nullptr)).get()),
              nullptr);
    EXPECT_EQ(createFormatDefinition(10, &zahl, nullptr), nullptr);
    EXPECT_EQ(createFormatDefinition(-1, &zahl, nullptr), nullptr);
    EXPECT_THROW(createFormatDefinition(0, nullptr, nullptr), std::invalid_argument);
}
