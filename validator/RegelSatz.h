#pragma once

// The engine of the form's rule class: the full run with its three run
// orders, the area wrappers and the dispatchers, and the partial run with
// its checkers. It is written over the controller type and the class whose
// member operations the rules are, so the form instantiates it with the
// runtime's controller and its rule class, and the tests with a recording
// controller and rules of their own.

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/ITeilValidierungChecker.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/run/RuntimeController.h"
#include "rules/value/RtIdentifier.h"
#include "rules/value/ValidationResult.h"
#include "validator/RegelPlan.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavik_77_2019 {

// One row of a rule table: the rule's name (the name of its member
// operation and of its timing line), the kind it reports under, the field
// its findings name, the operation, and the guard of its deciding step
// (the first, or the first after leading absence tests) with the field ids
// of that step's operands, separated by blanks. A rule without that guard
// whose walk runs over the occurrences of areas names them, separated by
// blanks: without any occurrence of them it returns before its walk, after
// its current-rule call and, over two or more areas, the USB guard.
template <class Controller, class Eigner>
struct Regel {
    const char* name;
    uint32_t art;
    const char* feld;
    void (Eigner::*operation)(Controller&, const std::vector<int32_t>&);
    Waechter waechter = Waechter::Keiner;
    const char* waechterFelder = "";
    const char* bereiche = "";
};

template <class Controller, class Eigner>
class RegelSatz {
public:
    using Zeile = Regel<Controller, Eigner>;

    // The plan worked out from the table.
    RegelSatz(std::vector<Zeile> tabelle, const kavronrules_48_0::IMetaDataValidierung& meta)
        : tabelle_(std::move(tabelle)), zeitNamen_(zeitNamen(tabelle_)), plan_(beschreibe(tabelle_), meta)
    {
        schuetze();
        rahme();
    }

    // The plan of rows generated with the table, which must outlive the set.
    // Where the plan brings the guards as constant rows and their keys are
    // the registry's fixed keys, the set uses them as they stand.
    RegelSatz(std::vector<Zeile> tabelle, const PlanTabellen& plan)
        : tabelle_(std::move(tabelle)), zeitNamen_(zeitNamen(tabelle_)), plan_(plan)
    {
        const WaechterTabellen* w = plan.waechter;
        if (w != nullptr && w->zeilen.size() == tabelle_.size() && festeSchluessel(*w)) {
            schutz_ = w->zeilen;
            schluessel_ = w->schluessel;
        } else {
            schuetze();
        }
        rahme();
    }

    // Whether the keys of the guards' field ids are the registry's fixed
    // keys: fixes them unless keys were given out before.
    static bool festeSchluessel(const WaechterTabellen& w)
    {
        // One table per rule table, kept for the process like the rows.
        static const kavronrules_48_0::FieldStateRegistry::FixedKeys feste{w.namen, w.namenAnzahl};
        return feste.names == w.namen && kavronrules_48_0::FieldStateRegistry::fixKeys(&feste);
    }

    const RegelPlan& plan() const { return plan_; }
    const std::vector<Zeile>& tabelle() const { return tabelle_; }

    void alleRegeln(Eigner& owner, Controller& c, int32_t regelart) const
    {
        switch (regelart) {
        case 0: runFehlerRegeln(owner, c); return;
        case 1: runHinweisRegeln(owner, c); return;
        case 2: return; // the form has no information rules
        case 3: runAlleRegeln(owner, c); return;
        default: throw std::runtime_error(regelartNichtUnterstuetzt(regelart));
        }
    }

    void runFehlerRegeln(Eigner& owner, Controller& c) const
    {
        const bool bewacht = waechterAktiv();
        runGlobal(owner, c, ListeGlobal, false, bewacht);
        for (ListeId l : kBereichsListen) runArea(owner, c, l, false, bewacht);
    }

    void runHinweisRegeln(Eigner& owner, Controller& c) const
    {
        const bool bewacht = waechterAktiv();
        runGlobal(owner, c, ListeGlobalHinweis, false, bewacht);
        runArea(owner, c, ListeEUERHinweis, false, bewacht);
    }

