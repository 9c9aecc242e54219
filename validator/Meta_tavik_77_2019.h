#pragma once

#include "rules/iface/IFeldKatalog.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/meta/MetaDatenartVZApp.h"

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaDataValidierung;
}

namespace tavik_77_2019 {

// The metadata of data kind 77: the runtime's generic metadata built from
// the form's header record, field catalogue and rule-group tree, plus the
// form's allowed characters. One instance per process, built on first use
// and read-only afterwards.
class Meta_tavik_77_2019 : public kavronrules_48_0::IMetaDatenartVZApp, public kavronrules_48_0::IFeldKatalog {
public:
    // The process-wide instance, never null. A failed construction leaves
    // through the exception and the next call tries again.
    static kavronrules_48_0::IMetaDatenartVZApp* getInstance();

    // The fixed properties of the data kind from constants, without building
    // anything; any other key throws std::runtime_error.
    static boost::any getDatenartWert(const std::string& key);

    ~Meta_tavik_77_2019() override;
    Meta_tavik_77_2019(const Meta_tavik_77_2019&) = delete;
    Meta_tavik_77_2019& operator=(const Meta_tavik_77_2019&) = delete;

    const std::set<std::string>& getSchluessel() const override { return meta_.getSchluessel(); }
    const std::string& getName() const override { return meta_.getName(); }
    const boost::any& getWert(const std::string& key) const override { return meta_.getWert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override
    {
        return meta_.getWertParams(key, params);
    }

    // The typed view, owned by the embedded metadata.
    kavronrules_48_0::IMetaDataValidierung* getMetaDataValidierung() const { return meta_.getMetaDataValidierung(); }
    const kavronrules_48_0::MetaDatenartVZApp& getMetaDatenartVZApp() const { return meta_; }
    const kavronrules_48_0::MetaDatenartVZApp& getFeldKatalog() const override { return meta_; }
    // The field a path or unique name stands for, as the key "MetaFeld"
    // answers it, from the catalogue's name index; null for none.
    const kavronrules_48_0::MetaFeld* findeFeld(std::string_view name) const { return meta_.findeFeld(name); }

    // The 188 code units a field value may contain, in ascending order.
    static std::vector<char16_t> erlaubteZeichen();

private:
    Meta_tavik_77_2019();

    kavronrules_48_0::MetaDatenartVZApp meta_;
};

} // namespace tavik_77_2019
