#pragma once

#include <string>

namespace tavik::plugin2::iface {

// What the print needs to know of the transmission a declaration came with
// or goes out with. The host owns it; the plug-in reads it during a print.
class TransmissionInfo {
public:
    // The middle part of the output file name.
    virtual std::string getNamePart() const = 0;
    // Fourteen digits, year first; empty when nothing was transmitted.
    virtual std::string getUebermittlungszeitpunkt() const = 0;
    virtual std::string getHersteller() const = 0;
    virtual std::string getTestmerker() const = 0;
    virtual std::string getHashcode() const = 0;
    virtual std::string getVersandart() const = 0;
    virtual bool istAuthentifiziert() const = 0;

protected:
    virtual ~TransmissionInfo() = default;
};

} // namespace tavik::plugin2::iface
