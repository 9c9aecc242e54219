/*
 * Fills the format state's variables during the print run so that the page layout can read them by
 * name. Nearly everything goes to the local scope; only ErklIteratorAttendant writes to the global
 * one. The start of a block or Mzi area raises a flag that the next field consumes to get its
 * extra space, so those events must come before the field. beginFeld then gathers the field's data
 * and calls formatFeldwert, which picks a formatter by the field's format and hands it the year
 * and the print data. A missing scope or service raises no error: the caller leaves out what
 * depended on it.
 */
#include "comp/tavikzop2/print/IteratorAttendants.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/print/formatter/Formatter.h"

namespace tavik::print2 {

using tavik::zop2::writeLog;
namespace fmt = tavik::print2::businesslogic::formatter;

namespace {

const char* const kKeinLokal = "Kein lokaler Gueltigkeitsbereich fuer Variablen verfuegbar - Abbruch";
// Local int variable used as a one-shot flag: 1 means that the next field is the first of its
// block, 0 or unset means no extra space.
const std::string kFlag = "setzeAbstandVorErstemFeld";
const std::string kAbstand = "layout.pdf.zeilenabstand.erstesFeldImBlock";

} // namespace

bool BasicIteratorAttendant::getVariables(FormatState* state, int scope,
                                          BaseIntrusivePtr<FormatStateVariables>& out) const
{
    // On false, out must not be used: the event methods that call this return at once, so the
    // event sets no variables.
    if (state != nullptr && state->getVariables(out, scope)) return true;
    writeLog(4, "Kann auf den Variablenspeicher mit Gueltigkeitsbereich ", scope, " nicht zugreifen - wird ignoriert!");
    return false;
}

bool BasicIteratorAttendant::getDataSetService(FormatState* state,
                                               std::shared_ptr<DataSetServiceTavikDataImpl>& out) const
{
    const std::string& name = DataSetServiceTavikDataImpl::getDataSetServiceName();
    // The cast leaves out empty when the service is absent or has another type, and both cases end
    // in the log line. With a null state, out is not touched, so callers must pass in an empty
    // pointer.
    if (state != nullptr) out = std::dynamic_pointer_cast<DataSetServiceTavikDataImpl>(state->findService(name));
    if (out) return true;
    writeLog(4, "Kann Service " + name + " zum Zugriff auf TavikData nicht auffinden - wird ignoriert");
    return false;
}

std::string BasicIteratorAttendant::getVeranlagungszeitraum(FormatState* state) const
{
    // Stays empty, without a log line, when there is no local scope, so users of the year must
    // cope with an empty text.
    std::string jahr;
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (state != nullptr && state->getVariables(lokal, FormatState::LOCAL))
        lokal->getStringVariable("export.meta.veranlagungszeitraum", jahr);
    return jahr;
}

void BasicIteratorAttendant::setAbstandVorErstemFeld(FormatStateVariables& vars) const
{
    vars.setIntVariable(kFlag, 1);
}

void BasicIteratorAttendant::beginBlock(FormatState* state)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (state != nullptr && state->getVariables(lokal, FormatState::LOCAL))
        setAbstandVorErstemFeld(*lokal);
    else
        writeLog(4, kKeinLokal);
}

