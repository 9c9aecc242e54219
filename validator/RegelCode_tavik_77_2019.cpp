#include "validator/RegelCode_tavik_77_2019.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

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
// rule's literal as it stands, else the text made of it), and the parts
// of its external identifier. What is not a literal lies in the texts and
// indices of the run, so that the findings held back keep no memory of
// their own.
struct Befund {
    uint32_t pfad;
    uint32_t art;
    bool keepLfdNr;
    const char* nummer;
    const char* literal;
    uint32_t textAnfang;
    uint32_t textLaenge;
    uint32_t nameAnfang;
    uint32_t nameLaenge;
    uint32_t indexAnfang;
    uint32_t indexAnzahl;
    int32_t lfdNr;
};

// A rule's path: the literal of a generated rule as it stands, else its
// text.
struct Pfad {
    const char* literal;
    std::string text;
};

// The identifier a finding is handed over with: one for all findings of a
// batch, its memory kept from finding to finding.
class Bezeichner final : public IIdentifier {
public:
    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getIndices() const override { return indices; }
    int32_t getLfdNr() const override { return lfdNr; }
    IIdentifier* clone() const override { return new Bezeichner(*this); }

    std::string name;
    std::vector<int32_t> indices;
    int32_t lfdNr = 0;
};

// The findings held back for a run on this thread, the paths of their
// rules, each once for the findings of one call, and their texts and
// indices one after the other; c is the run's controller, null while none
// is held back.
struct Aufschub {
    MainValidatorController* c = nullptr;
    std::vector<Befund> befunde;
    std::vector<Pfad> pfade;
    std::string zeichen;
    std::vector<int32_t> indizes;

    void leere()
    {
        befunde.clear();
        pfade.clear();
        zeichen.clear();
        indizes.clear();
    }
    // Where text now stands among the texts.
    std::pair<uint32_t, uint32_t> lege(const std::string& text)
    {
        const auto anfang = uint32_t(zeichen.size());
        zeichen += text;
        return {anfang, uint32_t(text.size())};
    }
};

Aufschub& aufschub()
{
    thread_local Aufschub a;
    return a;
}

// The external identifier of id in the run's texts and indices, and its
// occurrence in f.
void legeBezeichner(Aufschub& a, MainValidatorController& c, const RtInternalIdentifier& id, Befund& f)
{
    const RtExternalIdentifier external = c.getFieldStateRegistry().toExternalIdentifier(id);
    std::tie(f.nameAnfang, f.nameLaenge) = a.lege(external.getName());
    f.indexAnfang = uint32_t(a.indizes.size());
    f.indexAnzahl = uint32_t(external.getIndices().size());
    a.indizes.insert(a.indizes.end(), external.getIndices().begin(), external.getIndices().end());
    f.lfdNr = external.getLfdNr();
}

// What the controller's report makes of the identifier of the field at
// the binding and of the message, in its order: the message's
// placeholders filled, the external identifier with the binding's
// occurrence unless the rule keeps its own. literal, where given, is the
// message as a literal of the rule; else message holds it.
void merke(Aufschub& a, MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
           const char* literal, const std::string& message)
{
    const std::string feldId(feld);
    // identifierAt raises for a binding without indices, and before the text
    // is made.
    if (b.getIndices().empty()) static_cast<void>(identifierAt(feldId, b, std::string(), SemanticIndexSpec()));
    std::string text;
    if (literal != nullptr && std::strchr(literal, '$') != nullptr) {
        text = c.expandMessage(std::string(literal), b);
        literal = nullptr;
    } else if (literal == nullptr) {
        text = message.find('$') != std::string::npos ? c.expandMessage(message, b) : message;
    }
    const bool keepLfdNr = c.isKeepLfdNr();
    // The binding's occurrence, unless the rule keeps the registry's.
    const bool bindungsNr = !keepLfdNr && !b.getIndices().empty();
    Befund f{};
    // The external name and indices go straight to the texts and indices
    // of the run; only an identifier of another way is built.
    f.nameAnfang = uint32_t(a.zeichen.size());
    f.indexAnfang = uint32_t(a.indizes.size());
    if (c.getFieldStateRegistry().appendExternalIdentifierAt(feldId, b, a.zeichen, a.indizes,
                                                             bindungsNr ? nullptr : &f.lfdNr)) {
        f.nameLaenge = uint32_t(a.zeichen.size() - f.nameAnfang);
        f.indexAnzahl = uint32_t(a.indizes.size() - f.indexAnfang);
    } else {
        legeBezeichner(a, c, identifierAt(feldId, b, std::string(), SemanticIndexSpec()), f);
    }
    if (bindungsNr) f.lfdNr = b.getIndex(0);
    // The path of a generated rule is its literal: it need not be copied.
    if (const char* literal = c.getRulePathLiteral()) {
        if (a.pfade.empty() || a.pfade.back().literal != literal) a.pfade.push_back({literal, std::string()});
    } else {
        const std::string& pfad = c.getRulePath();
        if (a.pfade.empty() || a.pfade.back().literal != nullptr || a.pfade.back().text != pfad)
            a.pfade.push_back({nullptr, pfad});
    }
    f.pfad = uint32_t(a.pfade.size() - 1);
    f.art = c.getRegelart();
    f.keepLfdNr = keepLfdNr;
    f.nummer = nummer;
    f.literal = literal;
    if (literal == nullptr) std::tie(f.textAnfang, f.textLaenge) = a.lege(text);
    a.befunde.push_back(f);
}

