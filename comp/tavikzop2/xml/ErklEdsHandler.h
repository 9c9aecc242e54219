#pragma once

#include "comp/tavikzop2/xml/ErklHandler.h"

#include <memory>

namespace tavik::zop2 {

// The EDS dialect: "Feld" elements directly in the declaration or grouped in
// "Usb" elements that give their Untersachbereich.
class ErklEdsHandler final : public ErklHandler {
public:
    using ErklHandler::ErklHandler;

protected:
    void attributeFeldElement(grammar::Element element, const xercesc::Attributes& attrs) override;
    void textVorsatz(const std::string& text) override;
    void attributeFeld(const XMLCh* element, const xercesc::Attributes& attrs) override;
    void endFeldElement(grammar::Element element, bool entered) override;
};

// The NDS dialect: "Vordruck" elements give the running number of their
// "Feld" elements, a "Kz" child gives a field's Untersachbereich.
class ErklNdsHandler final : public ErklHandler {
public:
    using ErklHandler::ErklHandler;

protected:
    void attributeFeldElement(grammar::Element element, const xercesc::Attributes& attrs) override;
    void textVorsatz(const std::string& text) override;
    void attributeFeld(const XMLCh* element, const xercesc::Attributes& attrs) override;
    void endFeldElement(grammar::Element element, bool entered) override;
    virtual void attributeVordruck(const xercesc::Attributes& attrs);
    virtual void attributeKz(const xercesc::Attributes& attrs);
};

std::unique_ptr<ErklHandler> makeErklEdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser);
std::unique_ptr<ErklHandler> makeErklNdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser);

} // namespace tavik::zop2