void BasicIteratorAttendant::beginFeld(FormatState* state, FormatTemplateInstanceAbstract*,
                                       const BaseIntrusivePtr<DataField>& field)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (state == nullptr || !state->getVariables(lokal, FormatState::LOCAL)) {
        writeLog(4, kKeinLokal);
        return;
    }
    // Returning before the flag is read keeps it at 1, so the next real field still gets the
    // block's extra space.
    if (!field) return;
    const std::string kennung = field->getFeldkennung();
    writeLog(1, "Befuellung des Contexts mit Context-ID=", lokal->getContextId(),
             "mit Werten aus Feld mit Kennung = ", kennung);

    int32_t flag = 0;
    // After beginBlock the first field finds 1, gets haru.platzDavor and sets the flag to 0; the
    // second field in the same scope finds 0 and skips this branch.
    if (lokal->getIntVariable(kFlag, flag) && flag == 1) {
        std::string abstand = "5";
        if (!lokal->getStringVariable(kAbstand, abstand))
            writeLog(1, "Abstandswert nicht als Variable '" + kAbstand +
                            "' in der Seitenbeschreibung definiert - ignoriere und benutze Default: " + abstand);
        lokal->setStringVariable("haru.platzDavor", abstand);
        if (const auto scope = state->getScopeVariables(FormatState::LOCAL)) scope->setIntVariable(kFlag, 0);
    }

    lokal->setStringVariable(getPrintOutput_VAR_FIELD_SBKEY(), "99");
    if (field->hasSachbereich()) {
        lokal->setStringVariable(getPrintOutput_VAR_FIELD_SB(), field->getSachbereich());
        writeLog(1, "\t" + getPrintOutput_VAR_FIELD_SB() + "\t:\t" + field->getSachbereich());
    } else {
        writeLog(1, "Kein Sachbereich fuer Feld mit ID=" + kennung + " gesetzt");
    }

    // The mark is written for each field, as an empty text if it has none, so that one set in this
    // scope by an earlier field cannot remain.
    std::string markierung;
    if (field->hasMorlaMarkierung() && !lokal->getStringVariable("k_morla_markierung", markierung))
        writeLog(4, "Keine Definition fuer \"k_morla_markierung\" gefunden");
    lokal->setStringVariable(getPrintOutput_VAR_FIELD_MORLAMARKIERUNG(), markierung);

    // One formatter call yields both texts; kennzahlText is used further down only if the field
    // has a Kennzahl.
    std::string wert, kennzahlText;
    formatFeldwert(state, field, wert, kennzahlText);
    lokal->setStringVariable(getPrintOutput_VAR_FIELD_VALUE(), wert);

    if (field->hasKennzahl()) {
        lokal->setStringVariable(getPrintOutput_VAR_FIELD_KZ(), field->getKennzahl());
        writeLog(1, "\t" + getPrintOutput_VAR_FIELD_KZ() + "\t:\t" + field->getKennzahl());
        lokal->setStringVariable(getPrintOutput_VAR_FIELD_KZVALUE(), kennzahlText);
    } else {
        writeLog(1, "Keine Kennzahl fuer Feld mit ID=" + kennung + " gesetzt");
    }
}

void BasicIteratorAttendant::beginVordruck(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t nummer)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (!getVariables(state, FormatState::LOCAL, lokal)) return;
    lokal->setStringVariable("vordrucknr", std::to_string(nummer));
    // Without a template instance the name is still set, as an empty text, so no earlier name
    // stays in place.
    lokal->setStringVariable("vordruck.name", instance != nullptr ? instance->getTemplate() : std::string());
}

void BasicIteratorAttendant::beginUntersachbereich(FormatState* state, FormatTemplateInstanceAbstract*, int32_t usb)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (!getVariables(state, FormatState::LOCAL, lokal)) return;
    lokal->setStringVariable("untersachbereich.aktuellerUSB", std::to_string(usb));
}

void BasicIteratorAttendant::beginMziBereich(FormatState* state, FormatTemplateInstanceAbstract*, int32_t mzi)
{
    BaseIntrusivePtr<FormatStateVariables> lokal;
    if (!getVariables(state, FormatState::LOCAL, lokal)) return;
    lokal->setStringVariable("mzibereich.aktuellerMZI", std::to_string(mzi));
    // For the spacing, an Mzi area counts as the start of a block, unlike an Untersachbereich,
    // which sets only its number.
    setAbstandVorErstemFeld(*lokal);
}

void BasicIteratorAttendant::formatFeldwert(FormatState* state, const BaseIntrusivePtr<DataField>& field,
                                            std::string& wert, std::string& kennzahlText)
{
    // The field is dereferenced without a check, so callers must have ruled out null, as beginFeld
    // does.
    const fmt::Formatter* formatter = fmt::FormatterRegistry::getInstance().getFormatter(field->getFeldformat());
    fmt::FieldContext context;
    context.dataField = field.get();
    context.formatState = state;
    context.veranlagungszeitraum = getVeranlagungszeitraum(state);
    // Declared outside the if so that the service stays held until format has returned, since the
    // context takes its print data from it. Without a service the field is still formatted, with
    // printDaten left at the context's default.
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (getDataSetService(state, service))
        context.printDaten = service->getPrintDaten();
    else
        writeLog(4, "DataSetService nicht gefunden - wird ignoriert");
    wert = formatter->format(context, &kennzahlText);
}

void ErklIteratorAttendant::endFeld(FormatState* state, FormatTemplateInstanceAbstract*,
                                    const BaseIntrusivePtr<DataField>& field)
{
    // A field without a Sachbereich leaves the earlier value standing: after three fields with 10,
    // none and 11, the variable has read 10, 10 and 11.
    if (!field || !field->hasSachbereich()) return;
    const std::string sb = field->getSachbereich();
    BaseIntrusivePtr<FormatStateVariables> global;
    if (!getVariables(state, FormatState::GLOBAL, global)) return;
    global->setStringVariable(getContext_KEY_LETZTER_SB(), sb);
    writeLog(1, "Setze >" + getContext_KEY_LETZTER_SB() + "< auf >" + sb + "<");
}

} // namespace tavik::print2
