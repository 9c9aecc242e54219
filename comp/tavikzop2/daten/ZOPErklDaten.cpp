/*
 * Keeps a declaration's header values as ordinary field values and its remaining data in members
 * of its own. A header accessor passes a list position to vorsatzWert or setVorsatzWert, which
 * turn it into a prepared identifier and go through getWert or addWert. The set of unknown field
 * names decides how getPfad and feldkennung name a field: by its whole delivered text or by the
 * last part of its path. Private Kennnummern are unique per identifier, while fields without a
 * readable Untersachbereich may repeat.
 */
#include "comp/tavikzop2/daten/ZOPErklDaten.h"

#include "comp/tavikzop2/basis/HostLog.h"

#include <vector>

namespace tavik::zop2 {

PrivateKennnummerFehler::PrivateKennnummerFehler(const std::string& meldung) : std::runtime_error(meldung) {}

// A declaration starts with an empty path prefix.
ZOPErklDaten::ZOPErklDaten() : ZOPDaten(std::string()) {}

ZOPErklDaten::ZOPErklDaten(const ZOPErklDaten& other) = default;

ZOPErklDaten::~ZOPErklDaten() = default;

std::string ZOPErklDaten::vorsatzPfad(const std::string& name) { return "/Vorsatzdat/Vorsatzdaten/" + name; }

namespace {

// The identifiers of the header values, made once per thread: a check reads
// and writes them for every declaration.
enum VorsatzFeld {
    // The order must match vorsatzNamen, because the enumerator is the index into both that array
    // and the identifiers built from it. STNR, for example, is 3, which selects "StNr" and so the
    // path "/Vorsatzdat/Vorsatzdaten/StNr".
    UNTERFALLART,
    ORDNRART,
    VORGANG,
    STNR,
    ID_,
    IDEHEFRAU,
    ZEITRAUM,
    ERSTELLDATUM,
    ERSTELLZEIT,
    ABSNAME,
    ABSSTR,
    ABSPLZ,
    ABSORT,
    // Stays last: its value is the number of header fields and the size of vorsatzNamen.
    VORSATZFELDER
};

// A new header value needs its name here at the same place as its enumerator. With a name too few,
// the last entry would be a null pointer, from which vorsatzId would then build a string.
const char* const vorsatzNamen[VORSATZFELDER] = {
    "unterfallart", "ordNrArt",    "vorgang", "StNr",   "ID",     "IDEhefrau", "Zeitraum",
    "Erstelldatum", "Erstellzeit", "AbsName", "AbsStr", "AbsPlz", "AbsOrt",
};

const ZOPIdentifier& vorsatzId(VorsatzFeld feld)
{
    // Built on a thread's first call and constant afterwards, so no lock is needed. The returned
    // reference is valid only as long as the thread that asked for it.
    thread_local const std::vector<ZOPIdentifier> ids = [] {
        std::vector<ZOPIdentifier> alle;
        alle.reserve(VORSATZFELDER);
        for (const char* name : vorsatzNamen) {
            alle.emplace_back(ZOPErklDaten::vorsatzPfad(name), false);
        }
        return alle;
    }();
    // The index is not checked; callers pass enumerators below VORSATZFELDER.
    return ids[feld];
}

} // namespace

std::string ZOPErklDaten::vorsatzWert(int feld) const
{
    // The parameter is an int because the header does not know the enum of this file. The cast to
    // the interface selects the virtual getWert that the wrappers override.
    return getWert(static_cast<const kavronrules_48_0::IIdentifier&>(vorsatzId(static_cast<VorsatzFeld>(feld))));
}

bool ZOPErklDaten::hasVorsatzWert(const std::string& name) const
{
    // Takes any name, not just the listed ones, so the identifier is built for the call instead of
    // coming from vorsatzId.
    return hasWert(ZOPIdentifier(vorsatzPfad(name), false));
}

void ZOPErklDaten::setVorsatzWert(int feld, const std::string& wert)
{
    addWert(vorsatzId(static_cast<VorsatzFeld>(feld)), wert);
}

std::string ZOPErklDaten::getPfad(const kavronrules_48_0::IIdentifier& id) const
{
    const std::string& name = id.getName();
    // An unknown name is shown whole, even if it contains a slash, because cutting it would change
    // the delivered text.
    if (isUnbekannt(name)) {
        return formatFeldText(id, name);
    }
    // The last part of the name, as getFeldkennung gives it, without a copy.
    const auto schnitt = name.rfind('/');
    return formatFeldText(id, schnitt == std::string::npos ? std::string_view(name)
                                                           : std::string_view(name).substr(schnitt + 1));
}

// Adding a name again changes nothing, as the set holds it once.
void ZOPErklDaten::addUnbekanntesFeld(const std::string& name) { unbekannteFelder.insert(name); }

bool ZOPErklDaten::isUnbekannt(const std::string& name) const { return unbekannteFelder.count(name) != 0; }

std::string ZOPErklDaten::feldkennung(const kavronrules_48_0::IIdentifier& id) const
{
    // isUnbekannt is virtual, so a subclass that overrides it also decides which key a finding
    // names.
    return isUnbekannt(id.getName()) ? id.getName() : getFeldkennung(id);
}

void ZOPErklDaten::dump() const
{
    writeLog(2, "ZOPErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten");
    ZOPDaten::dump();
}

// The getters keep no copy: each call looks the value up again, so a value changed by addWert
// under the same path shows at once.
std::string ZOPErklDaten::getUnterfallart() const { return vorsatzWert(UNTERFALLART); }
std::string ZOPErklDaten::getOrdNrArt() const { return vorsatzWert(ORDNRART); }
std::string ZOPErklDaten::getVorgang() const { return vorsatzWert(VORGANG); }
std::string ZOPErklDaten::getStNr() const { return vorsatzWert(STNR); }
std::string ZOPErklDaten::getID() const { return vorsatzWert(ID_); }
std::string ZOPErklDaten::getIDEhefrau() const { return vorsatzWert(IDEHEFRAU); }
std::string ZOPErklDaten::getZeitraum() const { return vorsatzWert(ZEITRAUM); }
std::string ZOPErklDaten::getErstelldatum() const { return vorsatzWert(ERSTELLDATUM); }
std::string ZOPErklDaten::getErstellzeit() const { return vorsatzWert(ERSTELLZEIT); }
std::string ZOPErklDaten::getAbsName() const { return vorsatzWert(ABSNAME); }
std::string ZOPErklDaten::getAbsStr() const { return vorsatzWert(ABSSTR); }
std::string ZOPErklDaten::getAbsPlz() const { return vorsatzWert(ABSPLZ); }
std::string ZOPErklDaten::getAbsOrt() const { return vorsatzWert(ABSORT); }

// The setters write through the virtual addWert, so whatever an override does there, such as
// throwing, applies to them too.
void ZOPErklDaten::setUnterfallart(const std::string& wert) { setVorsatzWert(UNTERFALLART, wert); }
void ZOPErklDaten::setOrdNrArt(const std::string& wert) { setVorsatzWert(ORDNRART, wert); }
void ZOPErklDaten::setVorgang(const std::string& wert) { setVorsatzWert(VORGANG, wert); }
void ZOPErklDaten::setStNr(const std::string& wert) { setVorsatzWert(STNR, wert); }
void ZOPErklDaten::setID(const std::string& wert) { setVorsatzWert(ID_, wert); }
void ZOPErklDaten::setIDEhefrau(const std::string& wert) { setVorsatzWert(IDEHEFRAU, wert); }
void ZOPErklDaten::setZeitraum(const std::string& wert) { setVorsatzWert(ZEITRAUM, wert); }
void ZOPErklDaten::setErstelldatum(const std::string& wert) { setVorsatzWert(ERSTELLDATUM, wert); }
void ZOPErklDaten::setErstellzeit(const std::string& wert) { setVorsatzWert(ERSTELLZEIT, wert); }
void ZOPErklDaten::setAbsName(const std::string& wert) { setVorsatzWert(ABSNAME, wert); }
void ZOPErklDaten::setAbsStr(const std::string& wert) { setVorsatzWert(ABSSTR, wert); }
void ZOPErklDaten::setAbsPlz(const std::string& wert) { setVorsatzWert(ABSPLZ, wert); }
void ZOPErklDaten::setAbsOrt(const std::string& wert) { setVorsatzWert(ABSORT, wert); }

std::string ZOPErklDaten::getPrivateKennnummer(const kavronrules_48_0::IIdentifier& id) const
{
    // Few declarations carry any: a finding then asks nothing of the map.
    if (privateKennnummern.empty()) {
        return std::string();
    }
    const auto it = findeFeld(privateKennnummern, id);
    // An empty result can mean that the field has no entry or that an empty Kennnummer was stored
    // for it.
    return it == privateKennnummern.end() ? std::string() : it->second;
}

// The texts from here to the version are plain members and not field values, so getWert does not
// find them and addWert does not change them.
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
    // try_emplace leaves an existing entry untouched and reports false. If "A" is stored and "B"
    // follows for the same identifier, the call throws and "A" remains.
    if (!privateKennnummern.try_emplace(ZOPIdentifier(id), kennnummer).second) {
        throw PrivateKennnummerFehler("Unter " + id.getName() +
                                      " ist bereits eine private Kennnummer hinterlegt worden");
    }
}

