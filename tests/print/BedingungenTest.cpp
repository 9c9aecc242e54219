// The print conditions: the watermark choices by operating mode, document
// type, print mode and signature; the field tests of the column layouts.
#include "DruckHilfe.h"

#include "comp/tavikzop2/print/Bedingungen.h"
#include "host/lib/HostLogService.h"

#include <gtest/gtest.h>

using namespace tavik::print2;
using druck::Zustand;

namespace {

// Creates a new condition for each call, so a result depends on the Zustand alone and nothing
// carries over from an earlier evaluation. B must be default constructible.
template <class B>
bool pruefe(Zustand& z)
{
    B b;
    return b.evaluate(&z.state);
}

} // namespace

TEST(Bedingungen, WatermarksByOperatingModeDocumentTypePrintModeAndSignature)
{
    using O = std::optional<std::string>;
    // The first four members are the input, the three flags the expected results. Client, mode 2
    // and signed gives nichtFA for type KE but no watermark for FZD. The server rows expect none
    // of the three, while a missing operating mode with mode 2 and no signature gives fuerFA.
    struct Fall {
        O betriebsmodus, typ;
        std::optional<int> modus;
        O signiert;
        bool nichtFA, vorschau, fuerFA;
    } cases[] = {
        {"client", "FZD", 1, "ja", false, false, false},
        {"client", "FZD", 2, "ja", false, false, false},
        {"client", O{}, 2, "nein", false, false, true},
        {"client", "KE", 2, "ja", true, false, false},
        {"unbekannt", "KE", 1, "nein", false, true, true},
        {O{}, O{}, 2, "nein", false, false, true},
        {O{}, O{}, 1, "ja", false, false, true},
        {"server", O{}, 2, "nein", false, false, false},
        {"server", O{}, 1, "nein", false, false, false},
        // Without a print mode the conditions read 0, never a stale value.
        {"client", O{}, std::nullopt, "ja", false, true, false},
    };
    for (const auto& c : cases) {
        // A new state per row, so a variable set by one row can't reach the next.
        Zustand z;
        z.setze("export.tavikprint.betriebsmodus", c.betriebsmodus);
        z.setze("export.dokument.typ", c.typ);
        z.setze("export.steuerfall.istSigniert", c.signiert);
        // Left out when the row has no mode, which is how the last row reaches the reading of 0.
        if (c.modus) z.setzeDruckmodus(*c.modus);
        const std::string name = c.betriebsmodus.value_or("-") + "/" + c.typ.value_or("-") + "/" +
                                 std::to_string(c.modus.value_or(-1)) + "/" + c.signiert.value_or("-");
        EXPECT_EQ(pruefe<Bedingung_nichtFuerFABestimmt>(z), c.nichtFA) << name;
        EXPECT_EQ(pruefe<Bedingung_istVorschau>(z), c.vorschau) << name;
        EXPECT_EQ(pruefe<Bedingung_fuerFABestimmt>(z), c.fuerFA) << name;
    }
}

TEST(Bedingungen, MissingOperatingModeIsLoggedAndCountsAsForTheTaxOffice)
{
    Zustand z;
    // The word "unbekannt" is handled like missing information: it is logged and the print counts
    // as meant for the tax office.
    z.setze("export.tavikprint.betriebsmodus", std::string("unbekannt"));
    z.setzeDruckmodus(1);
    tavik::host::Protokollmitschnitt log;
    EXPECT_TRUE(pruefe<Bedingung_fuerFABestimmt>(z));
    EXPECT_TRUE(log.enthaelt("Es liegt keine Information ueber den Betriebsmodus vor - wird ignoriert bzw. es wird "
                             "davon ausgegangen, dass fuer FA bestimmt ist"));
    // The signature variable is missing too.
    EXPECT_TRUE(log.enthaelt(">" + getTAVIKPRINT2_CONTEXT_PRINT_MODE() +
                             "< oder >export.steuerfall.istSigniert< ist nicht gesetzt"));
}

TEST(Bedingungen, WithoutGlobalVariablesTheWatermarkConditionsThrow)
{
    Zustand z;
    // Without the global variables the conditions part ways: two throw, the other two quietly
    // return false. Code that evaluates them in this state has to expect both.
    z.state.removeGlobalVariables();
    EXPECT_THROW(pruefe<Bedingung_istVorschau>(z), PrintException);
    EXPECT_THROW(pruefe<Bedingung_nichtFuerFABestimmt>(z), PrintException);
    EXPECT_FALSE(pruefe<Bedingung_fuerFABestimmt>(z));
    EXPECT_FALSE(pruefe<Bedingung_mitSendAuthVersendet>(z));
}

TEST(Bedingungen, TransmissionStampNeedsDateAndSignature)
{
    // Date and signature are both required; each of the last two rows takes one of them away.
    for (const auto& [datum, signiert, erwartet] :
         {std::tuple<bool, const char*, bool>{true, "ja", true}, {true, "nein", false}, {false, "ja", false}}) {
        Zustand z;
        // The date is set to an empty string and the first row still expects true, so what counts
        // is that the variable exists, not what it holds.
        if (datum) z.setze("export.meta.datenuebermittlung.datum", std::string());
        z.setze("export.steuerfall.istSigniert", std::string(signiert));
        EXPECT_EQ(pruefe<Bedingung_mitSendAuthVersendet>(z), erwartet) << datum << signiert;
    }
}

