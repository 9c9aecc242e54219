/*
 * Declares a base class whose evaluate runs a standard series of exports, most of them virtual
 * steps that a derived class can replace one at a time. The exports for tax number, senders,
 * period, document type, tax payers, tax office, case type and file name are not part of that
 * series; a derived class calls them with its own field ids and keys. The methods work on maps and
 * state passed in as arguments, and the object itself holds just the table of month names.
 */
#pragma once

#include "host/print/Components.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavik::plugin2::iface {
// Forward declarations are enough because these types appear here as pointers only; code that
// calls their methods has to include the interface headers.
class HostServices;
class IPrintDaten;
class ProcessingEnvironment;
} // namespace tavik::plugin2::iface

namespace tavik::print2::businesslogic {

// The reusable core of a print fixation: the facts of the print run
// (signature, test case, operating and print mode, footer, hash code,
// transmission time) and of the declaration (tax payers, the texts of the
// blocks 1030 and 1031, tax office, output file name) as print variables.
class BaseFixation2 : public FormatFixationExternalClass {
public:
    using Absenderfelder = std::vector<std::string>;

    BaseFixation2();
    ~BaseFixation2() override;

    // An override that wants the standard variables has to call this version. Exports that read
    // them, or that need the global signature state and operating mode, belong after that call.
    void evaluate(FormatState* state, std::list<std::string> liste, SimplyTypedMap* fixierungsVariablen,
                  SimplyTypedMap* exportVariablen) override;
    void postEvaluate(FormatState* state) override;

    // The one export here that reports success; on false the named variable has not been written.
    virtual bool exportSteuernummer(tavik::plugin2::iface::HostServices* hostServices, const std::string& steuernummer,
                                    SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen,
                                    const std::string& variablenName);
    // The records hold field ids, not values, and their positions have fixed meanings, so an
    // unused position needs a placeholder if a later one is used. nummer becomes part of the
    // variable names: 2 writes to export.absender.2 and its sub-names. Two senders with the same
    // number overwrite each other's values.
    virtual void exportAbsender(FormatState* state, SimplyTypedMap* fixierungsVariablen,
                                SimplyTypedMap* exportVariablen, int nummer, const std::string& ueberschrift,
                                int namensArt, const std::string& prefix, const Absenderfelder& name,
                                const Absenderfelder& adresse1, const Absenderfelder& adresse2,
                                const Absenderfelder& adresse3);
    virtual void exportAbsender2(FormatState* state, SimplyTypedMap* fixierungsVariablen,
                                 SimplyTypedMap* exportVariablen, int nummer, const std::string& ueberschrift,
                                 const std::string& nameId, const std::string& strasseId,
                                 const std::string& hausnummerId, const std::string& plzId, const std::string& ortId,
                                 const std::string& telefonId, const std::string& emailId);
    // The target map is a free choice, so the period can go into a map other than the export map.
    virtual void exportZeitraum(SimplyTypedMap* ziel, const std::string& variablenName, const std::string& jahr,
                                const std::string& zeitraumCode);
    // exportSigniert takes its result from here, so an override changes what counts as signed.
    virtual bool checkSteuerfall(tavik::plugin2::iface::IPrintDaten* printDaten);
    // Needs export.dokument.typ in the export map beforehand, because the type decides whether the
    // text is split into numbered sentences.
    virtual void exportDokumenttyp(bool authentifiziert, bool langeTexte, const std::string& key1031Lang,
                                   const std::string& key1031Kurz, const std::string& key1030Lang,
                                   const std::string& key1030Kurz, const std::string& keyUnterschriftlinie,
                                   SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
    virtual void exportSteuernamen(const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                   SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
    virtual void exportOperatingMode(FormatState* state, const BaseIntrusivePtr<FormatStateVariables>& global);
    virtual void exportFusstext(tavik::plugin2::iface::IPrintDaten* printDaten,
                                const BaseIntrusivePtr<FormatStateVariables>& global,
                                SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
    // Called by exportOperatingMode after the mode has been stored, and not again while that
    // global variable exists.
    virtual void onClientMode(const BaseIntrusivePtr<FormatStateVariables>& global);
    virtual void onServerMode(const BaseIntrusivePtr<FormatStateVariables>& global);
    // This and removeCheckPrefix shape the version line of exportFusstext; overriding them changes
    // its parts without rebuilding the line.
    virtual std::string integerPart(const std::string& text) const;
    virtual std::string removeCheckPrefix(const std::string& text) const;
    virtual void exportHashcode(const std::string& hash, SimplyTypedMap* exportVariablen);
    virtual void exportDatenuebermittlung(tavik::plugin2::iface::IPrintDaten* printDaten,
                                          SimplyTypedMap* exportVariablen);
    virtual void exportDebugVariablen(FormatState* state, SimplyTypedMap* exportVariablen, const std::string& key);
    virtual void exportSigniert(const BaseIntrusivePtr<FormatStateVariables>& global,
                                tavik::plugin2::iface::IPrintDaten* printDaten);
    virtual void exportTestfall(const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                SimplyTypedMap* exportVariablen);
    virtual void exportDruckmodus(int modus, SimplyTypedMap* exportVariablen);
    virtual void exportFeldvariablen(FormatState* state, SimplyTypedMap* fixierungsVariablen,
                                     SimplyTypedMap* exportVariablen, const std::string& listenKey, bool optional);

    // From here on the exports are not virtual: a derived class uses them as they are.
    void exportAusgabeDateiname(tavik::plugin2::iface::ProcessingEnvironment* env, const std::string& prefix,
                                const std::string& suffix, SimplyTypedMap* exportVariablen);
    void exportFinanzamtname(tavik::plugin2::iface::IPrintDaten* printDaten, SimplyTypedMap* exportVariablen);
    void exportUnterfallart(const std::string& unterfallart, SimplyTypedMap* exportVariablen);
    void exportAbsender3(FormatState* state, SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen,
                         int nummer, const std::string& ueberschrift, const std::string& nameId,
                         const std::string& strasseId, const std::string& plzOrtId, const std::string& telefonId,
                         const std::string& emailId);

    // The reference points into this object and is valid as long as the object lives. The months
    // are numbered from 1.
    const std::map<int, std::string>& getMonatsnamen() const { return *Monatsnamen; }

private:
    // Created in the constructor and not replaced afterwards, so it can be dereferenced without a
    // check. As a unique_ptr it also rules out copying the object.
    std::unique_ptr<std::map<int, std::string>> Monatsnamen;
};

// A text variable of the map, empty when it is absent or the map is null.
std::string leseText(const SimplyTypedMap* map, const std::string& name);

} // namespace tavik::print2::businesslogic
