#pragma once

#include <string>

namespace tavik::plugin2::iface {
class ProcessingEnvironment;
}

namespace tavik::zop2 {

class StepContext;
class ZOPErklDaten;

// Builds the order key that a declaration opening a new case carries in
// place of a tax number. Exchangeable per form.
class IErklOrdnungsbegriff {
public:
    virtual ~IErklOrdnungsbegriff() = default;

    // The key, or the empty text when it cannot be built.
    virtual std::string erzeugeOrdnungsbegriff(tavik::plugin2::iface::ProcessingEnvironment& environment,
                                               ZOPErklDaten& erkl, const StepContext& context) = 0;
};

} // namespace tavik::zop2