    // The copy of the lists for all kinds: each list as for the error run,
    // the global and the "EUER" list followed by their hint rules.
    void runAlleRegeln(Eigner& owner, Controller& c) const
    {
        const bool bewacht = waechterAktiv();
        runGlobal(owner, c, ListeGlobal, true, bewacht);
        for (ListeId l : kBereichsListen) runArea(owner, c, l, true, bewacht);
    }

    // The wrapper of an area: its rules run only when the run recorded a
    // field of the area, and then once, for occurrence 1; the rules walk the
    // further occurrences themselves. UNKNOWN counts as present.
    void runArea(Eigner& owner, Controller& c, ListeId liste, bool mitHinweisen, bool bewacht = false) const
    {
        const std::string bereich = Regellisten[liste].bereich;
        kavronrules_48_0::ValidationResult r = kavronrules_48_0::VR_FALSE;
        if (c.areaPresent(r, bereich, 0, 0) == kavronrules_48_0::VR_FALSE) return;
        if (c.areaPresent(r, bereich, 1, 0) == kavronrules_48_0::VR_FALSE) return;
        static const std::vector<int32_t> index{1};
        rufeListe(owner, c, liste, index, bewacht);
        if (mitHinweisen && liste == ListeEUER) rufeListe(owner, c, ListeEUERHinweis, index, bewacht);
    }

    void runGlobal(Eigner& owner, Controller& c, ListeId liste, bool mitHinweisen, bool bewacht = false) const
    {
        static const std::vector<int32_t> index{0};
        rufeListe(owner, c, liste, index, bewacht);
        if (mitHinweisen) rufeListe(owner, c, ListeGlobalHinweis, index, bewacht);
    }

    // The partial run of one field number: the rules of that kind filed under
    // the field, through the block that handles the number.
    void checkFeld(Eigner& owner, Controller& c, uint32_t art, int32_t feldNummer,
                   const std::vector<int32_t>& index) const
    {
        const auto& bloecke = art == Hinweis ? bloeckeHinweis() : bloeckeFehler();
        for (std::size_t b = 0; b < bloecke.size(); ++b) {
            if (feldNummer <= bloecke[b].letztes) {
                checkFeldBereich(owner, c, art, b, feldNummer, index);
                return;
            }
        }
    }

    // One block: a number above its last field is refused; one below its
    // first field, or without rules, runs nothing, as the block has a case
    // only for its own fields.
    void checkFeldBereich(Eigner& owner, Controller& c, uint32_t art, std::size_t block, int32_t feldNummer,
                          const std::vector<int32_t>& index) const
    {
        const auto& bloecke = art == Hinweis ? bloeckeHinweis() : bloeckeFehler();
        if (block >= bloecke.size()) throw std::out_of_range("Block " + std::to_string(block) + " gibt es nicht");
        if (feldNummer > bloecke[block].letztes) {
            throw std::runtime_error("Die interne Feldnummer " + std::to_string(feldNummer) +
                                     " liegt nicht im Interval [" + std::to_string(bloecke[block].erstes) + "," +
                                     std::to_string(bloecke[block].letztes) + "].");
        }
        if (feldNummer < bloecke[block].erstes) return;
        const std::span<const uint16_t> regeln = plan_.regelnDesFeldes(art, feldNummer);
        if (!regeln.empty()) rufe(owner, c, regeln, index);
    }

private:
    static constexpr ListeId kBereichsListen[] = {ListeVorsatzdat, ListeEUER, ListeAVEUER, ListeSZ,
                                                  ListeSE,         ListeAVSE, ListeER,     ListeLuF};

    static const std::vector<FeldBlock>& bloeckeFehler()
    {
        static const std::vector<FeldBlock> bloecke(kFehlerBloecke.begin(), kFehlerBloecke.end());
        return bloecke;
    }
    static const std::vector<FeldBlock>& bloeckeHinweis()
    {
        static const std::vector<FeldBlock> bloecke(kHinweisBloecke.begin(), kHinweisBloecke.end());
        return bloecke;
    }

