// The four letters of the order key: legal-form and filler words go first,
// then consonants, vowels from the back and "X".
#include "form/EUEROrdnungsmerkmal.h"

#include <gtest/gtest.h>

TEST(NormalisiereName, KeepsConsonantsAfterRemovingFillerWords)
{
    struct Fall {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Müller GmbH", "MLLR"},
        {"Schmidt & Söhne KG", "YMDT"},
        {"Au", "UAXX"},
        {"Hagen Verlag", "HNEX"}, // "VERLAG" goes before "AG" inside the first word
        {"Dr. Eva Ott", "VTTO"},
        {"IBM", "BMIX"},
        {"", "XXXX"},
        {"Gebrüder Grimm GmbH & Co KG", "GRMM"},
        {"Wohnungseigentümer-Gemeinschaft Ost", "STOX"},
    };
    for (const auto& c : cases) EXPECT_EQ(tavik::euer::normalisiereName(c.name, 4), c.expected) << c.name;
}

TEST(NormalisiereName, AlwaysGivesTheAskedLength)
{
    EXPECT_EQ(tavik::euer::normalisiereName("Bäckerei Schulze", 2), "BC");
    EXPECT_EQ(tavik::euer::normalisiereName("Bäckerei Schulze", 10), "BCKRYLZEUI");
}
