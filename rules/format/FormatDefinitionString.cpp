#include "rules/format/FormatDefinitionString.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/Pattern.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"

#include <cctype>
#include <locale>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

std::vector<std::string> liste(const char* const* texte)
{
    std::vector<std::string> result;
    for (const char* const* t = texte; t != nullptr && *t != nullptr; ++t) {
        result.emplace_back(*t);
    }
    return result;
}

std::string text(const char* t) { return t != nullptr ? t : ""; }

const std::vector<std::string>& spalte(const Tabelle& tabelle, const std::string& name)
{
    auto it = tabelle.find(name);
    if (it == tabelle.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return it->second;
}

void ohneWiederholung(std::vector<std::string>& ziel, const std::string& wert)
{
    for (const std::string& w : ziel) {
        if (w == wert) {
            return;
        }
    }
    ziel.push_back(wert);
}

} // namespace

int32_t vergleicheOhneGrossKlein(const std::string& a, const std::string& b)
{
    const std::locale global;
    const auto& ctype = std::use_facet<std::ctype<char>>(global);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ctype.toupper(a[i]));
        const auto y = static_cast<unsigned char>(ctype.toupper(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

FormatDefinitionString::FormatDefinitionString(Art art) : art_(art) {}

FormatDefinitionString::FormatDefinitionString(const StringFormatDaten& d) : FormatDefinitionString(Art::TEXT)
{
    feldtyp_ = "String";
    pruefMinLaenge_ = d.minLaenge;
    pruefMaxLaenge_ = d.maxLaenge;
    metaMinLaenge_ = d.metaMinLaenge;
    metaMaxLaenge_ = d.metaMaxLaenge;
    muster_ = text(d.muster);
    eigenerFehlertext_ = text(d.fehlertext);
    zeilenumbruchErlaubt_ = d.zeilenumbruchErlaubt;
    ungeprueft_ = d.ungeprueft;
    if (!muster_.empty()) {
        gestalt_ = PatternShape::lies(muster_);
    }
    fuelleMetadaten();
}

FormatDefinitionString::FormatDefinitionString(const EnumerationFormatDaten& d)
    : FormatDefinitionString(Art::ENUMERATION)
{
    feldtyp_ = "Enumeration";
    eigenerFehlertext_ = text(d.fehlertext);
    werte_ = liste(d.werte);
    oberflaechenwerte_ = liste(d.oberflaechenwerte);
    for (std::size_t i = 0; i < werte_.size() && i < oberflaechenwerte_.size(); ++i) {
        wertZuAnzeige_.emplace(werte_[i], oberflaechenwerte_[i]);
        anzeigeZuWert_.emplace(oberflaechenwerte_[i], werte_[i]);
    }
    const std::vector<std::string> kategorien = liste(d.kategorien);
    if (!kategorien.empty()) {
        const std::vector<std::string> kategorieWerte = liste(d.kategorieWerte);
        for (std::size_t i = 0; i < werte_.size(); ++i) {
            std::map<std::string, std::string>& eintrag = kategorien_[werte_[i]];
            for (std::size_t j = 0; j < kategorien.size(); ++j) {
                // A list of category values that is too short is a fault of
                // the generated tables.
                eintrag.emplace(kategorien[j], kategorieWerte.at(i * kategorien.size() + j));
            }
        }
    }
    sValue_ = text(d.sValue);
    wertMenge_.insert(werte_.begin(), werte_.end());
    fuelleMetadaten();
}

FormatDefinitionString::FormatDefinitionString(const NichtAbgeschlosseneEnumerationFormatDaten& d)
    : FormatDefinitionString(Art::OFFENE_ENUMERATION)
{
    feldtyp_ = "NichtAbgeschlosseneEnumeration";
    pruefMaxLaenge_ = d.maxLaenge;
    metaMaxLaenge_ = d.maxLaenge;
    werte_ = liste(d.werte);
    fuelleMetadaten();
}

FormatDefinitionString::FormatDefinitionString(const TabellenEnumerationFormatDaten& d, const ITableCache& cache)
    : FormatDefinitionString(Art::TABELLEN_ENUMERATION)
{
    feldtyp_ = "Enumeration";
    pruefMinLaenge_ = 1;
    eigenerFehlertext_ = text(d.fehlertext);
    tabelle_ = &cache.getTabelle(text(d.tabelle));
    schluesselSpalte_ = text(d.schluesselSpalte);
    anzeigeSpalte_ =
        tabelle_->count(schluesselSpalte_ + "_Display") != 0 ? schluesselSpalte_ + "_Display" : schluesselSpalte_;
    kategorieSpalten_ = liste(d.kategorieSpalten);

    const std::vector<std::string>& schluessel = spalte(*tabelle_, schluesselSpalte_);
    for (std::size_t r = 0; r < schluessel.size(); ++r) {
        std::map<std::string, std::string> zeile;
        for (const auto& [name, zellen] : *tabelle_) {
            if (name.find(schluesselSpalte_) != std::string::npos && r < zellen.size()) {
                zeile.emplace(name, zellen[r]);
            }
        }
        std::vector<std::string> kategorie;
        for (const std::string& k : kategorieSpalten_) {
            kategorie.push_back(spalte(*tabelle_, k).at(r));
        }
        zeilenGruppen_[kategorie].push_back(std::move(zeile));
        ohneWiederholung(werte_, schluessel[r]);
    }
    wertMenge_.insert(werte_.begin(), werte_.end());

    if (anzeigeSpalte_ != schluesselSpalte_) {
        const std::vector<std::string>& anzeige = spalte(*tabelle_, anzeigeSpalte_);
        if (anzeige.size() != schluessel.size()) {
            throw std::invalid_argument("Inconsistent table for columns " + schluesselSpalte_ + " and " +
                                        anzeigeSpalte_);
        }
        for (std::size_t r = 0; r < schluessel.size(); ++r) {
            wertZuAnzeige_.emplace(schluessel[r], anzeige[r]);
            anzeigeZuWert_.emplace(anzeige[r], schluessel[r]);
            ohneWiederholung(oberflaechenwerte_, anzeige[r]);
        }
    }
    fuelleMetadaten();
}

void FormatDefinitionString::fuelleMetadaten()
{
    feldtypMeta_ = feldtyp_;
    if (art_ == Art::ENUMERATION || art_ == Art::TABELLEN_ENUMERATION) {
        metaMinLaenge_ = -1;
        metaMaxLaenge_ = -1;
    }
    // The key answers give the bounds the check enforces; the field metadata
    // reads the catalogue's own through getMinLaenge and getMaxLaenge.
    minLaengeMeta_ = static_cast<int>(pruefMinLaenge_ == -1 ? 1 : pruefMinLaenge_);
    maxLaengeMeta_ = static_cast<int>(pruefMaxLaenge_);
    if (art_ != Art::OFFENE_ENUMERATION && !(art_ == Art::TEXT && eigenerFehlertext_.empty())) {
        fehlertextMeta_ = eigenerFehlertext_;
    }
    werteMeta_ = werte_;
    oberflaechenwerteMeta_ = oberflaechenwerte_;
    if (art_ == Art::ENUMERATION) {
        kategorienMeta_ = kategorien_;
    }
    if (feldtyp_ == "Enumeration" && !sValue_.empty()) {
        sValueMeta_ = sValue_;
    }
}

std::string FormatDefinitionString::getFehlertext() const
{
    if (!eigenerFehlertext_.empty()) {
        return eigenerFehlertext_;
    }
    return getFormalerFehlertext(IFormaleFehlerConstants::STRING_FALSCHES_MUSTER);
}

bool FormatDefinitionString::isMitglied(const std::string& v, const DarstellungsInformationIntern* darstellung) const
{
    // A caller that shows display texts also types them.
    if (darstellung != nullptr && darstellung->isKonvertiereEnumerationen() && !wertZuAnzeige_.empty()) {
        for (const std::string& anzeige : oberflaechenwerte_) {
            if (anzeige == v) {
                return true;
            }
        }
        return false;
    }
    return wertMenge_.count(v) != 0;
}

const Pattern& FormatDefinitionString::kompiliertesMuster() const
{
    const Pattern* muster = kompiliert_.load(std::memory_order_acquire);
    if (muster == nullptr) {
        muster = &PatternCache::getPattern(muster_);
        kompiliert_.store(muster, std::memory_order_release);
    }
    return *muster;
}

int32_t FormatDefinitionString::validate(FormatCheckContext& context, const IMetaDataValidierung*) const
{
    const std::string& v = context.getWert();
    if (muster_.empty()) {
        if (!wertMenge_.empty() && art_ != Art::OFFENE_ENUMERATION && !isMitglied(v, context.getDarstellung())) {
            return reportContextFormalError("stringFalschesMuster", fillFeldPlatzhalter(getFehlertext(), context),
                                            context);
        }
    } else if (gestalt_ ? !gestalt_->passt(v) : !PatternMatcher(kompiliertesMuster(), v).matches()) {
        return reportContextFormalError("stringFalschesMuster", fillFeldPlatzhalter(eigenerFehlertext_, context),
                                        context);
    }
    // Two searches for one byte each: find_first_of searches the set
    // once per character of the value.
    if (!zeilenumbruchErlaubt_ && (v.find('\n') != std::string::npos || v.find('\r') != std::string::npos)) {
        return reportContextFormalError("stringMitNewline",
                                        getFormalerFehlertext(IFormaleFehlerConstants::STRING_MIT_NEWLINE), context);
    }
    return pruefeTextLaenge(context, pruefMinLaenge_, pruefMaxLaenge_);
}

int32_t pruefeTextLaenge(const FormatCheckContext& context, int32_t minLaenge, int32_t maxLaenge)
{
    const auto n = static_cast<int64_t>(utf8Length(context.getWert()));
    if (minLaenge >= 1 && n < minLaenge) {
        return reportContextFormalError("stringZuKurz",
                                        replaceAll(getFormalerFehlertext(IFormaleFehlerConstants::STRING_ZU_KURZ),
                                                   "<minLength>", std::to_string(minLaenge)),
                                        context);
    }
    if (maxLaenge >= 1 && n > maxLaenge) {
        return reportContextFormalError("stringZuLang",
                                        replaceAll(getFormalerFehlertext(IFormaleFehlerConstants::STRING_ZU_LANG),
                                                   "<maxLength>", std::to_string(maxLaenge)),
                                        context);
    }
    return 0;
}

const boost::any& FormatDefinitionString::getProperty(const std::string& key) const
{
    if (const boost::any* wert = feldtypUndLaengen(key, feldtypMeta_, minLaengeMeta_, maxLaengeMeta_)) {
        return *wert;
    }
    if (key == "Fehlertext") {
        return fehlertextMeta_;
    }
    if (key == "EnumerationWerte") {
        return werteMeta_;
    }
    if (key == "EnumerationOberflaechenwerte") {
        return oberflaechenwerteMeta_;
    }
    if (key == "EnumerationCategoryValues") {
        return kategorienMeta_;
    }
    if (key == "SValue") {
        return sValueMeta_;
    }
    return leer_;
}

std::string FormatDefinitionString::convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                            bool toDisplay, const IDefdatenSteuernummer*) const
{
    if (wertZuAnzeige_.empty() || !darstellung.isKonvertiereEnumerationen()) {
        return value;
    }
    const std::map<std::string, std::string>& karte = toDisplay ? wertZuAnzeige_ : anzeigeZuWert_;
    auto it = karte.find(value);
    return it == karte.end() ? value : it->second;
}

int32_t FormatDefinitionString::position(const std::string& v) const
{
    for (std::size_t i = 0; i < werte_.size(); ++i) {
        if (werte_[i] == v) {
            return static_cast<int32_t>(i);
        }
    }
    return static_cast<int32_t>(werte_.size());
}

int32_t FormatDefinitionString::compare(const std::string& a, const std::string& b) const
{
    if (art_ == Art::ENUMERATION || art_ == Art::TABELLEN_ENUMERATION) {
        const int32_t d = position(a) - position(b);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    return vergleicheOhneGrossKlein(a, b);
}

std::string FormatDefinitionString::getTableValue(const std::string& value, const std::string& spalteName) const
{
    if (art_ == Art::TABELLEN_ENUMERATION) {
        const std::vector<std::string>& schluessel = spalte(*tabelle_, schluesselSpalte_);
        for (std::size_t r = 0; r < schluessel.size(); ++r) {
            if (schluessel[r] == value) {
                auto it = tabelle_->find(schluesselSpalte_ + "." + spalteName);
                if (it == tabelle_->end() || r >= it->second.size()) {
                    return std::string();
                }
                return it->second[r];
            }
        }
        return std::string();
    }
    auto eintrag = kategorien_.find(value);
    if (eintrag == kategorien_.end()) {
        return std::string();
    }
    auto zelle = eintrag->second.find(spalteName);
    return zelle == eintrag->second.end() ? std::string() : zelle->second;
}

std::set<std::string> FormatDefinitionString::getKategorieWerte(const std::vector<std::string>& kategorieWerte) const
{
    std::set<std::string> result;
    if (art_ != Art::TABELLEN_ENUMERATION) {
        return result;
    }
    auto gruppe = zeilenGruppen_.find(kategorieWerte);
    if (gruppe == zeilenGruppen_.end()) {
        return result;
    }
    for (const auto& zeile : gruppe->second) {
        auto zelle = zeile.find(schluesselSpalte_);
        if (zelle != zeile.end()) {
            result.insert(zelle->second);
        }
    }
    return result;
}

} // namespace kavronrules_48_0