    static std::vector<RegelBeschreibung> beschreibe(const std::vector<Zeile>& tabelle)
    {
        std::vector<RegelBeschreibung> b;
        b.reserve(tabelle.size());
        for (const Zeile& z : tabelle) b.push_back({z.name, z.art, z.feld});
        return b;
    }

    // The name of a rule's timing line, made once per rule set rather than
    // at each of its calls.
    static std::vector<std::string> zeitNamen(const std::vector<Zeile>& tabelle)
    {
        std::vector<std::string> namen;
        namen.reserve(tabelle.size());
        for (const Zeile& z : tabelle) namen.push_back(std::string("mvk_") + z.name);
        return namen;
    }

    // The guards as field keys, per row the kind and its keys' place in one
    // array, taken once per rule set from the rows' texts: the keys are the
    // same in every registry of the process.
    void schuetze()
    {
        eigenerSchutz_.resize(tabelle_.size());
        for (std::size_t i = 0; i < tabelle_.size(); ++i) {
            const Zeile& z = tabelle_[i];
            if (z.waechter == Waechter::Keiner || z.waechterFelder == nullptr) continue;
            WaechterZeile& s = eigenerSchutz_[i];
            s.art = z.waechter;
            s.erster = static_cast<uint32_t>(eigeneSchluessel_.size());
            const std::string felder = z.waechterFelder;
            for (std::size_t a = 0; a < felder.size();) {
                std::size_t e = felder.find(' ', a);
                if (e == std::string::npos) e = felder.size();
                if (e > a) {
                    eigeneSchluessel_.push_back(kavronrules_48_0::FieldStateRegistry::keyOf(felder.substr(a, e - a)));
                }
                a = e + 1;
            }
            s.anzahl = static_cast<uint32_t>(eigeneSchluessel_.size()) - s.erster;
        }
        schutz_ = eigenerSchutz_;
        schluessel_ = eigeneSchluessel_;
    }

    using FirstStep = kavronrules_48_0::RuntimeController::FirstStep;
    using Operation = void (Eigner::*)(Controller&, const std::vector<int32_t>&);

    // What a full run reads of a rule before its call, one compact entry per
    // place in the dispatch lists, the lists one after the other in the
    // order of the plan, and the keys of the guards in the same order: the
    // test of the deciding step and where its keys stand (none without
    // keys). The operations, read only for the rules that run, stand apart.
    // A guard of one key holds the key itself in ersterSchluessel, as most
    // do, so that its test reads nothing but the entry. A rule guarded by
    // its areas instead has no keys, the areas as bits of bereiche (places
    // in bereichsNamen_) and ersterSchluessel 1 where it passes the USB
    // guard first.
    struct Wache {
        uint32_t ersterSchluessel;
        uint16_t schluesselAnzahl;
        FirstStep waechter;
        uint8_t bereiche;
    };
    static constexpr std::size_t kBereicheHoechstens = 8;

    // A value-list test of one value fails, as allPresent over its operand,
    // wherever the field holds no value.
    static FirstStep ersterSchritt(Waechter w)
    {
        return w == Waechter::AnyPresent        ? FirstStep::AnyPresent
               : w == Waechter::PresenceDiffers ? FirstStep::PresenceDiffers
                                                : FirstStep::AllPresent;
    }

