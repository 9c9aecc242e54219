/*
 * Supplies the print with the form's own classes. registriereDruckklassen enters them in the
 * factory by name. EUERVorbereitung then sets the plug-in's variables, runs the declaration's
 * preparation and exports a few fields, while EUERGenericIteratorAttendant formats field values.
 * Neither class has fields of its own; results go out through the state, the maps and the output
 * strings.
 */
#include "form/EUERDruck.h"

#include "comp/tavikzop2/basis/TraceScope.h"
#include "comp/tavikzop2/print/Bedingungen.h"
#include "comp/tavikzop2/print/ObjectAllocator.h"
#include "comp/tavikzop2/print/PropertyPublisherAttendant.h"
#include "form/PluginEntry.h"

namespace tavik::euer {

namespace p2 = tavik::print2;

void EUERVorbereitung::evaluate(p2::FormatState* state, std::list<std::string> liste, p2::SimplyTypedMap* fix,
                                p2::SimplyTypedMap* exp)
{
    tavik::zop2::TraceScope trace(0, "tavik::euer::EUERVorbereitung::evaluate");
    p2::BaseIntrusivePtr<p2::FormatStateVariables> global;
    // Name and version are set only when the state yields its global variables; without them the
    // rest of the preparation still runs.
    if (getVariables(state, p2::FormatState::GLOBAL, global)) {
        global->setStringVariable("tavik.print.PluginName", kPluginModulName);
        global->setStringVariable("tavik.print.PluginVersion", kProduktVersion);
    }
    p2::ErklVorbereitung vorbereitung;
    vorbereitung.evaluate(state, liste, fix, exp);
    // Pairs of field number and export name: 6000028, for example, is exported as
    // export.mitwirkung.nachname. The loop below covers the whole array, so a further field needs
    // just one more pair.
    const std::pair<const char*, const char*> mitwirkung[] = {
        {"6000028", "export.mitwirkung.nachname"}, {"6000029", "export.mitwirkung.vorname"},
        {"6000030", "export.mitwirkung.strasse"},  {"6000031", "export.mitwirkung.ort"},
        {"6000032", "export.mitwirkung.freitext"},
    };
    for (const auto& [feld, name] : mitwirkung) exportDataField(state, feld, exp, name, true, "");
}

void EUERVorbereitung::postEvaluate(p2::FormatState*) {}

void EUERGenericIteratorAttendant::formatFeldwert(p2::FormatState* state,
                                                  const p2::BaseIntrusivePtr<p2::DataField>& field, std::string& wert,
                                                  std::string& kennzahlText)
{
    const std::string kennung = field->getFeldkennung();
    const auto slash = kennung.rfind('/');
    // Only the part after the last slash counts: "a/b/6000602" and a bare "6000602" both match,
    // while "6000602/x" does not.
    if ((slash == std::string::npos ? kennung : kennung.substr(slash + 1)) == "6000602") {
        // The legal form's text goes to wert and the field's own value to kennzahlText; the early
        // return keeps the basic formatting from running over both.
        wert = getRechtsformText(field);
        kennzahlText = field->getWert();
        return;
    }
    p2::BasicIteratorAttendant::formatFeldwert(state, field, wert, kennzahlText);
}

// Each class is registered under a string equal to its class name. The string is not derived from
// the type, so renaming a class means changing both.
void registriereDruckklassen(p2::ObjectFactory& f)
{
    using namespace tavik::print2;
    registerPrintClass<PropertyPublisherAttendant>(f, "PropertyPublisherAttendant");
    registerPrintClass<ErklIteratorAttendant>(f, "ErklIteratorAttendant");
    registerPrintClass<EUERGenericIteratorAttendant>(f, "EUERGenericIteratorAttendant");
    registerPrintClass<EUERVorbereitung>(f, "EUERVorbereitung");
    registerPrintClass<Bedingung_fuerFABestimmt>(f, "Bedingung_fuerFABestimmt");
    registerPrintClass<Bedingung_nichtFuerFABestimmt>(f, "Bedingung_nichtFuerFABestimmt");
    registerPrintClass<Bedingung_istVorschau>(f, "Bedingung_istVorschau");
    registerPrintClass<Bedingung_hatKennzahl_istSachbereichswechsel>(f, "Bedingung_hatKennzahl_istSachbereichswechsel");
    registerPrintClass<Bedingung_hatKennzahl_keinSachbereichswechsel>(f,
                                                                      "Bedingung_hatKennzahl_keinSachbereichswechsel");
    registerPrintClass<Bedingung_hatMZI_1>(f, "Bedingung_hatMZI_1");
    registerPrintClass<Bedingung_hatMZI_1_istSachbereichswechsel>(f, "Bedingung_hatMZI_1_istSachbereichswechsel");
    registerPrintClass<Bedingung_hatUSB>(f, "Bedingung_hatUSB");
    registerPrintClass<Bedingung_hatUSB_hatKennzahl>(f, "Bedingung_hatUSB_hatKennzahl");
    registerPrintClass<Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel>(
        f, "Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel");
    registerPrintClass<Bedingung_mitSendAuthVersendet>(f, "Bedingung_mitSendAuthVersendet");
}

} // namespace tavik::euer
