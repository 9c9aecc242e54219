/*
 * Decides whether parts of a printout apply, from the global format variables and the current data
 * field. Each condition fetches what it needs through the base class lookups, then combines small
 * field tests with short-circuit logic. Missing services or variables usually make a condition
 * false after a log entry, but two conditions throw when the global variables are absent, and
 * those that need a DataItemDataField throw when the current field is none. Nothing here writes a
 * variable, so the last Sachbereich has to be recorded elsewhere.
 */
#include "comp/tavikzop2/print/Bedingungen.h"

#include "comp/tavikzop2/basis/HostLog.h"

namespace tavik::print2 {

using tavik::zop2::writeLog;

namespace {

const char* const kSourceFile = "comp/tavikzop2/print/Bedingungen";
const std::string kB = "export.tavikprint.betriebsmodus";
const std::string kT = "export.dokument.typ";
const std::string kS = "export.steuerfall.istSigniert";

// For these document types the USB tests answer false, whatever the field holds.
bool isOhneUsbTyp(const std::string& typ) { return typ == "FZD" || typ == "FZDoMStB" || typ == "KEeU"; }

// The return value of the lookup is dropped, so callers cannot tell a variable that is missing
// from one that is empty. Where that difference matters, getStringVariable is asked directly.
std::string lese(const FormatStateVariables& vars, const std::string& name)
{
    std::string wert;
    vars.getStringVariable(name, wert);
    return wert;
}

// The print mode; a store without it reads as 0 (unknown), never as a
// value left over from somewhere else.
int32_t druckmodus(const FormatStateVariables& vars)
{
    int32_t modus = 0;
    if (!vars.getIntVariable(getTAVIKPRINT2_CONTEXT_PRINT_MODE(), modus)) modus = 0;
    return modus;
}

BaseIntrusivePtr<DataField> aktuellesFeld(const std::shared_ptr<DataSetServiceTavikDataImpl>& service)
{
    return service ? service->getCurrentDataField() : BaseIntrusivePtr<DataField>();
}

// dynamic_cast of a null pointer gives null, so having no current field throws here just like a
// field of the wrong type. Conditions that go through this function therefore do not reach the
// quiet "keine Daten" branch of the field tests.
const DataItemDataField* alsDataItem(const BaseIntrusivePtr<DataField>& field)
{
    const auto* item = dynamic_cast<const DataItemDataField*>(field.get());
    if (item == nullptr)
        throw IllegalStateException("DataField scheint nicht vom Typ DataItemDataField zu sein!", kSourceFile,
                                    __LINE__);
    return item;
}

} // namespace

bool Basic_Bedingung::getVariables(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) const
{
    if (state != nullptr && state->getVariables(out, scope)) return true;
    writeLog(4, "Kann auf den Variablenspeciher mit Gueltigkeitsbereich ", scope,
             " nicht zugreifen - Bedingung wird ignoriert!");
    return false;
}

bool Basic_Bedingung::getDataSetService(FormatState* state, std::shared_ptr<DataSetServiceTavikDataImpl>& out) const
{
    const std::string& name = DataSetServiceTavikDataImpl::getDataSetServiceName();
    // A service registered under the name but of another type casts to null and is treated as
    // missing. With a null state out is not touched; the callers here pass a fresh, empty pointer,
    // so that case is reported as missing too.
    if (state != nullptr) out = std::dynamic_pointer_cast<DataSetServiceTavikDataImpl>(state->findService(name));
    if (out) return true;
    writeLog(4, "Kann Service " + name + " zum Zugriff auf TavikData nicht auffinden - Bedingung wird ignoriert");
    return false;
}

bool Basic_Bedingung::hatKennzahl(const DataField* field) const
{
    if (field == nullptr) {
        writeLog(1, "keine Daten vorhanden");
        return false;
    }
    if (!field->hasKennzahl()) return false;
    writeLog(1, "eine kennzahl vorhanden ");
    return true;
}

bool Basic_Bedingung::hatMzi1(const DataField* field) const
{
    if (field == nullptr) {
        writeLog(1, "keine Daten vorhanden");
        return false;
    }
    if (!field->hasMzi()) {
        writeLog(1, "kein Mzi");
        return false;
    }
    // Any Mzi other than 1 counts as no match and is not logged.
    if (field->getMzi() != 1) return false;
    writeLog(1, "Mzi ist 1");
    return true;
}

// True when the field has an Untersachbereich and the document type does not rule it out. Service
// and global variables must both be reachable, otherwise the answer is false.
bool Basic_Bedingung::hatUsb(const DataField* field, FormatState* state) const
{
    if (field == nullptr) {
        writeLog(1, "keine Daten vorhanden");
        return false;
    }
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    BaseIntrusivePtr<FormatStateVariables> global;
    if (!getVariables(state, FormatState::GLOBAL, global)) return false;
    std::string typ;
    // A missing type does not exclude anything; the field then decides.
    if (global->hasVariable(kT) && global->getStringVariable(kT, typ) && isOhneUsbTyp(typ)) return false;
    if (field->hasUntersachbereich()) {
        writeLog(1, "hat USB");
        return true;
    }
    writeLog(1, "hat kein USB");
    return false;
}

// Compares the current field's Sachbereich with the last one recorded in the global variables.
// With "A" recorded, a field in "A" gives false and one in "B" gives true. The record is only
// read, so asking twice for the same field gives the same answer.
bool Basic_Bedingung::istSachbereichswechsel(FormatState* state) const
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    BaseIntrusivePtr<FormatStateVariables> global;
    if (!getVariables(state, FormatState::GLOBAL, global)) return false;
    const BaseIntrusivePtr<DataField> field = service->getCurrentDataField();
    if (!field) {
        writeLog(1, "keine Daten vorhanden");
        return false;
    }
    // A field without a Sachbereich is no change, even if one was recorded before.
    if (!field->hasSachbereich()) {
        writeLog(1, "Kein aktueller Sachbereich");
        return false;
    }
    std::string letzter;
    if (global->getStringVariable(getContext_KEY_LETZTER_SB(), letzter)) {
        writeLog(1, "Letzter Sachbereich ist=" + letzter);
        if (field->getSachbereich() == letzter) return false;
        writeLog(1, "Aktueller Sachbereich ist=" + field->getSachbereich());
        return true;
    }
    // With nothing recorded yet, the first field that has a Sachbereich counts as a change.
    writeLog(1, "Kein vorangangener Sachbereich");
    return true;
}

