#pragma once

#include "host/iface/ProcessingDescriptor.h"
#include "host/iface/Transmission.h"
#include "host/iface/TransmissionInfo.h"

#include <cstdint>
#include <string>

namespace tavik::plugin2::iface {

// The circumstances of one request: what is asked for, and the delivery.
// The host owns it; the plug-in only reads it during a call.
class ProcessingEnvironment {
public:
    virtual ProcessingDescriptor* getDescriptor() = 0;
    virtual Transmission* getTransmission() = 0;
    // The declaration is being transmitted (not only checked or printed):
    // a declaration that opens a new case and shows no error then gets its
    // order key. With isHinweisPruefung it also chooses the rules (below).
    virtual bool isUebermittlung() const = 0;
    virtual bool isPrintRequested() const = 0;
    // Which rules the check runs, with isUebermittlung:
    //   false, either:  the formal check and the error rules;
    //   true,  false:   the hint rules only, without the formal check's
    //                   errors (a declaration with formal errors can answer 0);
    //   true,  true:    the formal check, the error and the hint rules.
    virtual bool isHinweisPruefung() const = 0;
    // Only the first-page fields are checked.
    virtual bool isTeilpruefungErsteSeite() const = 0;
    // The PDF output path; "%t" stands for the NutzdatenTicket.
    virtual std::string getPdfDateiname() const = 0;
    // Non-zero when the PDF goes to a document in memory instead of a file.
    virtual std::uintptr_t getPdfBuffer() const = 0;
    virtual bool isTestfall() const = 0;

    // What a print asks besides. A host that does not print keeps these
    // answers: no transmission info, no preview, the whole form, the PDF
    // path above, no footer, a PDF file of its own.
    virtual TransmissionInfo* getTransmissionInfo() { return nullptr; }
    virtual bool isOhneDokumenttyp() const { return false; }
    virtual bool isVorschau() const { return false; }
    virtual bool isErsteSeiteDruck() const { return false; }
    virtual std::string getPdfDateipfad() const { return getPdfDateiname(); }
    virtual std::string getFusstext() const { return {}; }
    // Not zero: no PDF file of its own (the print goes to a document).
    virtual int isOhnePdfDatei() const { return getPdfBuffer() != 0 ? 1 : 0; }

protected:
    virtual ~ProcessingEnvironment() = default;
};

} // namespace tavik::plugin2::iface