    void rahme()
    {
        operationen_.reserve(tabelle_.size());
        for (const Zeile& z : tabelle_) operationen_.push_back(z.operation);
        for (std::size_t i = 0; i < tabelle_.size() && i < schutz_.size(); ++i) {
            const WaechterZeile& s = schutz_[i];
            if (s.anzahl == 0) continue;
            if (s.anzahl > UINT16_MAX || s.erster > schluessel_.size() || s.anzahl > schluessel_.size() - s.erster) {
                throw std::logic_error(std::string("Der Waechter der Regel ") + tabelle_[i].name +
                                       " hat mehr Felder, als sein Rahmen zaehlt");
            }
        }
        for (std::size_t l = 0; l < ListenAnzahl; ++l) {
            wachenAnfang_[l] = wachen_.size();
            for (const uint16_t i : plan_.liste(static_cast<ListeId>(l))) {
                Wache w{0, 0, FirstStep::AllPresent, 0};
                if (i < schutz_.size() && schutz_[i].anzahl != 0) {
                    const WaechterZeile& s = schutz_[i];
                    if (folgeSchluessel_.size() + s.anzahl > UINT32_MAX) {
                        throw std::logic_error("Die Waechter haben mehr Felder, als ihr Rahmen zaehlt");
                    }
                    w.schluesselAnzahl = static_cast<uint16_t>(s.anzahl);
                    w.waechter = ersterSchritt(s.art);
                    const auto keys = schluessel_.subspan(s.erster, s.anzahl);
                    if (s.anzahl == 1) {
                        w.ersterSchluessel = keys[0];
                    } else {
                        w.ersterSchluessel = static_cast<uint32_t>(folgeSchluessel_.size());
                        folgeSchluessel_.insert(folgeSchluessel_.end(), keys.begin(), keys.end());
                    }
                } else {
                    bereichsWache(w, tabelle_[i].bereiche);
                    bereicheDerListe_[l] |= w.bereiche;
                }
                wachen_.push_back(w);
            }
        }
    }

    // The area guard of a row from its areas' text; none where the text
    // names no area or more distinct areas than a guard holds.
    void bereichsWache(Wache& w, const char* text)
    {
        if (text == nullptr) return;
        const std::string bereiche = text;
        uint8_t bits = 0;
        std::size_t anzahl = 0;
        for (std::size_t a = 0; a < bereiche.size();) {
            std::size_t e = bereiche.find(' ', a);
            if (e == std::string::npos) e = bereiche.size();
            if (e > a) {
                const std::string name = bereiche.substr(a, e - a);
                std::size_t platz = 0;
                while (platz < bereichsNamen_.size() && bereichsNamen_[platz] != name) ++platz;
                if (platz == bereichsNamen_.size()) {
                    if (platz == kBereicheHoechstens) return;
                    bereichsNamen_.push_back(name);
                }
                bits |= static_cast<uint8_t>(1u << platz);
                ++anzahl;
            }
            a = e + 1;
        }
        w.bereiche = bits;
        w.ersterSchluessel = anzahl >= 2 ? 1 : 0;
    }

    // What the area guards of a list read of the run, once per list: the
    // listed areas without any occurrence, and whether the USB guard
    // passes; for a controller that cannot tell, no area is empty.
    struct Bereichslage {
        uint8_t leer = 0;
        bool usbGut = false;
    };
    Bereichslage bereichslage(const Controller& c, ListeId liste) const
    {
        Bereichslage lage;
        if constexpr (requires {
                          c.maxOccurrencesOfArea(std::string());
                          c.usbIndexFieldsValid();
                      }) {
            const uint8_t gefragt = bereicheDerListe_[liste];
            if (gefragt == 0) return lage;
            for (std::size_t b = 0; b < bereichsNamen_.size(); ++b) {
                if ((gefragt >> b & 1u) != 0 && c.maxOccurrencesOfArea(bereichsNamen_[b]) == 0) {
                    lage.leer |= static_cast<uint8_t>(1u << b);
                }
            }
            lage.usbGut = c.usbIndexFieldsValid();
        }
        return lage;
    }

    // Whether the guards can decide anything in this run, asked once per
    // list of a controller that can tell (each guard asks for itself
    // otherwise).
    static bool waechterGelten(const Controller& c)
    {
        if constexpr (requires { c.guardsApply(); }) {
            return c.guardsApply();
        } else {
            return true;
        }
    }

