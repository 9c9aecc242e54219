#pragma once

#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaKeys.h"
#include "rules/meta/MetaTabellen.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavronrules_48_0 {

class IFormatDefinition;
class IMetaDataValidierung;
class ITableCache;
class IXMLReader;
class IXMLWriter;
class MetaContainer;
class MetaFeld;

// The metadata of one data kind in one assessment year, built once from the
// form's header record, field catalogue and rule-group tree. It owns every
// container, every field and the typed view; afterwards it is read-only.
class MetaDatenartVZApp : public IMetaDatenartVZApp, public MetaDatenartVZAppSchluessel {
public:
    // tableCache may be null; it must outlive the data kind.
    MetaDatenartVZApp(const DatenartDefinition* kopf, const FeldKatalog* katalog, const Regelgruppe* baum,
                      ITableCache* tableCache);
    ~MetaDatenartVZApp() override;
    MetaDatenartVZApp(const MetaDatenartVZApp&) = delete;
    MetaDatenartVZApp& operator=(const MetaDatenartVZApp&) = delete;

    const std::set<std::string>& getSchluessel() const override { return entity_.getSchluessel(); }
    const std::string& getName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // The data kind takes over the objects and destroys them with itself.
    void setXMLReader(const IXMLReader* reader);
    void setXMLWriter(const IXMLWriter* writer);

    // Raises std::runtime_error when the generated code gave none.
    const ITableCache& getTableCache() const;

    // The field a name stands for: a path ("/...") or a unique name, as the
    // key "MetaFeld" answers it.
    const MetaFeld* findeFeld(const std::string& name) const;
    // The field of a unique name, through its path where the name has one,
    // as the key "MetaFeldEindeutig" answers it.
    const MetaFeld* findeFeldEindeutig(const std::string& name) const;
    const MetaFeld* getMetaFeldNachPfad(const std::string& pfad) const;
    const MetaFeld* getMetaFeldNachUniqueName(const std::string& name) const;
    const MetaFeld* getMetaFeldNachNummer(int nummer) const;
    const MetaContainer* getMetaContainer(const std::string& pfad) const;

    IMetaDataValidierung* getMetaDataValidierung() const { return metaDataValidierung_.get(); }
    const std::map<std::string, const IFormatDefinition*>& getFormatDefinitionen() const { return formatDefinitionen_; }

private:
    std::string name_;
    MetaEntity entity_;
    std::map<std::string, const IFormatDefinition*> formatDefinitionen_;
    std::map<std::string, std::unique_ptr<MetaContainer>> container_;
    std::vector<const IMetaContainer*> datenbereiche_;
    std::map<std::string, MetaContainer*> datenbereicheNachName_;
    bool hatIndexFelder_ = false;
    std::vector<std::string> usbIndexFeldNamen_;
    std::unordered_map<int, MetaFeld*> felderNachNummer_;
    std::unordered_map<std::string, std::unique_ptr<MetaFeld>> felderNachPfad_;
    std::unordered_map<std::string, MetaFeld*> felderNachUniqueName_;
    std::unordered_map<std::string, std::string> pfadNachUniqueName_;
    boost::posix_time::ptime stichtag_;
    std::map<std::string, int> maxUsb_;
    std::map<std::string, int> maxZeile_;
    ITableCache* tableCache_;
    std::map<std::string, std::map<std::string, std::string>> annotierteEntitaeten_;
    std::unique_ptr<const IXMLReader> xmlReader_;
    std::unique_ptr<const IXMLWriter> xmlWriter_;
    // Last: the view refers to the tables above.
    std::unique_ptr<IMetaDataValidierung> metaDataValidierung_;
};

} // namespace kavronrules_48_0