bool Bedingung_nichtFuerFABestimmt::evaluate(FormatState* state)
{
    BaseIntrusivePtr<FormatStateVariables> g;
    // Throws where Bedingung_fuerFABestimmt returns false: without the global variables this
    // condition is not answered at all.
    if (!getVariables(state, FormatState::GLOBAL, g))
        throw PrintException("Keine globalen Variablen gefunden - Bedingung nicht fuer FA bestimmt wird abgebrochen.",
                             kSourceFile, __LINE__);
    return lese(*g, kB) == "client" && lese(*g, kT) != "FZD" && druckmodus(*g) == PRINT_MODE_LIVE &&
           lese(*g, kS) == "ja";
}

bool Bedingung_istVorschau::evaluate(FormatState* state)
{
    BaseIntrusivePtr<FormatStateVariables> g;
    if (!getVariables(state, FormatState::GLOBAL, g))
        throw PrintException("Keine globalen Variablen gefunden - Bedingung ist Voraschau wird abgebrochen.",
                             kSourceFile, __LINE__);
    const std::string b = lese(*g, kB);
    // Unlike Bedingung_nichtFuerFABestimmt, this accepts the mode "unbekannt" and any print mode
    // but PRINT_MODE_LIVE, so the two cannot both be true for the same variables. The signature
    // plays no part.
    return (b == "client" || b == "unbekannt") && lese(*g, kT) != "FZD" && druckmodus(*g) != PRINT_MODE_LIVE;
}

