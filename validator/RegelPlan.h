#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaDataValidierung;
}

namespace tavik_77_2019 {

// The kind under which a rule reports, whatever the kind a run asks for.
enum RegelArt : uint32_t { Fehler = 0, Hinweis = 1, Info = 2 };

// The test that decides a rule (its first, or the first after leading
// absence tests), where the rule's guard can decide it before the walk (the
// generator emits it with the field ids of the test's operands): a presence
// test, or a value-list test of one value (FALSE where the value is absent or
// inaccessible); Keiner for every other rule.
enum class Waechter : uint8_t { Keiner, AllPresent, AnyPresent, PresenceDiffers, InWerteliste };

// Whether a full run consults the guards; on unless a test switches them
// off to compare the findings of both. Thread-safe.
bool waechterAktiv();
void setzeWaechterAktiv(bool aktiv);

// What the plan needs to know of one row of a rule table.
struct RegelBeschreibung {
    const char* name;
    uint32_t art;
    // The field id (unique name) on which the rule reports its findings.
    const char* feld;
};

// The dispatch lists in the order of the generated list table.
enum ListeId : std::size_t {
    ListeGlobal = 0,
    ListeVorsatzdat,
    ListeEUER,
    ListeAVEUER,
    ListeSZ,
    ListeSE,
    ListeAVSE,
    ListeER,
    ListeLuF,
    ListeGlobalHinweis,
    ListeEUERHinweis,
    ListenAnzahl
};

// The blocks of field numbers into which the checkers of a partial run
// divide the fields that have rules: each block handles the numbers up to
// its upper bound and rejects a direct call with a higher number.
struct FeldBlock {
    int32_t erstes;
    int32_t letztes;
};

constexpr std::array<FeldBlock, 15> kFehlerBloecke = {{{0, 77},
                                                       {79, 149},
                                                       {151, 222},
                                                       {224, 301},
                                                       {302, 385},
                                                       {386, 465},
                                                       {466, 538},
                                                       {539, 610},
                                                       {611, 681},
                                                       {683, 754},
                                                       {755, 835},
                                                       {838, 915},
                                                       {916, 1005},
                                                       {1007, 1092},
                                                       {1093, 1154}}};
constexpr std::array<FeldBlock, 1> kHinweisBloecke = {{{53, 367}}};

// One dispatch list of a plan: rows of the rule table in the order they run.
struct PlanListe {
    const uint16_t* zeilen;
    std::size_t anzahl;
};

// The rules of one field in a plan: anzahl rows from erste on in the rows
// of the field's kind.
struct PlanFeld {
    int32_t feldNummer;
    uint32_t erste;
    uint32_t anzahl;
};

// The guard of one row of a rule table: its kind and where its fields'
// keys stand in the guard's list of keys (anzahl of them from erster on;
// none for a rule without a guard).
struct WaechterZeile {
    Waechter art;
    uint32_t erster;
    uint32_t anzahl;
};

// The guards of a rule table as constant rows: the field ids of every guard
// once, in ascending byte order, each with its fixed key (its place), one
// row per table row and the keys of the rows one after the other.
struct WaechterTabellen {
    const char* const* namen;
    std::size_t namenAnzahl;
    std::span<const WaechterZeile> zeilen;
    std::span<const uint32_t> schluessel;
};

// A plan as constant rows, generated with the rule table it indexes: per
// kind (Fehler, Hinweis) the fields ascending by number and their rows; the
// missing rules as a list ended by null; the guards, null for none.
struct PlanTabellen {
    const PlanListe* listen; // ListenAnzahl of them
    std::span<const uint16_t> regeln[2];
    std::span<const PlanFeld> felder[2];
    const char* const* fehlend;
    const WaechterTabellen* waechter = nullptr;
};

// The run plan of a rule table: for every dispatch list the table's rules in
// list order, and for every catalogue field number the rules that report on
// that field in the order of the partial check. Rules that the table does
// not hold are left out; they are named by fehlendeRegeln. A plan made from
// generated rows only points at them; one worked out from a table holds its
// own. It is neither copied nor moved, since its views may point into
// itself.
class RegelPlan {
public:
    // Works the plan out. Fails with std::logic_error when the table holds a
    // rule twice, a rule that no list names, a rule whose kind differs from
    // its list's, or more rules than a row number holds; fails as the
    // metadata fails for a field it does not know.
    RegelPlan(const std::vector<RegelBeschreibung>& tabelle, const kavronrules_48_0::IMetaDataValidierung& meta);
    // The plan of generated rows, which must outlive it; nothing is built.
    explicit RegelPlan(const PlanTabellen& tabellen);
    RegelPlan(const RegelPlan&) = delete;
    RegelPlan& operator=(const RegelPlan&) = delete;

    // Indices into the table.
    std::span<const uint16_t> liste(ListeId id) const { return listen_[id]; }
    // Empty when the field has no rule of that kind.
    std::span<const uint16_t> regelnDesFeldes(uint32_t art, int32_t feldNummer) const;
    // The listed rules that the table does not hold, in list order.
    const std::vector<std::string>& fehlendeRegeln() const { return fehlende_; }

    // The number that ends a rule's name ("600044" of "Euer_600044"), -1
    // when it ends in none.
    static int64_t nummerImNamen(const std::string& name);

private:
    std::array<std::span<const uint16_t>, ListenAnzahl> listen_;
    std::span<const uint16_t> regeln_[2];
    std::span<const PlanFeld> felder_[2];
    std::vector<std::string> fehlende_;
    // What a worked-out plan's views point at.
    std::array<std::vector<uint16_t>, ListenAnzahl> eigeneListen_;
    std::vector<uint16_t> eigeneRegeln_[2];
    std::vector<PlanFeld> eigeneFelder_[2];
};

// The text of the failure for a rule kind that the rule class does not run.
std::string regelartNichtUnterstuetzt(int32_t regelart);

} // namespace tavik_77_2019
