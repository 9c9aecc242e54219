#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::zop2 {

// A view of a data block in which the name of a container reads as "x", so
// that a context without content counts as delivered. Everything else is the
// wrapped block's, read through it: the view holds no values of its own (only
// the block's path prefix), takes none, and must not outlive the block.
class ZOPDatenWrapper : public ZOPDaten {
public:
    ZOPDatenWrapper(ZOPDaten& daten, const kavronrules_48_0::IMetaDatenartVZApp& meta);

    std::string getWert(const kavronrules_48_0::IIdentifier& id) const override;
    kavronrules_48_0::IDatenIterator* createIterator() const override;
    void addWert(const kavronrules_48_0::IIdentifier& id, std::string value) override;
    const std::string& getNutzdatenTicket() const override;
    tavik::plugin2::iface::IPrintDatenIterator* createPrintDatenIterator() const override;
    void dump() const override;
    const std::vector<std::string>& getZusatzInfos() const override;
    virtual std::string getWrappedPfad(const kavronrules_48_0::IIdentifier& id) const;

private:
    ZOPDaten* wrapped_;
    const kavronrules_48_0::IMetaDatenartVZApp* meta_;
};

// The same view over a declaration.
class ZOPErklDatenWrapper : public ZOPErklDaten {
public:
    ZOPErklDatenWrapper(ZOPErklDaten& erkl, const kavronrules_48_0::IMetaDatenartVZApp& meta);

    std::string getWert(const kavronrules_48_0::IIdentifier& id) const override;
    kavronrules_48_0::IDatenIterator* createIterator() const override;
    void addWert(const kavronrules_48_0::IIdentifier& id, std::string value) override;
    const std::string& getNutzdatenTicket() const override;
    tavik::plugin2::iface::IPrintDatenIterator* createPrintDatenIterator() const override;
    void dump() const override;
    const std::vector<std::string>& getZusatzInfos() const override;
    std::string getPrivateKennnummer(const kavronrules_48_0::IIdentifier& id) const override;
    bool isUnbekannt(const std::string& name) const override;
    virtual std::string getWrappedPfad(const kavronrules_48_0::IIdentifier& id) const;

private:
    ZOPErklDaten* wrapped_;
    const kavronrules_48_0::IMetaDatenartVZApp* meta_;
};

} // namespace tavik::zop2
