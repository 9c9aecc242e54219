// Feeds arbitrary bytes to the whole check: the plug-in's data processing
// service, obtained through its export, reads the input as EDS and as NDS,
// processes it with environment flags taken from the input's last byte,
// writes it back as NDS, reads that again and processes it once more.
// Whatever the input, nothing crashes; a write-back of the delivery checks
// again to the code and the findings of the delivery; and a write-back of
// the processed declaration reads back to exactly the field values the
// service held when it wrote; and the data block's range handed to the host
// lies in the input's own bytes, from the start tag of "Nutzdatenblock" to
// the end of its end tag where the input places them plainly.

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "host/iface/IKavronDataProcessingService.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHostServices.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IIdentifier.h"
#include "rules/iface/IMetaFeld.h"
#include "validator/Meta_tavik_77_2019.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using tavik::plugin2::iface::HostContext;
using tavik::plugin2::iface::IKavronDataProcessingService;

extern "C" IKavronDataProcessingService* tavik_plugin_get_dataprocessing_service_euer(HostContext* context);

namespace {

enum class Dialekt { EDS, NDS };
using Werte = std::map<std::tuple<size_t, std::string, int32_t, std::vector<int32_t>>, std::string>;

// A broken invariant names itself before the target aborts.
void pruefeZeile(bool bedingung, const char* was, int zeile)
{
    if (!bedingung) {
        std::fprintf(stderr, "fuzz_check.cpp:%d: invariant broken: %s\n", zeile, was);
        std::abort();
    }
}
#define pruefe(bedingung) pruefeZeile((bedingung), #bedingung, __LINE__)

// The input as units of the encoding its first bytes show, where every
// character of markup is one unit of its ASCII value; nothing for EBCDIC and
// for a declaration of an 8-bit encoding that may not be so.
struct Einheiten {
    std::size_t marke = 0; // the bytes of a byte order mark
    std::size_t breite = 1;
    std::vector<uint32_t> text;
    std::size_t byte(std::size_t einheit) const { return marke + einheit * breite; }
    bool hat(std::size_t i, std::string_view ascii) const
    {
        if (i + ascii.size() > text.size()) return false;
        for (std::size_t k = 0; k < ascii.size(); ++k) {
            if (text[i + k] != static_cast<unsigned char>(ascii[k])) return false;
        }
        return true;
    }
    std::vector<std::size_t> finde(std::string_view ascii) const
    {
        std::vector<std::size_t> stellen;
        for (std::size_t i = 0; i + ascii.size() <= text.size(); ++i) {
            if (hat(i, ascii)) stellen.push_back(i);
        }
        return stellen;
    }
};

std::optional<Einheiten> einheiten(const std::string& xml)
{
    const auto beginnt = [&](std::string_view bytes) { return std::string_view(xml).starts_with(bytes); };
    using namespace std::string_view_literals;
    Einheiten e;
    bool gross = true;
    // The widths and byte orders by their mark and by the first characters
    // without one, the order of the checks mattering.
    static const struct {
        std::string_view marke;
        std::string_view ohne;
        std::size_t breite;
        bool gross;
    } breite[] = {
        {"\0\0\xFE\xFF"sv, "\0\0\0<"sv, 4, true},
        {"\xFF\xFE\0\0"sv, "<\0\0\0"sv, 4, false},
        {"\xFE\xFF"sv, "\0<\0?"sv, 2, true},
        {"\xFF\xFE"sv, "<\0?\0"sv, 2, false},
    };
    const auto art = std::find_if(std::begin(breite), std::end(breite),
                                  [&](const auto& b) { return beginnt(b.marke) || beginnt(b.ohne); });
    if (art != std::end(breite)) {
        e.breite = art->breite;
        gross = art->gross;
        e.marke = beginnt(art->marke) ? art->marke.size() : 0;
    } else if (beginnt("\x4C\x6F\xA7\x94"sv)) {
        return std::nullopt;
    } else if (beginnt("\xEF\xBB\xBF"sv)) {
        e.marke = 3;
    }
    for (std::size_t i = e.marke; i + e.breite <= xml.size(); i += e.breite) {
        uint32_t c = 0;
        for (std::size_t b = 0; b < e.breite; ++b) {
            c = (c << 8) | static_cast<unsigned char>(xml[i + (gross ? b : e.breite - 1 - b)]);
        }
        e.text.push_back(c);
    }
    if (e.breite == 1) {
        // The declaration's encoding, in upper case.
        std::string kodierung;
        const auto ende = e.finde("?>");
        const auto stelle = e.finde("encoding");
        if (e.hat(0, "<?xml") && !ende.empty() && !stelle.empty() && stelle[0] < ende[0]) {
            std::size_t i = stelle[0] + 8;
            while (i < ende[0] && e.text[i] != '"' && e.text[i] != '\'') ++i;
            for (++i; i < ende[0] && e.text[i] != '"' && e.text[i] != '\''; ++i) {
                kodierung += static_cast<char>(std::toupper(static_cast<int>(e.text[i] & 0xFF)));
            }
        }
        static const std::vector<std::string> treu = {"",       "UTF-8", "UTF8",  "US-ASCII",        "ASCII", "LATIN1",
                                                      "UTF-16", "UCS-2", "UCS-4", "ISO-10646-UCS-2", "UTF-32"};
        if (std::find(treu.begin(), treu.end(), kodierung) == treu.end() && !kodierung.starts_with("ISO-8859-") &&
            !kodierung.starts_with("WINDOWS-125")) {
            return std::nullopt;
        }
    }
    return e;
}

// The data block's range after a successful read: it begins right after a
// start tag and ends right after an end tag, in the input's own units; and
// where the input holds no declaration, comment, section or instruction
// (which could hold or make markup of their own), one "DatenTeil" with the
// data block right inside it, the range is exactly that element.
void pruefeBereich(const std::string& xml, const tavik::host::Request& anfrage)
{
    const auto bereich = anfrage.getNutzdatenblock();
    pruefe(bereich.has_value());
    const auto e = einheiten(xml);
    if (!e || bereich->empty() || !e->finde("<!DOCTYPE").empty()) {
        return;
    }
    const auto anfang = static_cast<std::size_t>(bereich->data() - xml.data());
    const std::size_t ende = anfang + bereich->size();
    pruefe(anfang >= e->marke);
    pruefe((anfang - e->marke) % e->breite == 0 && (ende - e->marke) % e->breite == 0);
    const std::size_t von = (anfang - e->marke) / e->breite;
    const std::size_t bis = (ende - e->marke) / e->breite;
    pruefe(bis <= e->text.size());
    if (von > 0) {
        pruefe(e->text[von - 1] == '>');
    }
    pruefe(e->text[bis - 1] == '>');

    const auto eine = [&](std::string_view ascii) { return e->finde(ascii).size() == 1; };
    const auto anweisungen = e->finde("<?");
    if (e->finde("<!").empty() && (anweisungen.empty() || (anweisungen.size() == 1 && e->hat(0, "<?xml "))) &&
        eine("</DatenTeil") && e->finde(":DatenTeil").empty() && eine("<DatenTeil><Nutzdatenblock") &&
        eine("</Nutzdatenblock></DatenTeil")) {
        const std::size_t start = e->finde("<DatenTeil><Nutzdatenblock")[0] + 11;
        const std::size_t schluss = e->finde("</Nutzdatenblock></DatenTeil")[0] + 17;
        pruefe(anfang == e->byte(start));
        pruefe(ende == e->byte(schluss));
    }
}

bool fluechtig(const kavronrules_48_0::IIdentifier& id)
{
    const boost::any antwort = tavik_77_2019::Meta_tavik_77_2019::getInstance()->getWertParams(
        "MetaFeld", {boost::any(tavik::zop2::getFeldkennung(id))});
    const auto* feld = antwort.empty() ? nullptr : boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
    if (feld == nullptr) return false;
    const boost::any& kennzeichen = feld->getWert("TransientField");
    return !kennzeichen.empty() && boost::any_cast<bool>(kennzeichen);
}

// Every field value of the data blocks the service holds for a request.
Werte werte(tavik::host::Request& anfrage)
{
    Werte ergebnis;
    const auto* liste = dynamic_cast<const tavik::zop2::ZOPNutzdatenListe*>(anfrage.getNutzdaten());
    pruefe(liste != nullptr);
    for (size_t i = 0; i < liste->size(); ++i) {
        const tavik::zop2::ZOPDaten& daten = *liste->at(i);
        const std::unique_ptr<kavronrules_48_0::IDatenIterator> it(daten.createIterator());
        for (; it->hasNext(); it->next()) {
            const kavronrules_48_0::IIdentifier& id = it->getIdentifier();
            // The header's creation date and time are written in their normal
            // form; transient fields (enrichments for the host) are not written.
            if (id.getName() == tavik::zop2::ZOPErklDaten::vorsatzPfad("Erstelldatum") ||
                id.getName() == tavik::zop2::ZOPErklDaten::vorsatzPfad("Erstellzeit") || fluechtig(id)) {
                continue;
            }
            ergebnis[{i, id.getName(), id.getLfdNr(), id.getIndices()}] = daten.getWert(id);
        }
    }
    return ergebnis;
}

void zeigeUnterschied(const Werte& geschrieben, const Werte& gelesen)
{
    const auto zeige = [](const char* was, const Werte::value_type& w) {
        std::fprintf(stderr, "%s %s @%d [%zu] = '%s'\n", was, std::get<1>(w.first).c_str(), std::get<2>(w.first),
                     std::get<3>(w.first).empty() ? 0 : static_cast<size_t>(std::get<3>(w.first).back()),
                     w.second.c_str());
    };
    for (const auto& w : geschrieben) {
        const auto i = gelesen.find(w.first);
        if (i == gelesen.end() || i->second != w.second) zeige("written:", w);
    }
    for (const auto& w : gelesen) {
        const auto i = geschrieben.find(w.first);
        if (i == geschrieben.end() || i->second != w.second) zeige("read back:", w);
    }
}

// What a check answered, one line each, sorted: the code, the delivery
// errors, the findings with every part but the line in the file (the NDS
// has lines of its own), the order keys. The TeleNummer is drawn afresh
// each time and stays out, in the order key too.
std::vector<std::string> befunde(uint32_t code, const tavik::host::ResultCollector& ergebnis)
{
    std::vector<std::string> zeilen{"code " + std::to_string(code)};
    for (const auto& f : ergebnis.getNutzdatenfehler()) {
        zeilen.push_back("delivery " + f.nutzdatenTicket + " " + std::to_string(f.nummer));
    }
    for (const auto& b : ergebnis.getBefunde()) {
        const auto& e = b.eintrag;
        std::string zeile = b.art == tavik::host::ResultCollector::Art::Fehler ? "Fehler" : "Hinweis";
        for (const std::string* teil :
             {&e.getNutzdatenTicket(), &e.getKategorie(), &e.getFehlerschluessel(), &e.getFeldkennung(), &e.getUsb(),
              &e.getLfdNr(), &e.getIndex(), &e.getPrivateKennnummer(), &e.getText()}) {
            zeile += "|" + *teil;
        }
        for (const auto& [name, wert] : e.getKontext()) zeile += "|" + name + "=" + wert;
        zeilen.push_back(std::move(zeile));
    }
    for (const auto& [ticket, begriff] : ergebnis.getOrdnungsbegriffe()) {
        // The order key ends in the TeleNummer.
        const auto tele = ergebnis.getTeleNummern().find(ticket);
        const bool mitTele = tele != ergebnis.getTeleNummern().end() && begriff.ends_with(tele->second);
        zeilen.push_back("Ordnungsbegriff " + ticket + " " +
                         (mitTele ? begriff.substr(0, begriff.size() - tele->second.size()) : begriff));
    }
    std::sort(zeilen.begin(), zeilen.end());
    return zeilen;
}

void zeigeUnterschied(const std::vector<std::string>& erstes, const std::vector<std::string>& zweites)
{
    for (const auto& z : erstes) {
        if (std::find(zweites.begin(), zweites.end(), z) == zweites.end()) {
            std::fprintf(stderr, "first: %s\n", z.c_str());
        }
    }
    for (const auto& z : zweites) {
        if (std::find(erstes.begin(), erstes.end(), z) == erstes.end()) {
            std::fprintf(stderr, "second: %s\n", z.c_str());
        }
    }
}

void einstellen(tavik::host::StandInEnvironment& umgebung, uint8_t flags)
{
    umgebung.hinweisPruefung = (flags & 1) != 0;
    umgebung.uebermittlung = (flags & 2) != 0;
    umgebung.teilpruefungErsteSeite = (flags & 4) != 0;
    umgebung.testfall = (flags & 8) != 0;
    umgebung.lieferung.authentifiziert = (flags & 16) != 0;
}

// Whether the writer keeps the creation date and time as delivered: it
// writes them in their fixed form of eight and six digits (an empty date as
// the moment of writing), so only a delivery that has them in that form
// checks to the same findings.
bool erstellungInSchreibform(tavik::host::Request& anfrage)
{
    const auto* liste = dynamic_cast<const tavik::zop2::ZOPNutzdatenListe*>(anfrage.getNutzdaten());
    const auto* block =
        liste == nullptr || liste->size() != 1 ? nullptr : dynamic_cast<const tavik::zop2::ZOPErklDaten*>(liste->at(0));
    const auto ziffern = [](const std::string& text, std::size_t anzahl) {
        return text.size() == anzahl && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return block != nullptr && ziffern(block->getErstelldatum(), 8) && ziffern(block->getErstellzeit(), 6);
}

// Reads a request in the dialect and processes it; the code and findings,
// or nothing when reading failed.
std::optional<std::vector<std::string>> liesUndPruefe(IKavronDataProcessingService& dienst,
                                                      tavik::host::StandInHostServices& host,
                                                      tavik::host::Request& anfrage, Dialekt dialekt, uint8_t flags)
{
    einstellen(anfrage.environment(), flags);
    const uint32_t code = dialekt == Dialekt::EDS ? dienst.readEds(&anfrage) : dienst.readNds(&anfrage);
    if (code != 0) {
        return std::nullopt;
    }
    pruefeBereich(anfrage.getXml(), anfrage);
    tavik::host::ResultCollector ergebnis;
    return befunde(dienst.process(&anfrage, &host, &ergebnis), ergebnis);
}

void pruefeGanz(IKavronDataProcessingService& dienst, tavik::host::StandInHostServices& host, const std::string& xml,
                Dialekt dialekt, uint8_t flags)
{
    // The declaration as delivered, written back before it is processed:
    // read again and checked, it must give the findings of the delivery.
    std::optional<std::string> geliefert;
    {
        tavik::host::Request anfrage(xml);
        einstellen(anfrage.environment(), flags);
        const uint32_t code = dialekt == Dialekt::EDS ? dienst.readEds(&anfrage) : dienst.readNds(&anfrage);
        if (code == 0 && erstellungInSchreibform(anfrage) && dienst.writeNds(&anfrage) == 0 && anfrage.getResultXml()) {
            geliefert = anfrage.getResultXml();
        }
    }

    tavik::host::Request anfrage(xml);
    const auto erstes = liesUndPruefe(dienst, host, anfrage, dialekt, flags);
    if (!erstes) {
        return;
    }
    if (geliefert) {
        tavik::host::Request zurueck(*geliefert);
        const auto zweites = liesUndPruefe(dienst, host, zurueck, Dialekt::NDS, flags);
        pruefe(zweites.has_value());
        if (*zweites != *erstes) {
            zeigeUnterschied(*erstes, *zweites);
        }
        pruefe(*zweites == *erstes);
    }

    // The declaration as processed, enrichments included, written back:
    // read again, it holds exactly the values the service held.
    if (dienst.writeNds(&anfrage) != 0 || !anfrage.getResultXml()) {
        return; // refusing to write is allowed; writing something else is not
    }
    const Werte geschrieben = werte(anfrage);
    tavik::host::Request zurueck(*anfrage.getResultXml());
    einstellen(zurueck.environment(), flags);
    pruefe(dienst.readNds(&zurueck) == 0);
    const Werte gelesen = werte(zurueck);
    if (gelesen != geschrieben) {
        zeigeUnterschied(geschrieben, gelesen);
    }
    pruefe(gelesen == geschrieben);
    tavik::host::ResultCollector ergebnisZurueck;
    dienst.process(&zurueck, &host, &ergebnisZurueck);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<IKavronDataProcessingService> dienst(
        tavik_plugin_get_dataprocessing_service_euer(new tavik::host::StandInContext("fuzz_check")));
    static tavik::host::StandInHostServices host;
    pruefe(dienst != nullptr);

    const std::string xml(reinterpret_cast<const char*>(data), size);
    const uint8_t flags = size == 0 ? 0 : data[size - 1];
    pruefeGanz(*dienst, host, xml, Dialekt::EDS, flags);
    pruefeGanz(*dienst, host, xml, Dialekt::NDS, flags);
    return 0;
}