// Hands the findings held back to the result, in their order, each under
// its rule, and makes the current rule again; a stays as it was bound.
void gibAus(Aufschub& a, MainValidatorController& c)
{
    if (a.befunde.empty()) return;
    // Each finding's identifier and text are made again from their parts,
    // in memory that serves the whole batch.
    Aufschub lauf;
    std::swap(lauf.befunde, a.befunde);
    std::swap(lauf.pfade, a.pfade);
    std::swap(lauf.zeichen, a.zeichen);
    std::swap(lauf.indizes, a.indizes);
    const char* literal = c.getRulePathLiteral();
    const std::string pfad = literal != nullptr ? std::string() : c.getRulePath();
    const uint32_t art = c.getRegelart();
    const bool keepLfdNr = c.isKeepLfdNr();
    thread_local Bezeichner id;
    thread_local std::string text;
    const Befund* vorher = nullptr;
    for (const Befund& f : lauf.befunde) {
        // The findings of one rule come one after the other: its rule is made once.
        if (vorher == nullptr || f.pfad != vorher->pfad || f.art != vorher->art || f.keepLfdNr != vorher->keepLfdNr) {
            const Pfad& p = lauf.pfade[f.pfad];
            if (p.literal != nullptr)
                c.setCurrentRule(p.literal, f.art, f.keepLfdNr);
            else
                c.setCurrentRule(p.text, f.art, f.keepLfdNr);
        }
        vorher = &f;
        const auto indizes = lauf.indizes.begin() + f.indexAnfang;
        id.name.assign(lauf.zeichen, f.nameAnfang, f.nameLaenge);
        id.indices.assign(indizes, indizes + f.indexAnzahl);
        id.lfdNr = f.lfdNr;
        if (f.literal != nullptr)
            text.assign(f.literal);
        else
            text.assign(lauf.zeichen, f.textAnfang, f.textLaenge);
        c.addResult(f.nummer, text, static_cast<const IIdentifier&>(id));
    }
    if (literal != nullptr)
        c.setCurrentRule(literal, art, keepLfdNr);
    else
        c.setCurrentRule(pfad, art, keepLfdNr);
    // The memory serves the next run of the thread.
    lauf.leere();
    std::swap(lauf.befunde, a.befunde);
    std::swap(lauf.pfade, a.pfade);
    std::swap(lauf.zeichen, a.zeichen);
    std::swap(lauf.indizes, a.indizes);
}

// At most this many findings are held back: a run with more hands them
// over in batches of this size, so that holding them back costs a bounded
// amount of memory, not one in proportion to the findings.
constexpr std::size_t kHoechstensAufgeschoben = 1024;

// Holds the finding back and hands over a full batch.
void halte(Aufschub& a, MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer,
           const char* literal, const std::string& message)
{
    merke(a, c, feld, b, nummer, literal, message);
    if (a.befunde.size() >= kHoechstensAufgeschoben) gibAus(a, c);
}

} // namespace

void report(MainValidatorController& c, const char* feld, const IterationState& b, const char* nummer, const char* text)
{
    Aufschub& a = aufschub();
    if (a.c != &c) {
        c.report(std::string(feld), b, nummer, text);
        return;
    }
    halte(a, c, feld, b, nummer, text, std::string());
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
    halte(a, c, feld, b, nummer, nullptr, message);
}

bool befundeAufschieben(MainValidatorController& c)
{
    const ValidationLogger& logger = c.getValidationLogger();
    if (logger.isRuleTraced() || logger.isDebugEnabled()) return false;
    Aufschub& a = aufschub();
    a.c = &c;
    a.leere();
    return true;
}

void befundeAusgeben(MainValidatorController& c)
{
    Aufschub& a = aufschub();
    if (a.c != &c) return;
    a.c = nullptr;
    gibAus(a, c);
}

Operanden liste(std::initializer_list<const FieldTemplate*> operanden)
{
    Operanden l;
    l.reserve(operanden.size());
    for (const FieldTemplate* t : operanden) l.push_back(*t);
    return l;
}

int32_t zeilen(const RuntimeController& c) { return std::min<int32_t>(99, c.getMaxZeile()); }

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
