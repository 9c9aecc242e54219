#include "rules/meta/FormatDefinitionFactory.h"

#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionJa.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/verifier/FormatDefinitionVordefiniert.h"

#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

template <typename Daten>
const Daten& record(const void* daten)
{
    if (daten == nullptr) {
        throw std::invalid_argument("Fehlerhafte Codeerzeugung: Formatdaten fehlen");
    }
    return *static_cast<const Daten*>(daten);
}

} // namespace

IFormatDefinition* createFormatDefinition(int32_t kind, const void* d, const MetaDatenartVZApp* datenart)
{
    switch (kind) {
    case FORMAT_ZAHL: return new FormatDefinitionZahl(record<ZahlFormatDaten>(d));
    case FORMAT_STRING: return new FormatDefinitionString(record<StringFormatDaten>(d));
    case FORMAT_DATUM: return new FormatDefinitionDatum(record<DatumFormatDaten>(d));
    case FORMAT_DATUM_BEREICH: return new FormatDefinitionDatumBereich(record<DatumBereichFormatDaten>(d));
    case FORMAT_JA: return new FormatDefinitionJa(record<JaFormatDaten>(d));
    case FORMAT_JA_NEIN: return new FormatDefinitionJaNein(record<JaNeinFormatDaten>(d));
    case FORMAT_VORDEFINIERT: return new FormatDefinitionVordefiniert(record<VordefiniertFormatDaten>(d));
    case FORMAT_ENUMERATION: return new FormatDefinitionString(record<EnumerationFormatDaten>(d));
    case FORMAT_OFFENE_ENUMERATION:
        return new FormatDefinitionString(record<NichtAbgeschlosseneEnumerationFormatDaten>(d));
    case FORMAT_TABELLEN_ENUMERATION: {
        if (datenart == nullptr) {
            throw std::invalid_argument("Fehlerhafte Codeerzeugung: Tabellen-Enumeration ohne Datenart");
        }
        const ITableCache& cache = datenart->getTableCache();
        return new FormatDefinitionString(record<TabellenEnumerationFormatDaten>(d), cache);
    }
    default: return nullptr;
    }
}

} // namespace kavronrules_48_0
