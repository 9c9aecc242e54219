#include "comp/tavikzop2/xml/ErklSteuerWriter.h"

#include "comp/tavikzop2/basis/Fortschritt.h"
#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/daten/ZOPDatenIterator.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "erklxml/ErklXmlNamen.h"
#include "host/iface/ProcessingRequest.h"
#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "util/XmlStreamWriter.h"

#include <boost/any.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

namespace tavik::zop2 {

namespace n = erklxml::xmlnamen;
using tavik::util::xml::escapedLength;
using tavik::util::xml::Escaping;
using tavik::util::xml::XmlStreamWriter;

namespace {

// Date and time of creation as the writer normalises them.
struct Erstellung {
    int jahr = 0;
    int monat = 0;
    int tag = 0;
    int stunde = 0;
    int minute = 0;
    int sekunde = 0;
};

Erstellung jetzt()
{
    const std::time_t sekunden = std::time(nullptr);
    std::tm lokal{};
    localtime_r(&sekunden, &lokal);
    return {lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday, lokal.tm_hour, lokal.tm_min, lokal.tm_sec};
}

// Year of up to four digits, then month, day, hour, minute, second of up to
// two; numbers not read stay 0. False only when the text is empty or white
// space.
bool liesKompakt(const std::string& text, Erstellung& ziel)
{
    Erstellung gelesen;
    const int ergebnis = std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &gelesen.jahr, &gelesen.monat, &gelesen.tag,
                                     &gelesen.stunde, &gelesen.minute, &gelesen.sekunde);
    if (ergebnis == EOF) {
        return false;
    }
    ziel = gelesen;
    return true;
}

std::string nullGefuellt(int zahl, int breite)
{
    std::string text = std::to_string(zahl);
    if (zahl >= 0 && static_cast<int>(text.size()) < breite) {
        text.insert(0, static_cast<size_t>(breite) - text.size(), '0');
    }
    return text;
}

std::string indexText(int32_t index)
{
    std::string text = std::to_string(index);
    return text.size() == 1 ? "0" + text : text;
}

// The Untersachbereich as it was delivered: the stand-in for a delivered -2
// goes back to -2, which reading turns into the stand-in again.
std::string usbText(int32_t usb) { return std::to_string(usb == ZOPIdentifier::USB_MINUS_ZWEI ? -2 : usb); }

// The first character of the text that XML 1.0 forbids, as four hex digits:
// a control character other than tab, line feed and carriage return, or
// U+FFFE, U+FFFF. The writer takes the values as UTF-8 and writes the
// markup characters as references; nothing else is changed on the way.
std::optional<std::string> unzulaessigesZeichen(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned zeichen = 0x10000;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            zeichen = c;
        } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            zeichen = 0xFF00u | static_cast<unsigned char>(text[i + 2]) | 0x40u;
        }
        if (zeichen != 0x10000) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", zeichen);
            return std::string(hex);
        }
    }
    return std::nullopt;
}

// The most a Feld element takes besides its number, its value and its
// alias: its line with four tabs, the names of its attributes, a format
// letter and an index of up to eleven characters; with a partner the Kz
// line and the end tag too, with a number of up to eleven characters.
constexpr std::size_t kJeFeld = 58;
constexpr std::size_t kJeFeldMitUsb = kJeFeld + 42;
constexpr std::size_t kJeAlias = 9;
// A Vordruck's start and end lines besides its name; and what follows the
// last one.
constexpr std::size_t kJeVordruck = 64;
constexpr std::size_t kSchluss = 128;

// The Vordruck a top-level container stands for.
struct VordruckEintrag {
    std::string name;
    uint64_t position = 0;
};

// One Vordruck occurrence; the name takes no part in the order.
struct VordruckSchluessel {
    int32_t usb = 0;
    std::string name;
    uint64_t position = 0;
    int32_t lfdNr = 0;
    bool operator<(const VordruckSchluessel& other) const
    {
        return std::tie(usb, position, lfdNr) < std::tie(other.usb, other.position, other.lfdNr);
    }
};

