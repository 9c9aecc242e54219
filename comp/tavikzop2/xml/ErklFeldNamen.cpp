#include "comp/tavikzop2/xml/ErklHandler.h"

#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"

#include <boost/any.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavik::zop2 {

// The handler's table of field names: the name of each delivered field
// number, made once, found by the catalogue's row or by the number's text.

namespace {

// The places in feldNamen by row of the catalogue for the handler that holds
// the thread's table: an entry counts only with that handler's round, so
// that the next handler finds the table empty without clearing a place for
// every row.
struct ZeilenTabelle {
    const ErklHandler* halter = nullptr;
    uint32_t runde = 0;
    std::vector<uint64_t> plaetze;
};

thread_local ZeilenTabelle zeilenTabelle;

} // namespace

ErklHandler::~ErklHandler()
{
    if (zeilenTabelle.halter == this) {
        zeilenTabelle.halter = nullptr;
    }
}

const ErklHandler::FeldName& ErklHandler::nameZu(const std::string& nr)
{
    if (letzterName != KEIN_NAME) [[likely]] {
        FeldName& letzter = feldNamen[letzterName];
        if (letzter.nr == nr) {
            return letzter;
        }
        if (letzter.folgt != KEIN_NAME) {
            FeldName& naechster = feldNamen[letzter.folgt];
            if (naechster.nr == nr) [[likely]] {
                letzterName = letzter.folgt;
                return naechster;
            }
        }
    }
    uint32_t platz = KEIN_NAME;
    if (feldKatalog != nullptr) [[likely]] {
        // The catalogue row stands for the field however its number is
        // written (unique name or path), so the row finds the name.
        const kavronrules_48_0::MetaDatenartVZApp& katalog = *feldKatalog;
        const uint32_t zeile = katalog.getZeile(nr);
        if (zeile != kavronrules_48_0::MetaDatenartVZApp::KEINE_ZEILE) [[likely]] {
            platz = platzDerZeile(nr, katalog, zeile);
        }
    }
    if (platz == KEIN_NAME) [[unlikely]] {
        platz = platzNachText(nr);
    }
    if (letzterName != KEIN_NAME) {
        feldNamen[letzterName].folgt = platz;
    }
    letzterName = platz;
    return feldNamen[platz];
}

uint32_t ErklHandler::platzNachText(const std::string& nr)
{
    const auto bekannt = nachText.find(nr);
    if (bekannt != nachText.end()) {
        return bekannt->second;
    }
    const std::string* pfadName = nullptr;
    bool gefunden = false;
    if (feldKatalog == nullptr && meta != nullptr) {
        const kavronrules_48_0::IMetaFeld* metaFeld = nullptr;
        const boost::any antwort = meta->getWertParams("MetaFeld", {boost::any(nr)});
        if (!antwort.empty()) {
            metaFeld = boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
        }
        if (metaFeld != nullptr) {
            gefunden = true;
            const boost::any& pfad = metaFeld->getWert("PfadName");
            pfadName = pfad.empty() ? nullptr : &boost::any_cast<const std::string&>(pfad);
        }
    }
    const uint32_t platz = neuerName(nr, pfadName, gefunden);
    nachText.emplace(nr, platz);
    return platz;
}

uint32_t ErklHandler::platzDerZeile(const std::string& nr, const kavronrules_48_0::MetaDatenartVZApp& katalog,
                                    uint32_t zeile)
{
    if (eigeneZeilen != nullptr) [[likely]] {
        uint64_t& eintrag = (*eigeneZeilen)[zeile];
        if (eintrag >> 32 != eigeneRunde) {
            eintrag = (eigeneRunde << 32) | neuerNameDerZeile(nr, katalog, zeile);
        }
        return static_cast<uint32_t>(eintrag);
    }
    ZeilenTabelle& tabelle = zeilenTabelle;
    if (!zeilenGeprueft) {
        zeilenGeprueft = true;
        if (tabelle.halter == nullptr) {
            tabelle.halter = this;
            if (++tabelle.runde == 0 || tabelle.plaetze.size() != katalog.getFeldAnzahl()) {
                tabelle.plaetze.assign(katalog.getFeldAnzahl(), 0);
                tabelle.runde = 1;
            }
            eigeneZeilen = &tabelle.plaetze;
            eigeneRunde = tabelle.runde;
            return platzDerZeile(nr, katalog, zeile);
        }
    }
    // Another handler of this thread holds the table.
    if (nachZeile.empty()) {
        nachZeile.assign(katalog.getFeldAnzahl(), KEIN_NAME);
    }
    if (nachZeile[zeile] == KEIN_NAME) {
        nachZeile[zeile] = neuerNameDerZeile(nr, katalog, zeile);
    }
    return nachZeile[zeile];
}

namespace {

// The path names of the catalogue's rows as the blocks share them, each made
// once per thread rather than once per declaration.
struct PfadNamen {
    const kavronrules_48_0::MetaDatenartVZApp* katalog = nullptr;
    std::vector<ZOPIdentifier::Name> nachZeile;
};

const ZOPIdentifier::Name& pfadNameDerZeile(const kavronrules_48_0::MetaDatenartVZApp& katalog, uint32_t zeile)
{
    thread_local PfadNamen namen;
    if (namen.katalog != &katalog) {
        namen.nachZeile.assign(katalog.getFeldAnzahl(), nullptr);
        namen.katalog = &katalog;
    }
    ZOPIdentifier::Name& name = namen.nachZeile[zeile];
    if (!name) {
        name = std::make_shared<const std::string>(katalog.getFeldNachZeile(zeile).getPfadName());
    }
    return name;
}

} // namespace

uint32_t ErklHandler::neuerNameDerZeile(const std::string& nr, const kavronrules_48_0::MetaDatenartVZApp& katalog,
                                        uint32_t zeile)
{
    // An empty text stands for a row without path name.
    const ZOPIdentifier::Name& pfadName = pfadNameDerZeile(katalog, zeile);
    if (pfadName->empty()) {
        return neuerName(nr, nullptr, true);
    }
    FeldName feldName{pfadName, FeldName::BEKANNT, daten.nameNummer(pfadName), KEIN_NAME, nr};
    feldNamen.push_back(std::move(feldName));
    return static_cast<uint32_t>(feldNamen.size() - 1);
}

uint32_t ErklHandler::neuerName(const std::string& nr, const std::string* pfadName, bool gefunden)
{
    FeldName feldName{nullptr, FeldName::UNBEKANNT, 0, KEIN_NAME, nr};
    if (gefunden) {
        if (pfadName == nullptr || pfadName->empty()) {
            feldName.art = FeldName::OHNE_PFAD;
        } else {
            feldName.name = std::make_shared<const std::string>(*pfadName);
            feldName.art = FeldName::BEKANNT;
        }
    }
    if (!feldName.name) {
        feldName.name = std::make_shared<const std::string>(nr);
    }
    feldName.nummer = daten.nameNummer(feldName.name);
    feldNamen.push_back(std::move(feldName));
    return static_cast<uint32_t>(feldNamen.size() - 1);
}

} // namespace tavik::zop2
