#pragma once

// A generated declaration of the form for the benchmarks: the line fields of
// the main form and the asset register from the real field catalogue, each
// with a value of its format.
#include "tests/frame/LeseHilfe.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavik::bench {

// The line fields of the main form and the asset register, each filled in
// over its 99 lines with a value of its format, running number after
// running number until the asked number of values is written.
inline std::string generierteErklaerung(int64_t anzahl)
{
    std::vector<const kavronrules_48_0::FeldKatalogEintrag*> zeilen;
    for (const auto* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        for (const auto* z = *teil; z->pfadName != nullptr; ++z) {
            const std::string pfad = z->pfadName;
            if (z->maxZeile == 99 && (pfad.rfind("/EUER/", 0) == 0 || pfad.rfind("/AVEUER/", 0) == 0)) {
                zeilen.push_back(z);
            }
        }
    }
    std::string felder;
    felder.reserve(static_cast<std::size_t>(anzahl) * 64);
    int64_t geschrieben = 0;
    for (int lfdNr = 1; geschrieben < anzahl && !zeilen.empty(); ++lfdNr) {
        for (const auto* z : zeilen) {
            for (int index = 1; index <= 99 && geschrieben < anzahl; ++index, ++geschrieben) {
                std::string wert;
                if (z->formatArt == kavronrules_48_0::FORMAT_ZAHL) {
                    wert = std::to_string(geschrieben % 100000) + ",00";
                } else if (z->formatArt == kavronrules_48_0::FORMAT_DATUM) {
                    wert = "15.03.2019";
                } else {
                    wert = "Posten " + std::to_string(index);
                }
                felder += "<Feld nr=\"";
                felder += z->uniqueName;
                felder += "\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + std::to_string(index) +
                          "\" wert=\"" + wert + "\"/>\n";
            }
            if (geschrieben >= anzahl) {
                break;
            }
        }
    }
    return tavik::testing::erklaerung(felder, "<Zeitraum>2019</Zeitraum>", "2");
}

} // namespace tavik::bench
