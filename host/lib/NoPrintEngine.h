#pragma once

#include "host/iface/PrintEngine.h"

namespace tavik::host {

// The stand-in host has no print engine. This slot answers every run with
// the general error code and says so in the log, so that a print request
// never looks as if it had produced a PDF.
class NoPrintEngine : public tavik::plugin2::iface::PrintEngine {
public:
    static constexpr int kKeinDruck = 610001001;

    NoPrintEngine() = default;
    ~NoPrintEngine() override = default;

    int run(tavik::plugin2::iface::ProcessingRequest* request, tavik::plugin2::iface::IPrintDaten* printDaten,
            tavik::print2::ObjectFactory* factory, const tavik::plugin2::iface::KeyValueList& infos,
            const std::string& vorlage, bool mehrereNutzdatenbloecke, void* reserved, bool flag) override;
};

} // namespace tavik::host
