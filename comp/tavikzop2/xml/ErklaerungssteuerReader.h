#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"

#include <cstdint>
#include <string>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::plugin2::iface {
class HostContext;
class ProcessingRequest;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

// Reads a declaration in one of its two XML dialects into a ZOPErklDaten and
// hands the host a list with that one block and the byte range of the data
// block inside the input. One reader serves one call.
class ErklaerungssteuerReader {
public:
    enum class Dialekt { EDS, NDS };

    explicit ErklaerungssteuerReader(tavik::plugin2::iface::HostContext* hostContext);
    ErklaerungssteuerReader(const ErklaerungssteuerReader&) = delete;
    ErklaerungssteuerReader& operator=(const ErklaerungssteuerReader&) = delete;
    ~ErklaerungssteuerReader();

    uint32_t readEds(tavik::plugin2::iface::ProcessingRequest* request,
                     const kavronrules_48_0::IMetaDatenartVZApp* meta);
    uint32_t readNds(tavik::plugin2::iface::ProcessingRequest* request,
                     const kavronrules_48_0::IMetaDatenartVZApp* meta);

    // The parse itself: 0 or the reader's result code; fills daten.
    uint32_t readErklXmlDaten(ZOPErklDaten& daten, Dialekt dialekt, const std::string& xml,
                              const kavronrules_48_0::IMetaDatenartVZApp* meta);

    // The data block's range after a successful read; empty (at its start)
    // when the document has no data block or its end lies before its start.
    uint64_t getBlockAnfang() const;
    uint64_t getBlockEnde() const;
    const std::string& getLetzteMeldung() const;

private:
    uint32_t read(tavik::plugin2::iface::ProcessingRequest* request, const kavronrules_48_0::IMetaDatenartVZApp* meta,
                  Dialekt dialekt, const char* traceName);
    void meldeFehler(const std::string& meldung);

    tavik::plugin2::iface::HostContext* hostContext;
    uint64_t blockAnfang = 0;
    uint64_t blockEnde = 0;
    std::string letzteMeldung;
};

} // namespace tavik::zop2
