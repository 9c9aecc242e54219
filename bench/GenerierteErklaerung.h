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

// A value of the field's format: amounts count up, dates are one day,
// texts name their line.
inline std::string wertVon(const kavronrules_48_0::FeldKatalogEintrag& z, int64_t laufend, int index)
{
    if (z.formatArt == kavronrules_48_0::FORMAT_ZAHL) return std::to_string(laufend % 100000) + ",00";
    if (z.formatArt == kavronrules_48_0::FORMAT_DATUM) return "15.03.2019";
    return "Posten " + std::to_string(index);
}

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
                const std::string wert = wertVon(*z, geschrieben, index);
                felder += "<Feld nr=\"";
                felder += z->uniqueName;
                felder += "\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + std::to_string(index) + "\" wert=\"" +
                          wert + "\"/>\n";
            }
            if (geschrieben >= anzahl) {
                break;
            }
        }
    }
    return tavik::testing::erklaerung(felder, "<Zeitraum>2019</Zeitraum>", "2");
}

// A partnership with as many partners as the asked number of values needs:
// each partner's Untersachbereich fills the line fields of the annexes SE,
// AVSE and ER over their 99 lines, so that every value stands where the
// catalogue allows it (running number 1, partners numbered from 1). A
// partner is filled line by line, every field's line 1 before any line 2,
// so that a declaration of any size holds the same mix of the three
// annexes: filled field by field, one of 10,000 values held SE fields
// alone, one of 100,000 three whole partners with the asset and the
// supplementary annex, and ten times the values was other data, not more
// of the same.
inline std::string generiertePartnerErklaerung(int64_t anzahl)
{
    std::vector<const kavronrules_48_0::FeldKatalogEintrag*> zeilen;
    for (const auto* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        for (const auto* z = *teil; z->pfadName != nullptr; ++z) {
            const std::string pfad = z->pfadName;
            if (z->maxZeile == 99 &&
                (pfad.rfind("/SE/", 0) == 0 || pfad.rfind("/AVSE/", 0) == 0 || pfad.rfind("/ER/", 0) == 0)) {
                zeilen.push_back(z);
            }
        }
    }
    std::string felder;
    felder.reserve(static_cast<std::size_t>(anzahl) * 64);
    int64_t geschrieben = 0;
    for (int usb = 1; geschrieben < anzahl && !zeilen.empty(); ++usb) {
        felder += "<Usb nr=\"" + std::to_string(usb) + "\">\n";
        for (int index = 1; index <= 99 && geschrieben < anzahl; ++index) {
            for (const auto* z : zeilen) {
                if (geschrieben >= anzahl) {
                    break;
                }
                felder += "<Feld nr=\"";
                felder += z->uniqueName;
                felder += "\" lfdNr=\"1\" index=\"" + std::to_string(index) + "\" wert=\"" +
                          wertVon(*z, geschrieben, index) + "\"/>\n";
                ++geschrieben;
            }
        }
        felder += "</Usb>\n";
    }
    return tavik::testing::erklaerung(felder, "<Zeitraum>2019</Zeitraum>", "2");
}

} // namespace tavik::bench