const FeldwertMap& ZOPErklDaten::getPrivateKennnummern() const { return privateKennnummern; }

const std::multimap<ZOPIdentifier, std::string>& ZOPErklDaten::getFelderOhneUsb() const { return felderOhneUsb; }

void ZOPErklDaten::addFeldOhneUsb(const kavronrules_48_0::IIdentifier& id, const std::string& usbText)
{
    // A multimap appends equal keys at the end of their range, keeping the
    // order in which they were added.
    felderOhneUsb.emplace(ZOPIdentifier(id), usbText);
}

// The map gets identifier and text, the vector the full record. The map is sorted by identifier,
// whereas the vector keeps the order of the calls.
void ZOPErklDaten::addFeldOhneUsb(const kavronrules_48_0::IIdentifier& id, const std::string& usbText,
                                  const std::string& wert, const std::string& privateKennnummer)
{
    // Goes through the shorter overload, which on its own fills just the map; a field added that
    // way has no record in felderOhneUsbMitWert. The two containers can thus differ in size.
    addFeldOhneUsb(id, usbText);
    felderOhneUsbMitWert.push_back({ZOPIdentifier(id), usbText, wert, privateKennnummer});
}

const std::vector<ZOPErklDaten::FeldOhneUsb>& ZOPErklDaten::getFelderOhneUsbMitWert() const
{
    // The reference is to the live list, and a later addFeldOhneUsb with a value may move its
    // elements, so iterators into it must not be kept across such a call.
    return felderOhneUsbMitWert;
}

} // namespace tavik::zop2
