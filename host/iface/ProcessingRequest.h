#pragma once

#include "host/iface/INutzdaten.h"
#include "host/iface/ProcessingEnvironment.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tavik::plugin2::iface {

// One request of the host on one delivery. The host owns it; a service
// operation uses it only during its call.
class ProcessingRequest {
public:
    // The delivered XML. Its bytes stay in place for the whole call, so
    // that the range handed to setNutzdatenblock may point into them.
    virtual const std::string& getXml() const = 0;
    virtual ProcessingEnvironment* getEnvironment() = 0;
    // The data blocks that reading handed over, or null.
    virtual INutzdaten* getNutzdaten() = 0;
    // Takes the list over, replacing (and deleting) an earlier one.
    virtual void setNutzdaten(std::unique_ptr<INutzdaten> nutzdaten) = 0;
    // The data block's byte range inside getXml().
    virtual void setNutzdatenblock(const char* beginn, std::size_t laenge) = 0;
    // The XML written back (the NDS dialect): the whole text, handed over
    // once it is written. A later call hands over another text in its place;
    // the host may keep only what the last call gave.
    virtual void setResultXml(const std::string& xml) = 0;

protected:
    virtual ~ProcessingRequest() = default;
};

} // namespace tavik::plugin2::iface
