#pragma once

#include <string>

// Element and attribute names of both declaration dialects, shared by the
// reader and the NDS writer.
namespace tavik::zop2::xmlnamen {

inline const std::string Nutzdatenblock = "Nutzdatenblock";
inline const std::string NutzdatenHeader = "NutzdatenHeader";
inline const std::string NutzdatenTicket = "NutzdatenTicket";
inline const std::string Empfaenger = "Empfaenger";
inline const std::string id = "id";
inline const std::string Hersteller = "Hersteller";
inline const std::string ProduktName = "ProduktName";
inline const std::string ProduktVersion = "ProduktVersion";
inline const std::string DatenLieferant = "DatenLieferant";
inline const std::string RC = "RC";
inline const std::string Zusatz = "Zusatz";
inline const std::string Info = "Info";
inline const std::string SigUser = "SigUser";
inline const std::string version = "version";
inline const std::string Nutzdaten = "Nutzdaten";
inline const std::string DatenTeil = "DatenTeil";
inline const std::string Jahressteuererklaerung = "Jahressteuererklaerung";
inline const std::string Vorsatz = "Vorsatz";
inline const std::string unterfallart = "unterfallart";
inline const std::string ordNrArt = "ordNrArt";
inline const std::string vorgang = "vorgang";
inline const std::string StNr = "StNr";
inline const std::string ID = "ID";
inline const std::string IDEhefrau = "IDEhefrau";
inline const std::string Zeitraum = "Zeitraum";
inline const std::string Erstelldatum = "Erstelldatum";
inline const std::string Erstellzeit = "Erstellzeit";
inline const std::string AbsName = "AbsName";
inline const std::string AbsStr = "AbsStr";
inline const std::string AbsPlz = "AbsPlz";
inline const std::string AbsOrt = "AbsOrt";
inline const std::string Copyright = "Copyright";
inline const std::string TeleNummer = "TeleNummer";
inline const std::string Rueckuebermittlung = "Rueckuebermittlung";
inline const std::string bescheid = "bescheid";
inline const std::string ArtRueckuebermittlung = "ArtRueckuebermittlung";
inline const std::string SchluesselRueckuebermittlung = "SchluesselRueckuebermittlung";
inline const std::string AdresseRueckuebermittlung = "AdresseRueckuebermittlung";
inline const std::string Feld = "Feld";
inline const std::string nr = "nr";
inline const std::string lfdNr = "lfdNr";
inline const std::string index = "index";
inline const std::string wert = "wert";
inline const std::string alias = "alias";
inline const std::string Usb = "Usb";
inline const std::string Vordruck = "Vordruck";
inline const std::string name = "name";
inline const std::string format = "format";
inline const std::string Kz = "Kz";
inline const std::string usb = "usb";
inline const std::string sb = "sb";

inline const std::string UnbekanntesAttribut = "Unbekanntes Attribut ";
inline const std::string InElement = " in Element ";

} // namespace tavik::zop2::xmlnamen

namespace tavik::zop2 {

// Target namespace of the declaration schemas; the NDS writer writes it as
// the (already declared) default namespace.
inline const std::string& getSchemaNamespace()
{
    static const std::string ns = "http://www.kavron.example/kavronxml/schema/v11";
    return ns;
}

} // namespace tavik::zop2
