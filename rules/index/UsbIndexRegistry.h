#pragma once

#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace kavronrules_48_0 {

class IMetaDataValidierung;

// Numbers the occurrences of data areas that occur several times: delivered
// occurrence numbers map to internal numbers 1, 2, 3, ... in the order in
// which their USB values are first seen, and back again for reports. A
// repeated or missing USB index value sets a flag under which the rules
// refuse to evaluate.
class UsbIndexRegistry {
public:
    explicit UsbIndexRegistry(const IMetaDataValidierung& meta);
    virtual ~UsbIndexRegistry() = default;

    // Called by the formal check for each accepted value, with its
    // converted text. A USB value that is no 32-bit integer raises
    // boost::bad_lexical_cast.
    void registerUsbIndexValue(const RtInternalIdentifier& id, const std::string& value);
    void mapOccurrence(const std::string& key, int32_t delivered, int32_t usbValue);
    bool isDuplicate(const std::string& key, int32_t usbValue) const;

    int32_t toInternalOccurrence(const RtInternalIdentifier& id);
    int32_t internalNumberOf(const std::string& key, int32_t delivered);
    int32_t toExternalOccurrence(const RtInternalIdentifier& id) const;
    void translateIdentifiers(const std::set<RtInternalIdentifier>& in, std::set<RtInternalIdentifier>& out);

    std::string usbValueText(int32_t internal) const;
    const std::map<int32_t, int32_t>& getUsbValueMap() const { return internalToUsb_; }
    std::size_t getUsbValueCount() const { return usbToInternal_.size(); }
    bool hasInvalidUsbIndex() const { return invalidUsbIndex_; }
    bool hasUsbIndexFields() const { return hasUsbIndexFields_; }

private:
    std::string areaOf(const RtInternalIdentifier& id) const;
    std::string keyOf(const RtInternalIdentifier& id, bool replaceZero) const;
    bool isUsbIndexField(const std::string& feldId) const;

    std::map<std::string, std::map<int32_t, int32_t>> internalToDelivered_;
    std::map<std::string, std::map<int32_t, int32_t>> deliveredToInternal_;
    std::map<int32_t, int32_t> internalToUsb_;
    std::map<int32_t, int32_t> usbToInternal_;
    int32_t counter_ = 0;
    bool hasUsbIndexFields_;
    bool invalidUsbIndex_ = false;
    const IMetaDataValidierung& meta_;
};

} // namespace kavronrules_48_0
