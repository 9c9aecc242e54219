#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"

#include <cstdint>
#include <map>
#include <string>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::plugin2::iface {
class HostContext;
class ProcessingRequest;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

inline constexpr uint32_t WRITER_FEHLER = 610301001;

// Writes the one declaration block of a request back as XML in the NDS
// dialect. Stateless: every call builds its own tables and drops them
// before it returns.
class ErklSteuerWriter {
public:
    // Vordruck name to the name to write; an empty text leaves the Vordruck out.
    using VordruckNamen = std::map<std::string, std::string>;

    // Writes the block whole, then hands the text to the request with one
    // setResultXml; a block that cannot be written whole hands over nothing.
    static uint32_t schreibeNds(tavik::plugin2::iface::HostContext* hostContext,
                                tavik::plugin2::iface::ProcessingRequest* request,
                                const kavronrules_48_0::IMetaDatenartVZApp& meta, const VordruckNamen& vordruckNamen);

    // The whole "Nutzdatenblock" as text; 0 or the writer's error code, and
    // then the text is left as it was.
    static uint32_t schreibeNutzdatenblock(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                                           const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                           const VordruckNamen& vordruckNamen, std::string& text);
};

} // namespace tavik::zop2
