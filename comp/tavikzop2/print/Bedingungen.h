/*
 * Declares the print conditions, small predicates that share one base and differ in their evaluate
 * alone. The base is stateless: what a test needs comes in through the format state or the field
 * pointer, and the lookups report failure by returning false, so callers must check them before
 * using the out parameter.
 */
#pragma once

#include "host/print/Components.h"

#include <memory>
#include <string>

namespace tavik::print2 {

// The base of the plug-in's print conditions: lookups that log what is
// missing, and the field tests the conditions combine.
class Basic_Bedingung : public formatting::finder::FormatConditionalAssignmentPredicate {
public:
    bool getVariables(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;
    bool getDataSetService(FormatState* state, std::shared_ptr<DataSetServiceTavikDataImpl>& out) const;
    bool hatKennzahl(const DataField* field) const;
    bool hatMzi1(const DataField* field) const;
    bool hatUsb(const DataField* field, FormatState* state) const;
    bool istSachbereichswechsel(FormatState* state) const;
};

// Declares a condition without members of its own. A new one takes a line below and a definition
// of its evaluate; without the definition the program does not link.
#define TAVIK_BEDINGUNG(name)                                                                                          \
    class name : public Basic_Bedingung {                                                                              \
    public:                                                                                                            \
        bool evaluate(FormatState* state) override;                                                                    \
    };

TAVIK_BEDINGUNG(Bedingung_nichtFuerFABestimmt)
TAVIK_BEDINGUNG(Bedingung_istVorschau)
TAVIK_BEDINGUNG(Bedingung_fuerFABestimmt)
TAVIK_BEDINGUNG(Bedingung_mitSendAuthVersendet)
TAVIK_BEDINGUNG(Bedingung_hatKennzahl_istSachbereichswechsel)
TAVIK_BEDINGUNG(Bedingung_hatKennzahl_keinSachbereichswechsel)
TAVIK_BEDINGUNG(Bedingung_hatMZI_1)
TAVIK_BEDINGUNG(Bedingung_hatMZI_1_istSachbereichswechsel)
TAVIK_BEDINGUNG(Bedingung_hatUSB)
TAVIK_BEDINGUNG(Bedingung_hatUSB_hatKennzahl)
TAVIK_BEDINGUNG(Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel)

#undef TAVIK_BEDINGUNG

} // namespace tavik::print2