    // Whether the rule's guard shows, before the rule runs, that its deciding
    // step is FALSE under every binding, so that the rule would find nothing.
    bool faelltAus(const Controller& c, const Wache& w, const Bereichslage& lage) const
    {
        if (w.schluesselAnzahl == 0) {
            return w.bereiche != 0 && (w.bereiche & ~lage.leer) == 0 && (w.ersterSchluessel == 0 || lage.usbGut);
        }
        if (w.schluesselAnzahl == 1) return faelltAus(c, w.waechter, std::span<const uint32_t>(&w.ersterSchluessel, 1));
        return faelltAus(c, w.waechter,
                         std::span<const uint32_t>(folgeSchluessel_.data() + w.ersterSchluessel, w.schluesselAnzahl));
    }
    static bool faelltAus(const Controller& c, FirstStep waechter, std::span<const uint32_t> keys)
    {
        if constexpr (requires { c.firstStepFalseInFullRun(waechter, keys); }) {
            return c.firstStepFalseInFullRun(waechter, keys);
        } else {
            return c.firstStepFalseEverywhere(waechter, keys);
        }
    }

    // Every rule call is framed by the timing hooks, whether timing is on or
    // not: the hooks ask the logger each time and decide whether anything is
    // timed. An exception that leaves a rule leaves without its end hook.
    void rufe(Eigner& owner, Controller& c, std::span<const uint16_t> regeln, const std::vector<int32_t>& index) const
    {
        const int32_t erster = index.empty() ? 0 : index[0];
        const Operation* const operationen = operationen_.data();
        for (const uint16_t i : regeln) {
            const std::string& zeitName = zeitNamen_[i];
            const auto start = c.beginRule(zeitName, erster);
            (owner.*(operationen[i]))(c, index);
            c.endRule(zeitName, erster, start);
        }
    }

    // One dispatch list of a full run, framed as rufe frames. In a guarded
    // run a rule whose guard holds (or whose areas all lack an occurrence,
    // while the USB guard passes where it has one) is framed and not
    // called: its current-rule call only names the rule for what it would
    // report or log, and each rule makes its own before anything reads it.
    void rufeListe(Eigner& owner, Controller& c, ListeId liste, const std::vector<int32_t>& index, bool bewacht) const
    {
        if (bewacht && !waechterGelten(c)) bewacht = false;
        const int32_t erster = index.empty() ? 0 : index[0];
        const std::span<const uint16_t> regeln = plan_.liste(liste);
        const Wache* const wachen = wachen_.data() + wachenAnfang_[liste];
        const Operation* const operationen = operationen_.data();
        const Bereichslage lage = bewacht ? bereichslage(c, liste) : Bereichslage();
        for (std::size_t k = 0; k < regeln.size(); ++k) {
            const uint16_t i = regeln[k];
            const std::string& zeitName = zeitNamen_[i];
            const auto start = c.beginRule(zeitName, erster);
            if (!bewacht || !faelltAus(c, wachen[k], lage)) (owner.*(operationen[i]))(c, index);
            c.endRule(zeitName, erster, start);
        }
    }

    std::vector<Zeile> tabelle_;
    std::vector<std::string> zeitNamen_;
    RegelPlan plan_;
    // The guards: the plan's constant rows or the set's own.
    std::span<const WaechterZeile> schutz_;
    std::span<const uint32_t> schluessel_;
    std::vector<WaechterZeile> eigenerSchutz_;
    std::vector<uint32_t> eigeneSchluessel_;
    // One per row of the table.
    std::vector<Operation> operationen_;
    // One per place in the dispatch lists, from wachenAnfang_ of a list on.
    std::vector<Wache> wachen_;
    std::array<std::size_t, ListenAnzahl> wachenAnfang_{};
    std::vector<uint32_t> folgeSchluessel_;
    // The areas of the area guards, and per list those its guards name.
    std::vector<std::string> bereichsNamen_;
    std::array<uint8_t, ListenAnzahl> bereicheDerListe_{};
};

// The checkers of a partial run. Each is bound to the rule class whose rules
// it runs; the rule class hands out its rule set through regelSatz().
template <class Controller, class Eigner, uint32_t Art>
class TVCheckArt : public kavronrules_48_0::ITeilValidierungCheckerFuer<Controller> {
public:
    void setValidator(Eigner* owner) { eigner_ = owner; }

    void checkFeld(Controller& c, int32_t feldNummer, const std::vector<int32_t>& index) override
    {
        gebunden().regelSatz().checkFeld(*eigner_, c, Art, feldNummer, index);
    }

