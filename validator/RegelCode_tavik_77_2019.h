#pragma once

// What the generated rule operations of R_tavik_77_2019 build on (the code
// that tools/gen_regeln.py writes from validator/regeln/). Each generated
// body keeps the anatomy of a rule in view: current rule, USB guard,
// iteration context, operands and iterator before the handler, the walk
// with its tests in order, one finding per binding. The small builders here
// keep those bodies short so that the 1,470 rules compile quickly.

#include "rules/index/FieldStateRegistry.h"
#include "rules/index/FieldTemplate.h"
#include "rules/index/IterationState.h"
#include "rules/index/RuleIteration.h"
#include "rules/run/MainValidatorController.h"
#include "rules/run/RuntimeController.h"
#include "rules/value/ValidationResult.h"
#include "rules/value/ZOPValue.h"
#include "validator/R_tavik_77_2019.h"
#include "validator/WertelistenTests_tavik_77_2019.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavik_77_2019::regelcode {

using namespace kavronrules_48_0;

// One field operand, with the builder calls every rule makes in this order:
// the field, the line level, the occurrence level, the running number, then
// the line as one value (lo == hi) or as a range.
FieldTemplate operand(const char* feld, int32_t o, int32_t a, int32_t lo, int32_t hi);

// L of the per-line shapes: the highest line of the data, capped at 99.
int32_t zeilen(const RuntimeController& c);

// The rule's current-rule call and its two reports, out of line so that
// the generated bodies stay small; each calls the controller's operation of
// the same name with the same arguments.
void setCurrentRule(MainValidatorController& c, const char* pfad, uint32_t art, bool usbNummern);
void report(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
            const char* text);
void reportException(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
                     const std::runtime_error& e);

// The findings of a full run whose log would write nothing for them (no
// rule tracing, no debug output): each is made where its rule reports it,
// as the controller makes it, and handed to the result after the run in
// the same order, so that the result's code runs once for all of them
// rather than between the rules. aufschieben starts holding them back for
// the controller's run on this thread (false when the log would write
// something, and the findings go out at once); ausgeben hands them over
// with the rule each came from and makes the current rule again.
bool befundeAufschieben(MainValidatorController& c);
void befundeAusgeben(MainValidatorController& c);

// The operand list of one test call: copies of the rule's templates.
Operanden liste(std::initializer_list<const FieldTemplate*> operanden);

// Literal lists of inList and numberInList, none of the values flagged.
StringListe textListe(std::initializer_list<const char*> literale);
ZahlenListe zahlenListe(std::initializer_list<const char*> literale);

} // namespace tavik_77_2019::regelcode
