#pragma once

// A print state as the engine builds it, for the plug-in's print classes:
// the global store, a local context, the data-set service and the field
// the iteration stands on.
#include "host/print/Components.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace druck {

namespace p2 = tavik::print2;

inline p2::BaseIntrusivePtr<p2::DataItemDataField> feld(p2::DataItemDataField::Werte w)
{
    return p2::BaseIntrusivePtr<p2::DataItemDataField>(new p2::DataItemDataField(std::move(w)));
}

struct Zustand {
    explicit Zustand(tavik::plugin2::iface::IPrintDaten* printDaten = nullptr, bool mitService = true)
        : service(std::make_shared<p2::DataSetServiceTavikDataImpl>(printDaten))
    {
        if (mitService) state.addService(p2::DataSetServiceTavikDataImpl::getDataSetServiceName(), service);
        state.getVariables(global, p2::FormatState::GLOBAL);
    }

    // A block context with a field context inside, as for one field.
    p2::FormatStateVariables& lokal()
    {
        if (!feldOffen) {
            state.pushContext(false);
            state.pushContext(true);
            feldOffen = true;
        }
        p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
        state.getVariables(l, p2::FormatState::LOCAL);
        return *l;
    }

    void setzeFeld(p2::BaseIntrusivePtr<p2::DataField> f) { service->setCurrentDataField(std::move(f)); }
    void setzeDruckmodus(int modus) { global->setIntVariable(p2::getTAVIKPRINT2_CONTEXT_PRINT_MODE(), modus); }
    void setze(const std::string& name, const std::optional<std::string>& wert)
    {
        if (wert) global->setStringVariable(name, *wert);
    }
    std::string text(const std::string& name)
    {
        std::string w;
        p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
        if (state.getVariables(l, p2::FormatState::LOCAL))
            l->getStringVariable(name, w);
        else
            global->getStringVariable(name, w);
        return w;
    }

    p2::FormatState state;
    std::shared_ptr<p2::DataSetServiceTavikDataImpl> service;
    p2::BaseIntrusivePtr<p2::FormatStateVariables> global;
    bool feldOffen = false;
};

} // namespace druck
