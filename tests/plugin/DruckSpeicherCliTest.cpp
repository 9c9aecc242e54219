// tavik-host print of a large declaration: the print holds little beyond
// what the check of the same declaration holds, and the identifiers the
// block keeps for the print side, at every size. Its peak stays within the
// peak of `check --all`, plus 20 MB, plus the identifiers' cost that
// comp/tavikzop2/daten/IdentifierAblage.h states (100 bytes a value at
// most), and it grows
// with the declaration no faster than the check does and the identifiers
// cost: the growth of the print from one size to a larger one stays within
// the growth of the check, plus the identifiers' cost of the values added,
// plus a few bytes a value.
#include "tests/plugin/Speicherspitze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using tavik::testing::grosseErklaerung;
using tavik::testing::spitzeMiB;

class DruckSpeicherCli : public tavik::testing::SpeicherCli {
protected:
    DruckSpeicherCli() : SpeicherCli("druck_speicher") {}

    // The peaks of check --all and of print of the declaration with
    // `anzahl` more values.
    struct Spitzen {
        double pruefung = -1;
        double druck = -1;
    };
    Spitzen messe(int anzahl)
    {
        const std::string datei = this->datei("gross" + std::to_string(anzahl) + ".xml", grosseErklaerung(anzahl));
        Spitzen s;
        // Each peak is the lower of two runs: what threads and the heap add
        // by chance on a busy machine only ever raises a peak, and the
        // growth per value compares the differences of four of them.
        for (int lauf = 0; lauf < 2; ++lauf) {
            // The sample has one error finding: check ends with status 1.
            const double pruefung = spitzeMiB("--log-level 4 check --all '" + datei + "'", 1, 1);
            const double druck = spitzeMiB("--log-level 4 print '" + datei + "' -o '" + pfad("aus.pdf") + "'", 0, 0);
            s.pruefung = lauf == 0 ? pruefung : std::min(s.pruefung, pruefung);
            s.druck = lauf == 0 ? druck : std::min(s.druck, druck);
        }
        return s;
    }
};

TEST_F(DruckSpeicherCli, PrintStaysBesideTheCheckAtEverySize)
{
    constexpr int kKlein = 15'000;
    constexpr int kGross = 60'000;
    const Spitzen klein = messe(kKlein);
    const Spitzen gross = messe(kGross);
    ASSERT_GT(klein.pruefung, 0);
    ASSERT_GT(klein.druck, 0) << "tavik-host print failed";
    ASSERT_GT(gross.pruefung, 0);
    ASSERT_GT(gross.druck, 0) << "tavik-host print failed";
    // What the identifiers of the print side cost, as IdentifierAblage.h
    // states it: 44 bytes a value, 56 for each index sequence, which the
    // four fields of a line share (the 15,000 sequences of the larger size
    // are all shared); never more than 100 bytes a value.
    constexpr double kKennungJeWert = 44.0 + 56.0 / 4;
    constexpr double kKennungHoechstens = 100.0;
    const double mib = 1024.0 * 1024.0;
    EXPECT_LE(gross.druck, gross.pruefung + 20.0 + kKennungHoechstens * kGross / mib)
        << "check --all " << gross.pruefung << " MiB";
    // 20 MB at a million values leave 20 bytes a value beside the
    // identifiers; the print's own growth must not outrun the check's by
    // more.
    const double jeWert =
        (gross.druck - klein.druck - (gross.pruefung - klein.pruefung)) * mib / static_cast<double>(kGross - kKlein);
    EXPECT_LE(jeWert, 20.0 + kKennungJeWert) << "print " << klein.druck << " -> " << gross.druck << " MiB, check --all "
                                             << klein.pruefung << " -> " << gross.pruefung << " MiB";
}

} // namespace
