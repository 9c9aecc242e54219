/*
 * Provides conditions that a format can name by class, and the factory that makes them. Each
 * condition takes its settings through getParameter, reads the print variable named by "variable"
 * from the state and answers with a bool. getParameter leaves its target untouched when a
 * parameter is absent, so the values set beforehand serve as defaults.
 */
#include "host/print/Bedingungen.h"

#include "host/print/Values.h"

#include <limits>
#include <string>

namespace tavik::host::engine {

namespace p2 = tavik::print2;

namespace {

// The four conditions the engine brings along.
class Bedingung_istWahr : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name;
        if (!getParameter("variable", name)) return true;
        std::string wert;
        return readVariable(*state, name, wert) && (wert == "ja" || wert == "true" || wert == "1");
    }
};

// Only whether the variable is found counts; what it holds is not looked at.
class Bedingung_istGesetzt : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, wert;
        return getParameter("variable", name) && readVariable(*state, name, wert);
    }
};

class Bedingung_variablenWert : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, soll, vergleich = "gleich", ist;
        if (!getParameter("variable", name)) return false;
        getParameter("wert", soll);
        getParameter("vergleich", vergleich);
        readVariable(*state, name, ist);
        // Any comparison word other than "ungleich" tests for equality, and without the parameter
        // "wert" the comparison is with the empty text.
        return vergleich == "ungleich" ? ist != soll : ist == soll;
    }
};

class Bedingung_arithmetisch : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, op = "==", rechtsText, linksText;
        if (!getParameter("variable", name) || !readVariable(*state, name, linksText)) return false;
        getParameter("operator", op);
        getParameter("wert", rechtsText);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double l = zahlOder(linksText, nan), r = zahlOder(rechtsText, nan);
        // NaN is the one value that differs from itself. It marks a text that is no number, and
        // the condition is then false for every operator, "!=" included.
        if (l != l || r != r) return false;
        if (op == "<") return l < r;
        if (op == "<=") return l <= r;
        if (op == ">") return l > r;
        if (op == ">=") return l >= r;
        if (op == "!=") return l != r;
        // An operator not listed above compares like "==".
        return l == r;
    }
};

template <class T>
class EngineAllocator : public p2::ObjectAllocatorBase {
public:
    p2::BaseObject* create() override { return new T; }
};

} // namespace

const p2::ObjectFactory& mitgebrachteKlassen()
{
    // Built once at the first call and never deleted, so the reference stays valid until the
    // program ends. The factory takes over the allocators.
    static const p2::ObjectFactory* factory = [] {
        auto* f = new p2::ObjectFactory;
        f->registerAllocator("Bedingung_istWahr", new EngineAllocator<Bedingung_istWahr>);
        f->registerAllocator("Bedingung_istGesetzt", new EngineAllocator<Bedingung_istGesetzt>);
        f->registerAllocator("Bedingung_variablenWert", new EngineAllocator<Bedingung_variablenWert>);
        f->registerAllocator("Bedingung_arithmetisch", new EngineAllocator<Bedingung_arithmetisch>);
        return f;
    }();
    return *factory;
}

} // namespace tavik::host::engine