using ContainerTabelle = std::map<std::string, VordruckEintrag>;
// The fields of each Vordruck occurrence in the order the block's iterator
// gives them, as their positions in the store it walks: four bytes a value,
// where a copy of each identifier would cost a hundred.
using GruppenTabelle = std::map<VordruckSchluessel, std::vector<uint32_t>>;
struct Gruppierung {
    GruppenTabelle gruppen;
    // The store the positions count in: the block's own, or `kopie` for an
    // iterator of another kind.
    const FeldwertSpeicher* werte = nullptr;
    FeldwertSpeicher kopie;
    // The bytes that the numbers and values of the grouped fields take in
    // the text.
    std::size_t feldBytes = 0;
};

const kavronrules_48_0::IMetaFeld* findeMetaFeld(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                 const kavronrules_48_0::IIdentifier& id)
{
    const boost::any antwort = meta.getWertParams("MetaFeld", {boost::any(getFeldkennung(id))});
    const auto* feld = antwort.empty() ? nullptr : boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
    // The field number is the last part of the stored name; it only stands
    // for the field when the whole name is that field's path. An unknown
    // field delivered as "x/6002302" would otherwise be written as 6002302.
    const boost::any pfad = feld == nullptr ? boost::any() : feld->getWert("PfadName");
    if (feld == nullptr || pfad.empty() || boost::any_cast<const std::string&>(pfad) != id.getName()) {
        throw std::runtime_error("Metainformationen für Feld \"" + id.getName() + "\" nicht gefunden");
    }
    return feld;
}

VordruckEintrag getContainerEintrag(const kavronrules_48_0::IMetaContainer& container)
{
    const boost::any& name = container.getWert("Name");
    return {name.empty() ? std::string() : boost::any_cast<const std::string&>(name), 0};
}

ContainerTabelle getContainerEintraege(const kavronrules_48_0::IMetaDatenartVZApp& meta)
{
    const auto& liste =
        boost::any_cast<const std::vector<const kavronrules_48_0::IMetaContainer*>&>(meta.getWert("ContainerListe"));
    ContainerTabelle tabelle;
    for (size_t i = 0; i < liste.size(); ++i) {
        if (liste[i] == nullptr) {
            continue;
        }
        VordruckEintrag eintrag = getContainerEintrag(*liste[i]);
        eintrag.position = i;
        tabelle.try_emplace(eintrag.name, eintrag);
    }
    return tabelle;
}

VordruckEintrag getVordruckEintrag(ContainerTabelle& tabelle, const kavronrules_48_0::IMetaFeld& feld)
{
    const auto& pfad = boost::any_cast<const std::string&>(feld.getWert("PfadName"));
    if (pfad.empty()) {
        throw std::out_of_range("PfadName ist leer");
    }
    const auto ende = pfad.find('/', 1);
    const std::string bereich = pfad.substr(1, ende == std::string::npos ? std::string::npos : ende - 1);
    return tabelle.try_emplace(bereich, VordruckEintrag{}).first->second;
}

std::string getFormatKennzeichen(const kavronrules_48_0::IMetaFeld& feld)
{
    const boost::any& kennzeichen = feld.getWert("FormatKennzeichen");
    if (kennzeichen.empty()) {
        return "C";
    }
    const auto& text = boost::any_cast<const std::string&>(kennzeichen);
    return text.substr(0, 1);
}

void gruppiereFelder(const kavronrules_48_0::IDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                     const ErklSteuerWriter::VordruckNamen& vordruckNamen, Gruppierung& gruppierung)
{
    ContainerTabelle container = getContainerEintraege(meta);
    gruppierung.gruppen.clear();
    gruppierung.feldBytes = 0;
    const std::unique_ptr<kavronrules_48_0::IDatenIterator> it(block.createIterator());
    std::size_t von = 0;
    const FeldwertSpeicher& werte = feldwerteVon(*it, gruppierung.kopie, von);
    gruppierung.werte = &werte;
    if (werte.size() > UINT32_MAX) {
        throw std::runtime_error("zu viele Feldwerte");
    }
    ZOPIdentifier gelesen(std::string(), false);
    for (std::size_t position = von; position < werte.size(); ++position) {
        werte.identifier(position, gelesen);
        const kavronrules_48_0::IIdentifier& id = gelesen;
        const auto& indices = id.getIndices();
        if (indices.size() != 2) {
            throw std::runtime_error("IIdentifier indices Größe != 2!");
        }
        const kavronrules_48_0::IMetaFeld* feld = findeMetaFeld(meta, id);
        const VordruckEintrag eintrag = getVordruckEintrag(container, *feld);
        const auto umbenannt = vordruckNamen.find(eintrag.name);
        if (umbenannt != vordruckNamen.end() && umbenannt->second.empty()) {
            continue;
        }
        gruppierung.gruppen[VordruckSchluessel{id.getLfdNr(), eintrag.name, eintrag.position, indices[0]}].push_back(
            static_cast<uint32_t>(position));
        const std::string& name = id.getName();
        gruppierung.feldBytes +=
            escapedLength(std::string_view(name).substr(name.rfind('/') + 1), Escaping::Attribute) +
            escapedLength(werte.wert(position), Escaping::Attribute);
    }
}

