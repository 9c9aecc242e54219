#pragma once

#include "comp/tavikzop2/dienste/BasePluginService.h"
#include "host/iface/ISelectListService.h"

#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaContainer;
class IMetaDatenartVZApp;
class IMetaFeld;
} // namespace kavronrules_48_0

namespace tavik::zop2 {

// The suggested values of the form's open enumerations, for one field or
// for the whole form, as a small XML document read from the metadata.
class SelectListService : public BasePluginService<tavik::plugin2::iface::ISelectListService> {
public:
    // Without metadata (null) every request answers 610001008.
    SelectListService(const kavronrules_48_0::IMetaDatenartVZApp* meta, tavik::plugin2::iface::HostContext* context)
        : BasePluginService(context), meta_(meta)
    {
    }

    // An empty field key asks for every field. 0 when a document was
    // written; 610001008 when there is none to write; 610001032 when a
    // field of the full listing has no key.
    uint32_t getSelectList(const std::string& feld, std::string& ausgabe) override;

private:
    const kavronrules_48_0::IMetaDatenartVZApp* meta_;
};

// The namespace of the selection-list document.
extern const char* const kAuswahlListenNamespace;

void sammleMetaFelder(const kavronrules_48_0::IMetaContainer& container,
                      std::vector<const kavronrules_48_0::IMetaFeld*>& felder);

std::string getFeldtyp(const kavronrules_48_0::IMetaFeld& feld);

} // namespace tavik::zop2
