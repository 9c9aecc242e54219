#pragma once

#include "host/print/Components.h"

#include <memory>
#include <string>

namespace tavik::plugin2::iface {
class IPrintDaten;
class ProcessingEnvironment;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {
class ZOPErklDaten;
}

namespace tavik::print2 {

// The form-independent preparation of a declaration's print: runs the base
// fixation and exports the header values (tax number or other reference,
// TeleNummer, Vorgang, assessment year, Copyright, date of issue, telephone
// of the people who helped) and the output file name.
class ErklVorbereitung : public FormatFixationExternalClass {
public:
    void evaluate(FormatState* state, std::list<std::string> liste, SimplyTypedMap* fixierungsVariablen,
                  SimplyTypedMap* exportVariablen) override;
    void postEvaluate(FormatState* state) override;

    bool getFeldwert(FormatState* state, const std::string& feldId, std::string& out) const;
    void exportSteuernummerOderOrdnungsbegriff(const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                               tavik::plugin2::iface::IPrintDaten* printDaten,
                                               SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
    void exportMitwirkungTelefon(const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                 SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
    // A period shorter than three characters has no short form: it stays
    // empty, as for a missing period.
    void exportVeranlagungszeitraumKurzform(const std::string& zeitraum, SimplyTypedMap* exportVariablen);
    void exportDateiname(tavik::plugin2::iface::ProcessingEnvironment* env, const tavik::zop2::ZOPErklDaten& erkl,
                         SimplyTypedMap* exportVariablen);
    // "export.nichtZugeordnet": the fields whose partner number could not be
    // read, which no partner's annex prints, in the form's order;
    // "export.nichtZugeordnet.anzahl" their number. Both unset when there
    // are none.
    void exportNichtZugeordnet(const tavik::zop2::ZOPErklDaten& erkl,
                               const tavik::plugin2::iface::IPrintDaten* printDaten, SimplyTypedMap* exportVariablen);
    std::string exportBerater(std::string& dokumenttyp, const std::string& feldId, int jahr,
                              const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                              SimplyTypedMap* fixierungsVariablen, SimplyTypedMap* exportVariablen);
};

} // namespace tavik::print2
