/*
 * Supplies five form rules and the dispatcher that starts them. runRules picks by kind of rule and
 * runPartial by field, and both go through run, which calls the rule by member pointer between
 * beginRule and endRule. The class has no data of its own: field values, the current rule and the
 * findings are reached through the controller, so a rule has to name itself with setCurrentRule
 * before it evaluates anything. Findings arrive in the order of the run calls.
 */
#pragma once

// A small rule set written the way the generated rules are: set the current
// rule, build the index space and the operands, walk the bindings, run the
// tests in order and report where none came out FALSE; an evaluation error
// becomes a finding at the context's first binding.

#include "rules/index/FieldStateRegistry.h"
#include "rules/index/RuleIteration.h"
#include "rules/run/IValidatorIntern.h"
#include "rules/run/MainValidatorController.h"
#include "rules/value/ValidierungsModus.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace rulefixture {

using namespace kavronrules_48_0;

class ValidatorIntern : public IValidatorIntern {
public:
    void init(RuntimeController&) override {}

    void runRules(RuntimeController& c, const ValidierungsModus& modus) override
    {
        // The cast is unchecked, so this class has to be driven by a MainValidatorController,
        // whose comparison and report functions the rules call.
        auto& mvc = static_cast<MainValidatorController&>(c);
        switch (int32_t(modus.regelart)) {
        case 0:
        case 3:
            // RuleSetTest compares findings by position, so reordering these calls changes its
            // expected list. The caller index {0} leaves the line rules their whole range.
            run(mvc, "Euer_100001", &ValidatorIntern::Euer_100001, {0});
            run(mvc, "Euer_100002", &ValidatorIntern::Euer_100002, {0});
            run(mvc, "Euer_100003", &ValidatorIntern::Euer_100003, {0});
            run(mvc, "Euer_100004", &ValidatorIntern::Euer_100004, {0});
            run(mvc, "SE_200001", &ValidatorIntern::SE_200001, {0});
            break;
        // Kinds 1 and 2 are accepted but have no rule here, so they end without a finding, whereas
        // an unknown kind throws.
        case 1:
        case 2: break;
        default:
            throw std::runtime_error("Regelart " + std::to_string(int32_t(modus.regelart)) +
                                     " wird nicht unterstuetzt.");
        }
    }

    void runPartial(RuntimeController& c, const ValidierungsModus&,
                    const std::map<std::string, RtInternalIdentifier>& fieldMap) override
    {
        auto& mvc = static_cast<MainValidatorController&>(c);
        // E110 starts its line rule with the field's own indices as caller index. Other fields are
        // passed over, so a rule added above does not take part in partial runs until it is
        // matched here too.
        for (const auto& [feld, id] : fieldMap)
            if (feld == "E110") run(mvc, "Euer_100002", &ValidatorIntern::Euer_100002, id.getIndices());
    }

private:
    using Regel = void (ValidatorIntern::*)(MainValidatorController&, const std::vector<int32_t>&);

    void run(MainValidatorController& c, const std::string& name, Regel regel, const std::vector<int32_t>& caller)
    {
        // An empty caller index falls back to 0, since it has no first element to read. The value
        // returned here is handed back to endRule.
        const auto start = c.beginRule("mvk_" + name, caller.empty() ? 0 : caller[0]);
        (this->*regel)(c, caller);
        c.endRule("mvk_" + name, caller.empty() ? 0 : caller[0], start);
    }

    static FieldTemplate operand(const std::string& feld, int32_t o, int32_t a, int32_t lo, int32_t hi)
    {
        SemanticIndexTemplateBuilder b;
        b.setFeld(feld).setLineLevel(true).setFirstIndex(o).addIndex(a);
        if (lo == hi)
            b.addIndex(lo);
        else
            b.addIndexRange(lo, hi);
        return b.build();
    }

    // Caps the line range at 99, the upper bound that the sum's operand uses as well; a maximum
    // line of 3 gives 3 bindings.
    static int32_t lines(RuntimeController& c) { return std::min(99, c.getMaxZeile()); }

    // Mandatory field of the main form.
    void Euer_100001(MainValidatorController& c, const std::vector<int32_t>&)
    {
        c.setCurrentRule("/EUER/Allg/Euer_100001", 0, false);
        RuleIterationContext context({-2, 1, 1}, {-2, 1, 1});
        const Operanden ops{operand("E100", -2, 1, 1, 1)};
        TemplateIterator it = context.iterator();
        try {
            while (it.hasNext()) {
                const IterationState b = it.next();
                ValidationResult r = VR_FALSE;
                if (c.allAbsent(r, b, ops) != VR_FALSE)
                    c.report("E100", b, "100001", "Der Betrag im Feld $E100@-2@1@1$ muss angegeben werden.");
            }
        } catch (const std::runtime_error& e) {
            c.reportException("E100", context.firstOrDefaultState(), "100001", e);
        }
    }

