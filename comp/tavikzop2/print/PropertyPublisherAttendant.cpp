#include "comp/tavikzop2/print/PropertyPublisherAttendant.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "util/CharacterTable.h"

namespace tavik::print2 {

using tavik::zop2::writeLog;

namespace {

const std::string kNichtExportiert = "wird.nicht.exportiert";
const std::string kKeinDataItem = "Fehler: aufruf mit DataField, das keine DataItem ist! Dieser Iterator kann nur mit "
                                  "dem neuen Data API benutzt werden!";

} // namespace

const std::map<std::string, std::string>& PropertyPublisherAttendant::getPropertyMap()
{
    using S = DataItemSetTavikData2;
    static const std::map<std::string, std::string> tabelle = {
        {S::getPropertyFeldkennung(), "feld.kennung"},
        {S::getPropertyKennzahl(), "feld.kennzahl"},
        {S::getPropertyKennzahl_ignoriert(), "feld.kennzahlIgnoriert"},
        {S::getPropertyLfdnr_vordruck(), "feld.lfdnrvordruck"},
        {S::getPropertyMzi(), "feld.mzi"},
        {S::getPropertySachbereich(), "feld.sachbereich"},
        {S::getPropertySonderdruck(), "feld.sonderdruck"},
        {S::getPropertyUntersachbereich(), "feld.untersachbereich"},
        {S::getPropertyWert(), "feld.wert"},
        {S::getPropertyWertlaenge(), "feld.wert.laenge"},
        {S::getPropertyFormat(), "feld.format"},
        {S::getPropertyAnzahlnachkommastellen(), "feld.anzahlNachkommastellen"},
        {S::getPropertyIndex(), "feld.index."},
        {S::getPropertyFeldformat(), kNichtExportiert},
        {S::getPropertyErste_seite_feld(), kNichtExportiert},
        {S::getPropertyReferenzId(), kNichtExportiert},
    };
    return tabelle;
}

void PropertyPublisherAttendant::init()
{
    BaseIntrusivePtr<SimplyTypedMap> vars;
    getVariables(vars);
    std::string modus;
    exportModus_ = vars->getStringVariable("exportModus", modus) && tavik::util::toUpper(modus) == "MAPPING"
                       ? MAPPING
                       : DURCHREICHEN;
}

bool PropertyPublisherAttendant::mapPropertyName(const std::string& name, std::string& published) const
{
    if (exportModus_ == DURCHREICHEN) {
        published = name;
        return true;
    }
    if (exportModus_ != MAPPING) {
        writeLog(4, "Unbekannter Exportmodus: ", exportModus_);
        return false;
    }
    const auto& tabelle = getPropertyMap();
    const std::string& index = DataItemSetTavikData2::getPropertyIndex();
    if (name.compare(0, index.size(), index) == 0) {
        const auto it = tabelle.find(index);
        published = (it != tabelle.end() ? it->second : std::string()) + name.substr(index.size());
        return true;
    }
    const auto it = tabelle.find(name);
    if (it == tabelle.end() || it->second.empty()) return false;
    published = it->second;
    return true;
}

void PropertyPublisherAttendant::beginFeld(FormatState* state, FormatTemplateInstanceAbstract*,
                                           const BaseIntrusivePtr<DataField>& field)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (state == nullptr || !state->getVariables(lokal, FormatState::LOCAL)) return;
    const auto* item = dynamic_cast<const DataItemDataField*>(field.get());
    if (item == nullptr) {
        writeLog(4, kKeinDataItem);
        return;
    }
    const auto properties = item->getProperties();
    if (!properties) {
        writeLog(4, kKeinDataItem);
        return;
    }
    const auto it = properties->getIterator();
    if (!it) return;
    while (it->hasNext()) {
        const DataItemProperty& p = it->next();
        std::string published;
        if (!mapPropertyName(p.name, published)) {
            writeLog(4, "Fehlende Information, worunter die Property [" + p.name +
                            "] veroeffentlicht werden soll - wird ignoriert");
            continue;
        }
        if (published == kNichtExportiert) continue;
        switch (p.typ) {
        case DataItemProperty::TEXT: lokal->setStringVariable(published, p.text); break;
        case DataItemProperty::INT: lokal->setIntVariable(published, p.signedWert); break;
        case DataItemProperty::UNSIGNED: lokal->setUnsignedVariable(published, p.unsignedWert); break;
        default: writeLog(3, "Unerwartete Typinformation, Property nicht exportiert: " + p.name);
        }
    }
}

} // namespace tavik::print2
