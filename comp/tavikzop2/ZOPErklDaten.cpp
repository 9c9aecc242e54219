/*
 * Holds the data of one declaration case: header values, a few loose texts, private numbers per
 * field, and fields with an extra text per identifier. Header values are ordinary field values in
 * the base class's store; getters and setters build the same identifier through one path rule and
 * so meet there. The other data live in members of their own. Names registered as unknown change
 * how a field is shown: such a name appears whole, a known one by its last part.
 */
#include "comp/tavikzop2/ZOPErklDaten.h"

#include "comp/tavikzop2/HostLog.h"

namespace tavik::zop2 {

// Also caught by handlers for std::runtime_error, so a handler for this case must stand before the
// general one.
PrivateKennnummerFehler::PrivateKennnummerFehler(const std::string& meldung) : std::runtime_error(meldung) {}

ZOPErklDaten::ZOPErklDaten() : ZOPDaten(std::string()) {}

ZOPErklDaten::ZOPErklDaten(const ZOPErklDaten& other) = default;

ZOPErklDaten::~ZOPErklDaten() = default;

// Gives the name under which a header value is stored: "StNr" becomes
// /Vorsatzdat/Vorsatzdaten/StNr. Reader, writer and presence check share it, so a change here
// moves all three together.
std::string ZOPErklDaten::vorsatzPfad(const std::string& name)
{
    return "/Vorsatzdat/Vorsatzdaten/" + name;
}

std::string ZOPErklDaten::vorsatzWert(const char* name) const
{
    // The flag false gives the identifier two indices of 1, although the path has three slashes.
    // setVorsatzWert must pass the same flag, because indices are part of the key. The cast makes
    // overload resolution see the interface type.
    return getWert(static_cast<const kavronrules_48_0::IIdentifier&>(ZOPIdentifier(vorsatzPfad(name), false)));
}

bool ZOPErklDaten::hatVorsatzWert(const std::string& name) const
{
    return hasWert(ZOPIdentifier(vorsatzPfad(name), false));
}

void ZOPErklDaten::setVorsatzWert(const char* name, const std::string& wert)
{
    addWert(ZOPIdentifier(vorsatzPfad(name), false), wert);
}

std::string ZOPErklDaten::getPfad(const kavronrules_48_0::IIdentifier& id) const
{
    const std::string& name = id.getName();
    if (istUnbekannt(name)) {
        return formatFeldText(id, name);
    }
    // The last part of the name, as getFeldkennung gives it, without a copy.
    const auto schnitt = name.rfind('/');
    // For /Vorsatzdat/Vorsatzdaten/StNr the last slash is at position 24, so the view starts at 25
    // and reads StNr. It points into the string of id, which must stay unchanged until
    // formatFeldText returns.
    return formatFeldText(id, schnitt == std::string::npos ? std::string_view(name)
                                                           : std::string_view(name).substr(schnitt + 1));
}

void ZOPErklDaten::addUnbekanntesFeld(const std::string& name)
{
    unbekannteFelder.insert(name);
}

// Only the name counts: once registered, a name is unknown for all indices and Untersachbereiche.
bool ZOPErklDaten::istUnbekannt(const std::string& name) const
{
    return unbekannteFelder.count(name) != 0;
}

// Makes the same choice as getPfad but returns the bare text, so a change to the rule for unknown
// names belongs in both.
std::string ZOPErklDaten::feldkennung(const kavronrules_48_0::IIdentifier& id) const
{
    return istUnbekannt(id.getName()) ? id.getName() : getFeldkennung(id);
}

void ZOPErklDaten::dump() const
{
    writeLog(2, "ZOPErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten");
    ZOPDaten::dump();
}

// Getter and setter of a value must use the same literal, upper and lower case included, because
// names are compared bytewise: "stNr" would address another field than "StNr".
std::string ZOPErklDaten::getUnterfallart() const { return vorsatzWert("unterfallart"); }
std::string ZOPErklDaten::getOrdNrArt() const { return vorsatzWert("ordNrArt"); }
std::string ZOPErklDaten::getVorgang() const { return vorsatzWert("vorgang"); }
std::string ZOPErklDaten::getStNr() const { return vorsatzWert("StNr"); }
std::string ZOPErklDaten::getID() const { return vorsatzWert("ID"); }
std::string ZOPErklDaten::getIDEhefrau() const { return vorsatzWert("IDEhefrau"); }
std::string ZOPErklDaten::getZeitraum() const { return vorsatzWert("Zeitraum"); }
std::string ZOPErklDaten::getErstelldatum() const { return vorsatzWert("Erstelldatum"); }
std::string ZOPErklDaten::getErstellzeit() const { return vorsatzWert("Erstellzeit"); }
std::string ZOPErklDaten::getAbsName() const { return vorsatzWert("AbsName"); }
std::string ZOPErklDaten::getAbsStr() const { return vorsatzWert("AbsStr"); }
std::string ZOPErklDaten::getAbsPlz() const { return vorsatzWert("AbsPlz"); }
std::string ZOPErklDaten::getAbsOrt() const { return vorsatzWert("AbsOrt"); }

void ZOPErklDaten::setUnterfallart(const std::string& wert) { setVorsatzWert("unterfallart", wert); }
void ZOPErklDaten::setOrdNrArt(const std::string& wert) { setVorsatzWert("ordNrArt", wert); }
void ZOPErklDaten::setVorgang(const std::string& wert) { setVorsatzWert("vorgang", wert); }
void ZOPErklDaten::setStNr(const std::string& wert) { setVorsatzWert("StNr", wert); }
void ZOPErklDaten::setID(const std::string& wert) { setVorsatzWert("ID", wert); }
void ZOPErklDaten::setIDEhefrau(const std::string& wert) { setVorsatzWert("IDEhefrau", wert); }
void ZOPErklDaten::setZeitraum(const std::string& wert) { setVorsatzWert("Zeitraum", wert); }
void ZOPErklDaten::setErstelldatum(const std::string& wert) { setVorsatzWert("Erstelldatum", wert); }
void ZOPErklDaten::setErstellzeit(const std::string& wert) { setVorsatzWert("Erstellzeit", wert); }
void ZOPErklDaten::setAbsName(const std::string& wert) { setVorsatzWert("AbsName", wert); }
void ZOPErklDaten::setAbsStr(const std::string& wert) { setVorsatzWert("AbsStr", wert); }
void ZOPErklDaten::setAbsPlz(const std::string& wert) { setVorsatzWert("AbsPlz", wert); }
void ZOPErklDaten::setAbsOrt(const std::string& wert) { setVorsatzWert("AbsOrt", wert); }

// An empty result means that no number is stored or that the stored one is empty;
// getPrivateKennnummern can tell the two apart.
std::string ZOPErklDaten::getPrivateKennnummer(const kavronrules_48_0::IIdentifier& id) const
{
    const auto it = findeFeld(privateKennnummern, id);
    return it == privateKennnummern.end() ? std::string() : it->second;
}

const std::string& ZOPErklDaten::getCopyright() const { return copyright; }
void ZOPErklDaten::setCopyright(const std::string& text) { copyright = text; }
const std::string& ZOPErklDaten::getBescheid() const { return bescheid; }
void ZOPErklDaten::setBescheid(const std::string& text) { bescheid = text; }
const std::string& ZOPErklDaten::getArtRueckuebermittlung() const { return artRueckuebermittlung; }
void ZOPErklDaten::setArtRueckuebermittlung(const std::string& text) { artRueckuebermittlung = text; }
const std::string& ZOPErklDaten::getSchluesselRueckuebermittlung() const { return schluesselRueckuebermittlung; }
void ZOPErklDaten::setSchluesselRueckuebermittlung(const std::string& text) { schluesselRueckuebermittlung = text; }
const std::string& ZOPErklDaten::getAdresseRueckuebermittlung() const { return adresseRueckuebermittlung; }
void ZOPErklDaten::setAdresseRueckuebermittlung(const std::string& text) { adresseRueckuebermittlung = text; }
const std::string& ZOPErklDaten::getTeleNummer() const { return teleNummer; }
void ZOPErklDaten::setTeleNummer(const std::string& text) { teleNummer = text; }
const std::string& ZOPErklDaten::getVersion() const { return version; }
void ZOPErklDaten::setVersion(const std::string& text) { version = text; }

void ZOPErklDaten::addPrivateKennnummer(const kavronrules_48_0::IIdentifier& id, const std::string& kennnummer)
{
    // try_emplace leaves an existing entry untouched, so after the exception the first number
    // still stands. The key covers name, Untersachbereich and indices: /A/B with indices 1,1 and
    // with 1,2 are two keys and may each hold a number.
    if (!privateKennnummern.try_emplace(ZOPIdentifier(id), kennnummer).second) {
        throw PrivateKennnummerFehler("Unter " + id.getName() + " ist bereits eine private Kennnummer hinterlegt worden");
    }
}

const FeldwertMap& ZOPErklDaten::getPrivateKennnummern() const
{
    return privateKennnummern;
}

const std::multimap<ZOPIdentifier, std::string>& ZOPErklDaten::getFelderOhneUsb() const
{
    return felderOhneUsb;
}

// Accepts repeats, unlike addPrivateKennnummer: adding "7" and then "8" for one identifier leaves
// two entries.
void ZOPErklDaten::addFeldOhneUsb(const kavronrules_48_0::IIdentifier& id, const std::string& usbText)
{
    // A multimap appends equal keys at the end of their range, keeping the
    // order in which they were added.
    felderOhneUsb.emplace(ZOPIdentifier(id), usbText);
}

} // namespace tavik::zop2
