#pragma once

#include "host/iface/ProcessingRequest.h"

#include <string>
#include <utility>
#include <vector>

namespace tavik::print2 {
class ObjectFactory;
} // namespace tavik::print2

namespace tavik::plugin2::iface {

class IPrintDaten;

// Key-value pairs handed to a print run (the form's processing information).
using KeyValueList = std::vector<std::pair<std::string, std::string>>;

// The host's print engine: renders one data block from a print template,
// making the template's classes through the plug-in's object factory.
class PrintEngine {
public:
    // 0 on success, otherwise the engine's code. reserved is passed as null.
    virtual int run(ProcessingRequest* request, IPrintDaten* printDaten, tavik::print2::ObjectFactory* factory,
                    const KeyValueList& infos, const std::string& vorlage, bool mehrereNutzdatenbloecke, void* reserved,
                    bool flag) = 0;

protected:
    virtual ~PrintEngine() = default;
};

} // namespace tavik::plugin2::iface
