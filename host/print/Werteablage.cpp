#include "host/print/Werteablage.h"

#include <algorithm>
#include <cerrno>

namespace tavik::host::engine {

namespace {

using Werte = tavik::print2::DataItemDataField::Werte;

// A value as it is set aside and read back: the one description of both.
template <class A, class W>
void beschreibe(A& a, W& w)
{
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
    if (satz.bytes().size() > UINT32_MAX) throw AblageFehler{EFBIG, Ablageart::Werte};
    liste.saetze_.push_back(Liste::Satz{datei_.groesse(), static_cast<uint32_t>(satz.bytes().size()), zeile});
    datei_.schreibe(satz.bytes());
}

void Werteablage::ordne(Liste& liste)
{
    std::stable_sort(liste.saetze_.begin(), liste.saetze_.end(),
                     [](const Liste::Satz& a, const Liste::Satz& b) { return a.zeile < b.zeile; });
    liste.naechster_ = 0;
}

Werte Werteablage::naechster(Liste& liste)
{
    const Liste::Satz& s = liste.saetze_.at(liste.naechster_++);
    puffer_.resize(s.laenge);
    if (!datei_.liesAb(s.offset, puffer_.data(), s.laenge)) throw SatzLeser::Kaputt{};
    SatzLeser satz(puffer_);
    Werte werte;
    beschreibe(satz, werte);
    if (!satz.amEnde()) throw SatzLeser::Kaputt{};
    return werte;
}

void Werteablage::leere() { datei_.leere(); }

} // namespace tavik::host::engine