    void checkFeldBereich(std::size_t block, Controller& c, int32_t feldNummer, const std::vector<int32_t>& index)
    {
        gebunden().regelSatz().checkFeldBereich(*eigner_, c, Art, block, feldNummer, index);
    }

private:
    Eigner& gebunden() const
    {
        if (eigner_ == nullptr)
            throw std::logic_error("Der Pruefer der Teilvalidierung ist an keine Regelklasse gebunden");
        return *eigner_;
    }

    Eigner* eigner_ = nullptr;
};

// Checkers that run nothing: the information rules (the form has none) and
// the preliminary pass that precedes the real checker for every field.
template <class Controller, class Eigner>
class TVCheckLeer : public kavronrules_48_0::ITeilValidierungCheckerFuer<Controller> {
public:
    void setValidator(Eigner* owner) { eigner_ = owner; }
    void checkFeld(Controller&, int32_t, const std::vector<int32_t>&) override {}

private:
    Eigner* eigner_ = nullptr;
};

template <class Controller, class Eigner>
using TVCheckFehler = TVCheckArt<Controller, Eigner, Fehler>;
template <class Controller, class Eigner>
using TVCheckHinweis = TVCheckArt<Controller, Eigner, Hinweis>;
template <class Controller, class Eigner>
using TVCheckInfo = TVCheckLeer<Controller, Eigner>;
template <class Controller, class Eigner>
using TVCheckPreliminary = TVCheckLeer<Controller, Eigner>;

// All kinds: the error, hint and information checkers in this order; whoever
// builds it binds the three one by one.
template <class Controller, class Eigner>
class TVCheckAlle : public kavronrules_48_0::ITeilValidierungCheckerFuer<Controller> {
public:
    void checkFeld(Controller& c, int32_t feldNummer, const std::vector<int32_t>& index) override
    {
        fehler.checkFeld(c, feldNummer, index);
        hinweis.checkFeld(c, feldNummer, index);
        info.checkFeld(c, feldNummer, index);
    }

    TVCheckFehler<Controller, Eigner> fehler;
    TVCheckHinweis<Controller, Eigner> hinweis;
    TVCheckInfo<Controller, Eigner> info;
};

// The partial run: the checker of the rule kind, then two passes over the
// fields in the map's order. The first pass looks every field number up, so
// a field the metadata does not know stops the run before its first rule.
template <class Controller, class Eigner>
void checkFelder(Eigner& owner, Controller& c, int32_t regelart,
                 const std::map<std::string, kavronrules_48_0::RtInternalIdentifier>& felder,
                 const kavronrules_48_0::IMetaDataValidierung& meta)
{
    std::unique_ptr<kavronrules_48_0::ITeilValidierungCheckerFuer<Controller>> checker;
    switch (regelart) {
    case 0: {
        auto f = std::make_unique<TVCheckFehler<Controller, Eigner>>();
        f->setValidator(&owner);
        checker = std::move(f);
        break;
    }
    case 1: {
        auto h = std::make_unique<TVCheckHinweis<Controller, Eigner>>();
        h->setValidator(&owner);
        checker = std::move(h);
        break;
    }
    case 2: {
        auto i = std::make_unique<TVCheckInfo<Controller, Eigner>>();
        i->setValidator(&owner);
        checker = std::move(i);
        break;
    }
    case 3: {
        auto a = std::make_unique<TVCheckAlle<Controller, Eigner>>();
        a->fehler.setValidator(&owner);
        a->hinweis.setValidator(&owner);
        a->info.setValidator(&owner);
        checker = std::move(a);
        break;
    }
    default: throw std::runtime_error(regelartNichtUnterstuetzt(regelart));
    }

    TVCheckPreliminary<Controller, Eigner> vorab;
    vorab.setValidator(&owner);
    for (const auto& [id, feld] : felder) {
        vorab.checkFeld(c, meta.getValidierungsNummer(feld.getFeldId()), feld.getIndices());
    }
    for (const auto& [id, feld] : felder) {
        checker->checkFeld(c, meta.getValidierungsNummer(feld.getFeldId()), feld.getIndices());
    }
}

} // namespace tavik_77_2019
