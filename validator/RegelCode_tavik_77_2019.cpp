#include "validator/RegelCode_tavik_77_2019.h"

#include <algorithm>

namespace tavik_77_2019::regelcode {

// Out of line: every generated rule builds its operands here, which keeps the
// generated translation units small and quick to compile.
FieldTemplate operand(const char* feld, int32_t o, int32_t a, int32_t lo, int32_t hi)
{
    SemanticIndexTemplateBuilder builder;
    builder.setFeld(feld).setLineLevel(true).setFirstIndex(o).addIndex(a);
    if (lo == hi) {
        builder.addIndex(lo);
    } else {
        builder.addIndexRange(lo, hi);
    }
    return builder.build();
}

void setCurrentRule(MainValidatorController& c, const char* pfad, uint32_t art, bool usbNummern)
{
    c.setCurrentRule(pfad, art, usbNummern);
}

void report(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
            const char* text)
{
    c.report(std::string(feld), b, nummer, text);
}

void reportException(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
                     const std::runtime_error& e)
{
    c.reportException(std::string(feld), b, nummer, e);
}

Operanden liste(std::initializer_list<const FieldTemplate*> operanden)
{
    Operanden l;
    l.reserve(operanden.size());
    for (const FieldTemplate* t : operanden) l.push_back(*t);
    return l;
}

int32_t zeilen(const RuntimeController& c)
{
    return std::min<int32_t>(99, c.getMaxZeile());
}

StringListe textListe(std::initializer_list<const char*> literale)
{
    StringListe menge;
    for (const char* l : literale) menge.insert(ZOPString(l, false, false));
    return menge;
}

ZahlenListe zahlenListe(std::initializer_list<const char*> literale)
{
    ZahlenListe menge;
    for (const char* l : literale) menge.insert(ZOPRationalNumber(l));
    return menge;
}

} // namespace tavik_77_2019::regelcode