bool Bedingung_fuerFABestimmt::evaluate(FormatState* state)
{
    BaseIntrusivePtr<FormatStateVariables> g;
    if (!getVariables(state, FormatState::GLOBAL, g)) return false;
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    std::string b;
    bool ergebnis = false;
    // A missing or unknown mode presets true and "server" ends with false. Other values, such as
    // "client", leave the decision to the print mode and signature below.
    if (!g->getStringVariable(kB, b) || b == "unbekannt") {
        writeLog(4, "Es liegt keine Information ueber den Betriebsmodus vor - wird ignoriert bzw. es wird davon "
                    "ausgegangen, dass fuer FA bestimmt ist");
        ergebnis = true;
    } else if (b == "server") {
        return false;
    }
    int32_t modus = 0;
    std::string signiert;
    if (g->getIntVariable(getTAVIKPRINT2_CONTEXT_PRINT_MODE(), modus) && g->getStringVariable(kS, signiert)) {
        // Can raise the result to true but never takes it back. "client" with PRINT_MODE_LIVE and
        // "nein" gives true, with "ja" false; after "unbekannt" the result stays true in both
        // cases. If either variable is missing, the preset stands.
        if (modus == PRINT_MODE_LIVE && signiert != "ja") ergebnis = true;
    } else {
        writeLog(4, ">" + getTAVIKPRINT2_CONTEXT_PRINT_MODE() + "< oder >" + kS + "< ist nicht gesetzt");
    }
    return ergebnis;
}

bool Bedingung_mitSendAuthVersendet::evaluate(FormatState* state)
{
    BaseIntrusivePtr<FormatStateVariables> g;
    if (!getVariables(state, FormatState::GLOBAL, g)) return false;
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    // Only the presence of the transmission date counts, not its value.
    return g->hasVariable("export.meta.datenuebermittlung.datum") && lese(*g, kS) == "ja";
}

bool Bedingung_hatKennzahl_istSachbereichswechsel::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    const auto field = aktuellesFeld(service);
    return hatKennzahl(field.get()) && istSachbereichswechsel(state);
}

bool Bedingung_hatKennzahl_keinSachbereichswechsel::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    const auto field = aktuellesFeld(service);
    // The negation also covers the cases in which istSachbereichswechsel gives up: a field with a
    // Kennzahl but no Sachbereich makes this condition true.
    return hatKennzahl(field.get()) && !istSachbereichswechsel(state);
}

bool Bedingung_hatMZI_1::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    // The temporary pointer lives until the end of the full expression, so the field is held
    // during the call.
    return hatMzi1(aktuellesFeld(service).get());
}

bool Bedingung_hatMZI_1_istSachbereichswechsel::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    return hatMzi1(aktuellesFeld(service).get()) && istSachbereichswechsel(state);
}

bool Bedingung_hatUSB::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    BaseIntrusivePtr<FormatStateVariables> g;
    if (!getVariables(state, FormatState::GLOBAL, g)) return false;
    std::string typ;
    // hatUsb makes the same test, but it has to come before alsDataItem here: for these types the
    // answer is false even when there is no current field, instead of an exception.
    if (g->hasVariable(kT) && g->getStringVariable(kT, typ) && isOhneUsbTyp(typ)) return false;
    return hatUsb(alsDataItem(aktuellesFeld(service)), state);
}

bool Bedingung_hatUSB_hatKennzahl::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    // There is no check of the document type before this cast, so a missing field throws for every
    // type.
    const DataItemDataField* field = alsDataItem(aktuellesFeld(service));
    return hatKennzahl(field) && hatUsb(field, state);
}

bool Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel::evaluate(FormatState* state)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    const DataItemDataField* field = alsDataItem(aktuellesFeld(service));
    return hatMzi1(field) && istSachbereichswechsel(state) && hatUsb(field, state);
}

} // namespace tavik::print2
