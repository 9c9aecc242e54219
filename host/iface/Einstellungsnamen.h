#pragma once

#include <array>
#include <string_view>

namespace tavik::plugin2::iface {

// The names of every setting that a part of the system reads through the
// settings service or from the stand-in's own settings. The readers take
// their names from here, and the command-line host warns about a setting
// of any other name, which nothing would read.

// The plug-in's.
inline constexpr const char* kEinstellungTestdatum = "tavik.pruefung.datum";
inline constexpr const char* kEinstellungTeilpruefung = "tavik.pruefung.felder";
inline constexpr const char* kEinstellungRegelprotokoll = "tavik.zop.regelprotokoll";
inline constexpr const char* kEinstellungDruckvorlage = "tavik.druckvorlage";

// The stand-in host's.
inline constexpr const char* kEinstellungSchluesselCheckAntwort = "host.schluesselcheck.antwort";
inline constexpr const char* kEinstellungHerstellerAntwort = "host.hersteller.antwort";
inline constexpr const char* kEinstellungDiensteAus = "host.dienste.aus";
inline constexpr const char* kEinstellungMaxEingabe = "host.eingabe.maxbytes";
inline constexpr const char* kEinstellungSteuerdaten = "host.steuerdaten";
inline constexpr const char* kEinstellungKennung = "host.transmission.kennung";
inline constexpr const char* kEinstellungVorgang = "host.transmission.vorgang";
inline constexpr const char* kEinstellungFusstext = "host.print.fusstext";
inline constexpr const char* kEinstellungNamensteil = "host.print.namensteil";
inline constexpr const char* kEinstellungUebermittlungszeitpunkt = "host.print.uebermittlungszeitpunkt";
inline constexpr const char* kEinstellungHashcode = "host.print.hashcode";
inline constexpr const char* kEinstellungBetriebsmodus = "host.print.betriebsmodus";

inline constexpr std::array<std::string_view, 16> kEinstellungsnamen = {
    kEinstellungTestdatum,
    kEinstellungTeilpruefung,
    kEinstellungRegelprotokoll,
    kEinstellungDruckvorlage,
    kEinstellungSchluesselCheckAntwort,
    kEinstellungHerstellerAntwort,
    kEinstellungDiensteAus,
    kEinstellungMaxEingabe,
    kEinstellungSteuerdaten,
    kEinstellungKennung,
    kEinstellungVorgang,
    kEinstellungFusstext,
    kEinstellungNamensteil,
    kEinstellungUebermittlungszeitpunkt,
    kEinstellungHashcode,
    kEinstellungBetriebsmodus,
};

} // namespace tavik::plugin2::iface
