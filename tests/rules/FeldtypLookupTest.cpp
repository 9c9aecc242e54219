#include "rules/verifier/FeldtypVordefiniertLookup.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kavronrules_48_0;

namespace {

class FeldtypVordefiniert : public IFeldtypVordefiniert {
public:
    explicit FeldtypVordefiniert(int antwort) : antwort_(antwort) {}
    int verify(const std::string&, const IDefdatenSteuernummer*) override { return antwort_; }
    KonvertierungsErgebnis convert(const std::string& v, const IDefdatenSteuernummer*) override { return {v, ""}; }
    KonvertierungsErgebnis convertBack(const std::string& v, const IDefdatenSteuernummer*) override { return {v, ""}; }

private:
    int antwort_;
};

} // namespace

TEST(FeldtypLookup, NamesAreExactAndFourteen)
{
    EXPECT_EQ(getFeldtypNamen().size(), 14u);
    for (const char* falsch : {"bic", "Email", "IdNr", "Fax", ""}) {
        EXPECT_THROW(
            {
                try {
                    getFeldtypVordefiniert(falsch);
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Ungueltiger Vordefinierter Typ");
                    throw;
                }
            },
            std::runtime_error)
            << falsch;
    }
}

TEST(FeldtypLookup, ErrorKeys)
{
    EXPECT_EQ(getFehlerKeyZuFeldtyp("IDNr", 701), "ungueltigeIDNummer");
    EXPECT_EQ(getFehlerKeyZuFeldtyp("IDNr", 705), "testIDNummer");
    // 705 belongs to the test key whatever type reports it.
    EXPECT_EQ(getFehlerKeyZuFeldtyp("IBAN", 705), "testIDNummer");
    EXPECT_EQ(getFehlerKeyZuFeldtyp("UStIdNr", 901), "ungueltigeUStIDNr");
    EXPECT_EQ(getFehlerKeyZuFeldtyp("deutscheUStIdNr", 1101), "ungueltigeDeutscheUStIDNr");
    EXPECT_EQ(getFehlerKeyZuFeldtyp("EinheitswertAktenzeichen", 1601), "ungueltigesEinheitswertAktenzeichen");
    try {
        getFehlerKeyZuFeldtyp("Fax", 1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FeldtypName nicht unterstuetzt!");
    }
}

TEST(FeldtypLookup, FakeIsInstalledAndRestored)
{
    FeldtypVordefiniert eins(1), zwei(2);
    {
        FeldtypVordefiniertErsatz aussen("IBAN", eins);
        EXPECT_EQ(&getFeldtypVordefiniert("IBAN"), &eins);
        {
            FeldtypVordefiniertErsatz innen("IBAN", zwei);
            EXPECT_EQ(getFeldtypVordefiniert("IBAN").verify("x", nullptr), 2);
        }
        EXPECT_EQ(&getFeldtypVordefiniert("IBAN"), &eins);
    }
    // Without the fake the real verifier answers again.
    IFeldtypVordefiniert& echt = getFeldtypVordefiniert("IBAN");
    EXPECT_NE(&echt, &eins);
    EXPECT_EQ(&echt, &getFeldtypVordefiniert("IBAN"));
}