void schreibeFelder(int32_t usb, const std::vector<uint32_t>& positionen, const FeldwertSpeicher& werte,
                    const kavronrules_48_0::IMetaDatenartVZApp& meta, const ZOPErklDaten& block,
                    XmlStreamWriter& writer)
{
    if (positionen.empty()) {
        return;
    }
    // One identifier, made anew in place for each field.
    ZOPIdentifier eintrag = werte.identifier(positionen.front());
    for (const uint32_t position : positionen) {
        werte.identifier(position, eintrag);
        const kavronrules_48_0::IIdentifier* id = &eintrag;
        const kavronrules_48_0::IMetaFeld* feld = findeMetaFeld(meta, *id);
        const boost::any& transient = feld->getWert("TransientField");
        if (transient.empty()) {
            throw std::runtime_error("Nutzdatenfeld-Kennzeichen für Feld \"" + id->getName() + "\" nicht gefunden");
        }
        if (boost::any_cast<bool>(transient)) {
            continue;
        }
        if (usb == ZOPIdentifier::KEIN_USB) {
            writer.writeEmptyElement(n::Feld);
        } else {
            writer.writeStartElement(n::Feld);
        }
        writer.writeAttribute(n::format, getFormatKennzeichen(*feld));
        writer.writeAttribute(n::index, indexText(id->getIndices()[1]));
        writer.writeAttribute(n::nr, getFeldkennung(*id));
        writer.writeAttribute(n::wert, block.getWert(*id));
        // The sender's identification of the line travels back with it.
        const std::string kennnummer = block.getPrivateKennnummer(*id);
        if (!kennnummer.empty()) {
            writer.writeAttribute(n::alias, kennnummer);
        }
        if (usb != ZOPIdentifier::KEIN_USB) {
            writer.writeEmptyElement(n::Kz);
            writer.writeAttribute(n::usb, usbText(usb));
            writer.writeEndElement();
        }
    }
}

void schreibeErstellung(const ZOPErklDaten& block, XmlStreamWriter& writer)
{
    Erstellung zeit = jetzt();
    const std::string datum = block.getErstelldatum();
    if (!datum.empty() && !liesKompakt(datum + block.getErstellzeit(), zeit)) {
        throw std::runtime_error("Erstellzeit ist falsch und kann im ErklSteuerWriter nicht geparst werden");
    }
    writer.writeTextElement(n::Erstelldatum,
                            nullGefuellt(zeit.jahr, 4) + nullGefuellt(zeit.monat, 2) + nullGefuellt(zeit.tag, 2));
    writer.writeTextElement(n::Erstellzeit, nullGefuellt(zeit.stunde, 2) + nullGefuellt(zeit.minute, 2) +
                                                nullGefuellt(zeit.sekunde, 2));
}