TEST(Bedingungen, UntersachbereichIsHiddenForDocumentTypesWithoutIt)
{
    // The field is the same in each round, with a USB and a Kennzahl, so the document type alone
    // decides the result. The Kennzahl keeps the combined condition from failing for another
    // reason.
    for (const auto& [typ, erwartet] : {std::pair<const char*, bool>{"KEeU", false}, {"FZD", false}, {"KE", true}}) {
        Zustand z;
        z.setze("export.dokument.typ", std::string(typ));
        DataItemDataField::Werte w;
        w.usb = 1;
        w.kennzahl = "100";
        z.setzeFeld(druck::feld(w));
        EXPECT_EQ(pruefe<Bedingung_hatUSB>(z), erwartet) << typ;
        EXPECT_EQ(pruefe<Bedingung_hatUSB_hatKennzahl>(z), erwartet) << typ;
    }
}

TEST(Bedingungen, MziTestsAndTheirLogLines)
{
    // Three outcomes: 1 is true with a trace line, 0 is false with a line of its own, and 2 is
    // false without either line.
    struct Fall {
        int mzi;
        bool erwartet;
        const char* zeile; // expected trace line, or null for none
    } cases[] = {{1, true, "Mzi ist 1"}, {2, false, nullptr}, {0, false, "kein Mzi"}};
    for (const auto& c : cases) {
        Zustand z;
        DataItemDataField::Werte w;
        w.mzi = c.mzi;
        z.setzeFeld(druck::feld(w));
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(pruefe<Bedingung_hatMZI_1>(z), c.erwartet) << c.mzi;
        // First checks whether one of the two lines was logged at all; which one it was is checked
        // after that.
        EXPECT_EQ(log.enthaelt("Mzi ist 1") || log.enthaelt("kein Mzi"), c.zeile != nullptr) << c.mzi;
        if (c.zeile != nullptr) {
            EXPECT_TRUE(log.enthaelt(c.zeile));
        }
    }
}

TEST(Bedingungen, ChangeOfSachbereichAgainstTheLastPrintedOne)
{
    Zustand z;
    DataItemDataField::Werte w;
    w.sachbereich = "15";
    w.kennzahl = "120";
    w.mzi = 1;
    z.setzeFeld(druck::feld(w));
    // With nothing printed before, any Sachbereich counts as a change.
    EXPECT_TRUE(pruefe<Bedingung_hatKennzahl_istSachbereichswechsel>(z)); // no earlier Sachbereich
    // Sets by hand the variable that the iterator attendant fills in endFeld. Equal values, 15 and
    // 15, mean no change, and the opposite condition must then be true.
    z.global->setStringVariable(getContext_KEY_LETZTER_SB(), "15");
    EXPECT_FALSE(pruefe<Bedingung_hatKennzahl_istSachbereichswechsel>(z));
    EXPECT_TRUE(pruefe<Bedingung_hatKennzahl_keinSachbereichswechsel>(z));
    // 20 was printed last and the field has 15, so this is a change; the mzi of 1 set above
    // satisfies the other half of the condition.
    z.global->setStringVariable(getContext_KEY_LETZTER_SB(), "20");
    EXPECT_TRUE(pruefe<Bedingung_hatMZI_1_istSachbereichswechsel>(z));

    // A field without a Sachbereich is no change, although the last printed one is still 20.
    w.sachbereich.clear();
    z.setzeFeld(druck::feld(w));
    EXPECT_FALSE(pruefe<Bedingung_hatMZI_1_istSachbereichswechsel>(z));
}

TEST(Bedingungen, ChainStopsAtTheFirstFalsePart)
{
    Zustand z;
    z.setze("export.dokument.typ", std::string("KEeU"));
    DataItemDataField::Werte w;
    // Would fail the second part as well, but the document type already makes the USB part false.
    // The missing log lines show that evaluation ended there, which a result of false alone would
    // not.
    w.mzi = 3;
    w.usb = 1;
    z.setzeFeld(druck::feld(w));
    tavik::host::Protokollmitschnitt log;
    EXPECT_FALSE(pruefe<Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel>(z));
    EXPECT_FALSE(log.enthaelt("hat USB"));
    EXPECT_FALSE(log.enthaelt("Kein vorangangener Sachbereich"));
}

TEST(Bedingungen, UsbConditionsNeedAnEngineDataItem)
{
    // Implements the DataField interface without being the engine's own data item. It claims a USB
    // and an mzi of 1, so the exceptions below come from its type and not from missing content.
    struct FremdesFeld : DataField {
        std::string getFeldkennung() const override { return {}; }
        std::string getWert() const override { return {}; }
        std::string getFormat() const override { return {}; }
        std::string getSachbereich() const override { return {}; }
        std::string getKennzahl() const override { return {}; }
        int32_t getMzi() const override { return 1; }
        int32_t getAnzahlNachkommastellen() const override { return 0; }
        std::string getDatumsformat() const override { return {}; }
        bool hasMzi() const override { return true; }
        bool hasSachbereich() const override { return false; }
        bool hasKennzahl() const override { return false; }
        bool hasMorlaMarkierung() const override { return false; }
        std::string getVordefinierterTyp() const override { return {}; }
        std::string getFeldformat() const override { return {}; }
        bool hasUntersachbereich() const override { return true; }
    };
    Zustand z;
    EXPECT_THROW(pruefe<Bedingung_hatUSB>(z), IllegalStateException); // no current field
    z.setzeFeld(BaseIntrusivePtr<DataField>(new FremdesFeld));
    // The field has no Kennzahl either, yet the result is an exception and not false, so the USB
    // part is evaluated first and its exception passes through the chain.
    EXPECT_THROW(pruefe<Bedingung_hatUSB_hatKennzahl>(z), IllegalStateException);
    EXPECT_THROW(pruefe<Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel>(z), IllegalStateException);
    // Without the service the answer is false, even though no current field is set, which threw
    // above. The service is therefore looked for before the field.
    Zustand ohneService(nullptr, false);
    EXPECT_FALSE(pruefe<Bedingung_hatUSB>(ohneService));
}
