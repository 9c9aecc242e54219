#include "validator/RegelCode_tavik_77_2019.h"

#include <algorithm>
#include <cstring>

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

namespace {

// A finding made and not yet handed over: the rule it came from (its
// place among the paths of the run), its kind, number and text (the
// rule's literal as it stands, else the text made of it), and the
// identifier, built in place.
struct Befund {
    template <typename Mache>
    Befund(uint32_t p, uint32_t a, bool k, const char* n, const char* l, std::string t, Mache&& mache)
        : pfad(p), art(a), keepLfdNr(k), nummer(n), literal(l), text(std::move(t)), id(mache())
    {
    }
    uint32_t pfad;
    uint32_t art;
    bool keepLfdNr;
    const char* nummer;
    const char* literal;
    std::string text;
    RtExternalIdentifier id;
};

// The findings held back for a run on this thread, and the paths of their
// rules, each once for the findings of one call; c is the run's
// controller, null while none is held back.
struct Aufschub {
    MainValidatorController* c = nullptr;
    std::vector<Befund> befunde;
    std::vector<std::string> pfade;
};

Aufschub& aufschub()
{
    thread_local Aufschub a;
    return a;
}

// What the controller's report makes of the identifier and the message,
// in its order: the message's placeholders filled, the external
// identifier with the binding's occurrence unless the rule keeps its own.
// literal, where given, is the message as a literal of the rule; else
// message holds it.
void merke(Aufschub& a, MainValidatorController& c, const RtInternalIdentifier& id, const IterationState& b,
           const char* nummer, const char* literal, std::string message)
{
    std::string text;
    if (literal != nullptr && std::strchr(literal, '$') != nullptr) {
        text = c.expandMessage(std::string(literal), b);
        literal = nullptr;
    } else if (literal == nullptr) {
        text = message.find('$') != std::string::npos ? c.expandMessage(message, b) : std::move(message);
    }
    const std::string& pfad = c.getRulePath();
    if (a.pfade.empty() || a.pfade.back() != pfad)
        a.pfade.push_back(pfad);
    const bool keepLfdNr = c.isKeepLfdNr();
    Befund& f = a.befunde.emplace_back(uint32_t(a.pfade.size() - 1), c.getRegelart(), keepLfdNr, nummer, literal,
                                       std::move(text),
                                       [&] { return c.getFieldStateRegistry().toExternalIdentifier(id); });
    if (!keepLfdNr && !b.getIndices().empty())
        f.id.setLfdNr(b.getIndex(0));
}

} // namespace

void report(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
            const char* text)
{
    Aufschub& a = aufschub();
    if (a.c != &c) {
        c.report(std::string(feld), b, nummer, text);
        return;
    }
    merke(a, c, identifierAt(feld, b, std::string(), SemanticIndexSpec()), b, nummer, text, std::string());
}

void reportException(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
                     const std::runtime_error& e)
{
    Aufschub& a = aufschub();
    if (a.c != &c) {
        c.reportException(std::string(feld), b, nummer, e);
        return;
    }
    std::string message = std::string("Es trat ein Fehler beim Auswerten der Datenprüfung auf: ") + e.what();
    merke(a, c, identifierAt(feld, b, std::string(), SemanticIndexSpec()), b, nummer, nullptr, std::move(message));
}

bool befundeAufschieben(MainValidatorController& c)
{
    const ValidationLogger& logger = c.getValidationLogger();
    if (logger.isRuleTraced() || logger.isDebugEnabled())
        return false;
    Aufschub& a = aufschub();
    a.c = &c;
    a.befunde.clear();
    a.pfade.clear();
    return true;
}

void befundeAusgeben(MainValidatorController& c)
{
    Aufschub& a = aufschub();
    if (a.c != &c)
        return;
    a.c = nullptr;
    if (a.befunde.empty())
        return;
    std::vector<Befund> befunde;
    befunde.swap(a.befunde);
    std::vector<std::string> pfade;
    pfade.swap(a.pfade);
    const std::string pfad = c.getRulePath();
    const uint32_t art = c.getRegelart();
    const bool keepLfdNr = c.isKeepLfdNr();
    for (const Befund& f : befunde) {
        c.setCurrentRule(pfade[f.pfad], f.art, f.keepLfdNr);
        if (f.literal != nullptr)
            c.addResult(f.nummer, std::string(f.literal), f.id);
        else
            c.addResult(f.nummer, f.text, f.id);
    }
    c.setCurrentRule(pfad, art, keepLfdNr);
    // The vectors' memory serves the next run of the thread.
    befunde.clear();
    pfade.clear();
    a.befunde.swap(befunde);
    a.pfade.swap(pfade);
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