    // Per line: an item above 1000.
    void Euer_100002(MainValidatorController& c, const std::vector<int32_t>& caller)
    {
        c.setCurrentRule("/EUER/Posten/Euer_100002", 0, false);
        RuleIterationContext context({-2, 1, 1}, {-2, 1, lines(c)});
        if (!context.applyCallerIndex(caller)) return;
        const Operanden ops{operand("E110", -2, 1, -1, -1)};
        const ZOPRationalNumber grenze("1000");
        TemplateIterator it = context.iterator();
        try {
            while (it.hasNext()) {
                const IterationState b = it.next();
                ValidationResult r = VR_FALSE;
                // The presence test has to come first: && keeps getNumber from running on lines
                // without E110. Against 1000, operator 0 hits for 1500 and 2000 but not for 500.
                if (c.allPresent(r, b, ops) != VR_FALSE &&
                    c.compareNumbers(r, 0, c.getNumber(b, ops[0]), grenze) != VR_FALSE)
                    c.report("E110", b, "100002", "Der Posten $E110@-2@1@e.Wert$ in Zeile $#1+0$ ist zu hoch.");
            }
        } catch (const std::runtime_error& e) {
            c.reportException("E110", context.firstOrDefaultState(), "100002", e);
        }
    }

    // Sum check: the total must equal the sum of the items.
    void Euer_100003(MainValidatorController& c, const std::vector<int32_t>&)
    {
        c.setCurrentRule("/EUER/Posten/Euer_100003", 0, false);
        RuleIterationContext context({-2, 1, 1}, {-2, 1, 1});
        // The operand's range covers the lines here, not the context, which has one binding. The
        // total is therefore compared once: in RuleSetTest 500 + 1500 + 2000 is 4000 against 3000.
        const Operanden items{operand("E110", -2, 1, 1, 99)};
        const Operanden total{operand("E101", -2, 1, 1, 1)};
        TemplateIterator it = context.iterator();
        try {
            while (it.hasNext()) {
                const IterationState b = it.next();
                ValidationResult r = VR_FALSE;
                if (c.compareNumbers(r, 1, c.sum(b, items), c.getNumber(b, total[0])) != VR_FALSE)
                    c.report("E101", b, "100003", "Die Summe der Posten weicht vom Feld $E101@-2@1@1$ ab.");
            }
        } catch (const std::runtime_error& e) {
            c.reportException("E101", context.firstOrDefaultState(), "100003", e);
        }
    }

    // A faulty comparison of texts: an evaluation error on the first filled line.
    void Euer_100004(MainValidatorController& c, const std::vector<int32_t>& caller)
    {
        c.setCurrentRule("/EUER/Posten/Euer_100004", 0, false);
        RuleIterationContext context({-2, 1, 1}, {-2, 1, lines(c)});
        if (!context.applyCallerIndex(caller)) return;
        const Operanden ops{operand("E112", -2, 1, -1, -1)};
        TemplateIterator it = context.iterator();
        try {
            while (it.hasNext()) {
                const IterationState b = it.next();
                ValidationResult r = VR_FALSE;
                if (c.allPresent(r, b, ops) != VR_FALSE &&
                    c.compareStringFieldWithLiteral(r, 0, c.getString(b, ops[0]), "A") != VR_FALSE)
                    c.report("E112", b, "100004", "nie");
            }
        } catch (const std::runtime_error& e) {
            c.reportException("E112", context.firstOrDefaultState(), "100004", e);
        }
    }

    // Per partner: the amount belongs to every partner that has a name.
    void SE_200001(MainValidatorController& c, const std::vector<int32_t>&)
    {
        c.setCurrentRule("/SE/Allg/SE_200001", 0, true);
        // Bindings count the partners from 1 to m in the run's own numbering. Occurrences 3 and 1
        // of the data become partners 1 and 2, and the report translates back, so the finding for
        // partner 2 stands under occurrence 1.
        const int32_t m = c.getFieldStateRegistry().getMaxOccurrences({"SE"});
        RuleIterationContext context({1, 1, 1}, {m, 1, 1});
        // The first index -1 follows the partner of the current binding, where the EUER rules pass
        // a fixed -2.
        const Operanden name{operand("S201", -1, 1, 1, 1)};
        const Operanden betrag{operand("S200", -1, 1, 1, 1)};
        TemplateIterator it = context.iterator();
        try {
            while (it.hasNext()) {
                const IterationState b = it.next();
                ValidationResult r = VR_FALSE;
                // A partner without a name ends at the first test, so a missing amount is not
                // reported for it.
                if (c.allPresent(r, b, name) != VR_FALSE && c.allAbsent(r, b, betrag) != VR_FALSE)
                    c.report("S200", b, "200001", "Partner $#Usb$: Feld $S200@e@1@1$ fehlt.");
            }
        } catch (const std::runtime_error& e) {
            c.reportException("S200", context.firstOrDefaultState(), "200001", e);
        }
    }
};

} // namespace rulefixture