void schreibeVorsatz(const ZOPErklDaten& block, XmlStreamWriter& writer)
{
    // A header value the declaration does not hold stays out: an empty
    // attribute or element would read back as an empty value, which the
    // check refuses where it would have asked for the missing one.
    writer.writeStartElement(n::Vorsatz);
    const auto attributWennGegeben = [&](const std::string& name, const std::string& wert) {
        if (block.hasVorsatzWert(name)) {
            writer.writeAttribute(name, wert);
        }
    };
    attributWennGegeben(n::ordNrArt, block.getOrdNrArt());
    attributWennGegeben(n::unterfallart, block.getUnterfallart());
    attributWennGegeben(n::vorgang, block.getVorgang());
    const auto wennGegeben = [&](const std::string& name, const std::string& wert) {
        if (block.hasVorsatzWert(name)) {
            writer.writeTextElement(name, wert);
        }
    };
    // An empty tax number or identification number is written too: it reads
    // back as the empty value, whose finding the check then reports again.
    wennGegeben(n::StNr, block.getStNr());
    wennGegeben(n::ID, block.getID());
    wennGegeben(n::IDEhefrau, block.getIDEhefrau());
    wennGegeben(n::Zeitraum, block.getZeitraum());
    schreibeErstellung(block, writer);
    wennGegeben(n::AbsName, block.getAbsName());
    wennGegeben(n::AbsStr, block.getAbsStr());
    wennGegeben(n::AbsPlz, block.getAbsPlz());
    wennGegeben(n::AbsOrt, block.getAbsOrt());
    writer.writeTextElement(n::Copyright, block.getCopyright());
    writer.writeTextElement(n::TeleNummer, block.getTeleNummer());
    // The return-transmission data travel back too, so that a declaration
    // read again still asks for (or declines) the electronic notice.
    if (!block.getBescheid().empty() || !block.getArtRueckuebermittlung().empty() ||
        !block.getSchluesselRueckuebermittlung().empty() || !block.getAdresseRueckuebermittlung().empty()) {
        writer.writeStartElement(n::Rueckuebermittlung);
        if (!block.getBescheid().empty()) {
            writer.writeAttribute(n::bescheid, block.getBescheid());
        }
        writer.writeOptionalTextElement(n::ArtRueckuebermittlung, block.getArtRueckuebermittlung());
        writer.writeOptionalTextElement(n::SchluesselRueckuebermittlung, block.getSchluesselRueckuebermittlung());
        writer.writeOptionalTextElement(n::AdresseRueckuebermittlung, block.getAdresseRueckuebermittlung());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void schreibeVordrucke(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                       const ErklSteuerWriter::VordruckNamen& vordruckNamen, XmlStreamWriter& writer)
{
    Gruppierung gruppierung;
    gruppiereFelder(block, meta, vordruckNamen, gruppierung);
    // Room for all that follows at once, as the groups tell its size, so
    // that the text is never copied as it grows: it would be held twice.
    std::size_t bedarf = kSchluss + gruppierung.feldBytes;
    for (const auto& [schluessel, positionen] : gruppierung.gruppen) {
        const auto umbenannt = vordruckNamen.find(schluessel.name);
        bedarf +=
            kJeVordruck +
            escapedLength(umbenannt == vordruckNamen.end() ? schluessel.name : umbenannt->second, Escaping::Attribute) +
            positionen.size() * (schluessel.usb == ZOPIdentifier::KEIN_USB ? kJeFeld : kJeFeldMitUsb);
    }
    for (const auto& [id, kennnummer] : block.getPrivateKennnummern()) {
        bedarf += kJeAlias + escapedLength(kennnummer, Escaping::Attribute);
    }
    writer.reserve(bedarf);
    Fortschritt fortschritt(hostContext);
    const auto anzahl = static_cast<uint32_t>(gruppierung.gruppen.size());
    uint32_t nummer = 0;
    for (const auto& [schluessel, positionen] : gruppierung.gruppen) {
        fortschritt.melde(20, nummer++, anzahl);
        writer.writeStartElement(n::Vordruck);
        writer.writeAttribute(n::lfdNr, std::to_string(schluessel.lfdNr));
        const auto umbenannt = vordruckNamen.find(schluessel.name);
        writer.writeAttribute(n::name, umbenannt == vordruckNamen.end() ? schluessel.name : umbenannt->second);
        schreibeFelder(schluessel.usb, positionen, *gruppierung.werte, meta, block, writer);
        writer.writeEndElement();
    }
    fortschritt.melde(20, anzahl, anzahl);
}

int32_t schreibeJahressteuererklaerung(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                       const ErklSteuerWriter::VordruckNamen& vordruckNamen, XmlStreamWriter& writer)
{
    try {
        // A field under a partner number that cannot be read keeps no place in
        // the NDS: rather than leave it out, which would lose its finding
        // and its value, the declaration is not written.
        if (const auto anzahl = block.getFelderOhneUsb().size(); anzahl != 0) {
            const char* const text = anzahl == 1 ? " Feld steht unter einer nicht lesbaren USB-Nummer und kann"
                                                 : " Felder stehen unter einer nicht lesbaren USB-Nummer und können";
            throw std::runtime_error(std::to_string(anzahl) + text +
                                     " nicht zurückgeschrieben werden (keinUsbAngegeben)");
        }
        writer.writeStartElement(n::Jahressteuererklaerung);
        // The version that was read travels back, an empty or missing one as
        // the empty value: any other text changes what the checks of the
        // declaration read back find (a "1" loses the finding that the
        // version is empty), so the written NDS keeps the delivery's fault.
        writer.writeAttribute(n::version, block.getVersion());
        schreibeVorsatz(block, writer);
        schreibeVordrucke(hostContext, block, meta, vordruckNamen, writer);
        writer.writeEndElement();
        return 0;
    } catch (const std::runtime_error& e) {
        writeLog(4, std::string("Fehler beim Schreiben der NDS-XML: ") + e.what());
        return static_cast<int32_t>(WRITER_FEHLER);
    }
}

void schreibeNutzdatenHeader(const ZOPDaten& block, XmlStreamWriter& writer)
{
    writer.writeStartElement(n::NutzdatenHeader);
    writer.writeAttribute(n::version, block.getNutzdatenHeaderVersion());
    writer.writeTextElement(n::NutzdatenTicket, block.getNutzdatenTicket());
    writer.writeStartElement(n::Empfaenger);
    writer.writeAttribute(n::id, block.getEmpfaengerId());
    writer.writeCharacters(block.getEmpfaenger());
    writer.writeEndElement();
    if (!block.getProduktName().empty() || !block.getProduktVersion().empty()) {
        writer.writeStartElement(n::Hersteller);
        writer.writeOptionalTextElement(n::ProduktName, block.getProduktName());
        writer.writeOptionalTextElement(n::ProduktVersion, block.getProduktVersion());
        writer.writeEndElement();
    }
    writer.writeOptionalTextElement(n::DatenLieferant, block.getDatenLieferant());
    const auto& zusatzInfos = block.getZusatzInfos();
    if (!zusatzInfos.empty()) {
        writer.writeStartElement(n::Zusatz);
        for (const auto& eintrag : zusatzInfos) {
            writer.writeTextElement(n::Info, eintrag);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace

uint32_t ErklSteuerWriter::schreibeNds(tavik::plugin2::iface::HostContext* hostContext,
                                       tavik::plugin2::iface::ProcessingRequest* request,
                                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                       const VordruckNamen& vordruckNamen)
{
    const auto* liste = dynamic_cast<const ZOPNutzdatenListe*>(request->getNutzdaten());
    if (liste == nullptr) {
        writeLog(4, "Nutzdatenliste entspricht nicht dem richtigen Typ");
        return 610001001;
    }
    if (liste->size() != 1) {
        writeLog(4, "Falsche Anzahl an Nutzdaten Elementen in der Nutzdatenliste");
        return 610001001;
    }
    const auto& block = dynamic_cast<const ZOPErklDaten&>(*liste->at(0));
    std::string text;
    const uint32_t code = schreibeNutzdatenblock(hostContext, block, meta, vordruckNamen, text);
    if (code == 0) {
        request->setResultXml(text);
    }
    return code;
}

uint32_t ErklSteuerWriter::schreibeNutzdatenblock(tavik::plugin2::iface::HostContext* hostContext,
                                                  const ZOPErklDaten& block,
                                                  const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                  const VordruckNamen& vordruckNamen, std::string& text)
{
    const std::string& ns = erklxml::getSchemaNamespace();
    std::string ausgabe;
    XmlStreamWriter writer(ausgabe, "UTF-8", true);
    // Every element belongs to the default namespace, which the envelope
    // declares: no prefix and no declaration is written.
    writer.setDefaultNamespace(ns);
    writer.setDefaultNamespaceDeclared(true);
    writer.writeStartElement(ns, n::Nutzdatenblock);
    schreibeNutzdatenHeader(block, writer);
    writer.writeStartElement(n::Nutzdaten);
    const int32_t code = schreibeJahressteuererklaerung(hostContext, block, meta, vordruckNamen, writer);
    if (code != 0) {
        return static_cast<uint32_t>(code);
    }
    writer.writeEndDocument();
    // A character that XML 1.0 does not allow would make the text unreadable;
    // it can only have come with a value, which is then not written at all.
    if (const auto stelle = unzulaessigesZeichen(ausgabe)) {
        writeLog(4,
                 "Fehler beim Schreiben der NDS-XML: ein Wert enthält das in XML 1.0 unzulässige Zeichen U+" + *stelle);
        return WRITER_FEHLER;
    }
    text = std::move(ausgabe);
    return 0;
}

} // namespace tavik::zop2
