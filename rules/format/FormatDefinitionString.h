#pragma once

#include "rules/format/FormatDaten.h"
#include "rules/format/ITableCache.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/value/PatternShape.h"
#include "util/Hash.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace kavronrules_48_0 {

// -1, 0 or 1 by bytes upper-cased in the global locale.
int32_t vergleicheOhneGrossKlein(const std::string& a, const std::string& b);

class FormatCheckContext;

// The length of the context's value in characters against bounds below 1
// meaning none; reports "stringZuKurz" or "stringZuLang" with the bound
// filled into the text, else answers 0.
int32_t pruefeTextLaenge(const FormatCheckContext& context, int32_t minLaenge, int32_t maxLaenge);

class Pattern;

// Free texts and the three kinds of enumeration: closed (from the record's
// list or from a table of the table cache) and open. Final: its type alone
// tells a caller that a format is one.
class FormatDefinitionString final : public IFormatDefinition {
public:
    explicit FormatDefinitionString(const StringFormatDaten& daten);
    explicit FormatDefinitionString(const EnumerationFormatDaten& daten);
    explicit FormatDefinitionString(const NichtAbgeschlosseneEnumerationFormatDaten& daten);
    // Raises std::out_of_range for an unknown table or column and
    // std::invalid_argument when the display column does not fit the key
    // column.
    FormatDefinitionString(const TabellenEnumerationFormatDaten& daten, const ITableCache& cache);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 1; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    int32_t compare(const std::string& a, const std::string& b) const override;

    int32_t getMinLaenge() const { return metaMinLaenge_; }
    int32_t getMaxLaenge() const { return metaMaxLaenge_; }
    // The own error text, else the catalogue's text for a value outside the
    // list.
    std::string getFehlertext() const;
    // Values of an unchecked text field are stored as "X" and never read.
    bool isUngeprueft() const { return ungeprueft_; }
    const std::string& getFeldtyp() const { return feldtyp_; }

    // The cell that stands for a value in a column of its row (table
    // enumerations: column "<key column>.<spalte>"; closed enumerations: the
    // category value); the empty text when there is none.
    std::string getTableValue(const std::string& value, const std::string& spalte) const;
    // Table enumerations: the values of the rows whose category cells equal
    // the list, in the order of the category columns.
    std::set<std::string> getKategorieWerte(const std::vector<std::string>& kategorieWerte) const;

private:
    // Raises std::runtime_error where the pattern is no valid expression.
    const Pattern& kompiliertesMuster() const;
    enum class Art { TEXT, ENUMERATION, OFFENE_ENUMERATION, TABELLEN_ENUMERATION };

    explicit FormatDefinitionString(Art art);
    void fuelleMetadaten();
    bool isMitglied(const std::string& v, const DarstellungsInformationIntern* darstellung) const;
    int32_t position(const std::string& v) const;

    Art art_;
    std::string feldtyp_;
    int32_t pruefMinLaenge_ = -1;
    int32_t pruefMaxLaenge_ = -1;
    int32_t metaMinLaenge_ = -1;
    int32_t metaMaxLaenge_ = -1;
    std::string muster_;
    // muster_ compiled, from the process-wide cache, found once: every
    // thread that looks it up finds the same entry.
    mutable std::atomic<const Pattern*> kompiliert_{nullptr};
    // muster_ as a plain shape, where it is one: then no regular
    // expression runs for the check.
    std::optional<PatternShape> gestalt_;
    std::string eigenerFehlertext_;
    bool zeilenumbruchErlaubt_ = false;
    bool ungeprueft_ = false;
    std::vector<std::string> werte_;
    std::vector<std::string> oberflaechenwerte_;
    std::map<std::string, std::string> wertZuAnzeige_;
    std::map<std::string, std::string> anzeigeZuWert_;
    std::map<std::string, std::map<std::string, std::string>> kategorien_;
    std::string sValue_;
    const Tabelle* tabelle_ = nullptr;
    std::vector<std::string> kategorieSpalten_;
    std::string schluesselSpalte_;
    std::string anzeigeSpalte_;
    std::map<std::vector<std::string>, std::vector<std::map<std::string, std::string>>> zeilenGruppen_;
    std::unordered_set<std::string, tavik::util::TextHash> wertMenge_;

    boost::any leer_;
    boost::any feldtypMeta_;
    boost::any minLaengeMeta_;
    boost::any maxLaengeMeta_;
    boost::any fehlertextMeta_;
    boost::any werteMeta_;
    boost::any oberflaechenwerteMeta_;
    boost::any kategorienMeta_;
    boost::any sValueMeta_;
};

} // namespace kavronrules_48_0
