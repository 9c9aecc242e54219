/*
 * Sets data field values aside in a file and reads them back line by line, within a line in the
 * order they were laid. lege appends a record with a head that names the offset of the previous
 * record of the same line, so a list holds only the last offset and the count for each line.
 * naechster follows that chain back once per line to collect the offsets, then reads one record
 * per call. Reading uses the list up, and asking beyond its last value throws Kaputt.
 */
#include "host/print/Werteablage.h"

#include <cerrno>
#include <cstring>

namespace tavik::host::engine {

namespace {

using Werte = tavik::print2::DataItemDataField::Werte;

// The line's first value names no value before it.
constexpr uint64_t kKeiner = UINT64_MAX;

// A value as it is set aside and read back: the one description of both.
template <class A, class W>
void beschreibe(A& a, W& w)
{
    // The order of these calls is the layout of the record, for writing and reading alike.
    a.text(w.feldkennung);
    a.text(w.feldnummer);
    a.text(w.wert);
    a.text(w.format);
    a.text(w.sachbereich);
    a.text(w.kennzahl);
    a.text(w.sonderdruck);
    a.text(w.feldformat);
    a.text(w.vordefinierterTyp);
    a.text(w.datumsformat);
    a.zahl(w.mzi);
    a.zahl(w.usb);
    a.zahl(w.nachkommastellen);
    a.liste(w.indices, [&a](auto& i) { a.zahl(i); });
    a.wahr(w.morla);
    a.wahr(w.ersteSeite);
    a.zahl(w.lfdnrVordruck);
}

// A member that is added to the data field's values belongs in the
// description.
static_assert(satz::anzahlFelder<Werte>() == 17, "a member of DataItemDataField::Werte is missing in beschreibe");

} // namespace

Werteablage::Werteablage(const std::string& ordner) : datei_(ordner, Ablageart::Werte) {}

void Werteablage::lege(Liste& liste, int32_t zeile, const Werte& werte)
{
    SatzSchreiber satz;
    beschreibe(satz, werte);
    // The head stores the length in 32 bits, so a longer record is refused before the list or the
    // file changes.
    if (satz.bytes().size() > UINT32_MAX) throw AblageFehler{EFBIG, Ablageart::Werte};
    // An existing chain is left as it is; a new one starts at kKeiner. With records of one line at
    // offsets 0 and 100, their heads hold kKeiner and 0, and the chain holds 100 with a count of
    // 2.
    const auto [kette, neu] = liste.ketten_.try_emplace(zeile, Liste::Kette{kKeiner, 0});
    char kopf[kKopf];
    const uint64_t vorher = kette->second.letzter;
    const auto laenge = static_cast<uint32_t>(satz.bytes().size());
    std::memcpy(kopf, &vorher, sizeof vorher);
    std::memcpy(kopf + sizeof vorher, &laenge, sizeof laenge);
    // Taken before the writes below, the file's size is the offset at which this record's head
    // will begin.
    kette->second.letzter = datei_.groesse();
    ++kette->second.anzahl;
    datei_.schreibe(std::string_view(kopf, kKopf));
    datei_.schreibe(satz.bytes());
}

void Werteablage::liesKopf(uint64_t offset, uint64_t& vorher, uint32_t& laenge)
{
    char kopf[kKopf];
    if (!datei_.liesAb(offset, kopf, kKopf)) throw SatzLeser::Kaputt{};
    std::memcpy(&vorher, kopf, sizeof vorher);
    std::memcpy(&laenge, kopf + sizeof vorher, sizeof laenge);
}

Werte Werteablage::naechster(Liste& liste)
{
    if (liste.naechster_ >= liste.zeile_.size()) {
        // The next line: its values, found from its last one back.
        if (liste.ketten_.empty()) throw SatzLeser::Kaputt{};
        const auto kette = liste.ketten_.begin();
        liste.aktuelleZeile_ = kette->first;
        liste.zeile_.assign(static_cast<std::size_t>(kette->second.anzahl), 0);
        uint64_t offset = kette->second.letzter;
        // Filled from the end, as the chain runs backwards: offsets 100 and then 0 go to places 1
        // and 0. A chain that ends before the count is reached is Kaputt.
        for (std::size_t k = liste.zeile_.size(); k-- > 0;) {
            if (offset == kKeiner) throw SatzLeser::Kaputt{};
            liste.zeile_[k] = offset;
            uint32_t laenge = 0;
            // offset goes in by value and comes back by reference as the record before it.
            liesKopf(offset, offset, laenge);
        }
        liste.ketten_.erase(kette);
        liste.naechster_ = 0;
    }
    const uint64_t offset = liste.zeile_[liste.naechster_++];
    uint64_t vorher = 0;
    uint32_t laenge = 0;
    liesKopf(offset, vorher, laenge);
    puffer_.resize(laenge);
    if (!datei_.liesAb(offset + kKopf, puffer_.data(), laenge)) throw SatzLeser::Kaputt{};
    SatzLeser satz(puffer_);
    Werte werte;
    beschreibe(satz, werte);
    // Bytes left over mean that the stored length and the description do not agree.
    if (!satz.amEnde()) throw SatzLeser::Kaputt{};
    return werte;
}

void Werteablage::leere() { datei_.leere(); }

} // namespace tavik::host::engine
