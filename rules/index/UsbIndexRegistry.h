#pragma once

#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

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
    // Not copied: it keeps pointers into its own maps.
    UsbIndexRegistry(const UsbIndexRegistry&) = delete;
    UsbIndexRegistry& operator=(const UsbIndexRegistry&) = delete;
    virtual ~UsbIndexRegistry() = default;

    // Called by the formal check for each accepted value, with its
    // converted text. A USB value that is no 32-bit integer raises
    // boost::bad_lexical_cast.
    void registerUsbIndexValue(const RtInternalIdentifier& id, const std::string& value);
    // As above for the plain identifier (feldId, indices, lfdNr) of a field
    // whose PfadName is pfad: spares looking the path up by name.
    void registerUsbIndexValue(const std::string& feldId, const std::string& pfad, int32_t lfdNr,
                               std::span<const int32_t> indices, const std::string& value);
    void mapOccurrence(const std::string& key, int32_t delivered, int32_t usbValue);
    bool isDuplicate(const std::string& key, int32_t usbValue) const;

    int32_t toInternalOccurrence(const RtInternalIdentifier& id);
    // As above for the plain identifier of a field whose PfadName is pfad
    // and whose data area has occurrences (getMaxUSB is not kKeinVorkommen).
    int32_t toInternalOccurrence(const std::string& pfad, int32_t lfdNr, std::span<const int32_t> indices);
    int32_t internalNumberOf(const std::string& key, int32_t delivered);
    int32_t toExternalOccurrence(const RtInternalIdentifier& id) const;
    // As above for the plain identifier (a field whose PfadName is pfad,
    // lfdNr, indices): spares looking the path up by name.
    int32_t toExternalOccurrence(const std::string& pfad, int32_t lfdNr, std::span<const int32_t> indices) const;
    void translateIdentifiers(const std::set<RtInternalIdentifier>& in, std::set<RtInternalIdentifier>& out);

    std::string usbValueText(int32_t internal) const;
    const std::map<int32_t, int32_t>& getUsbValueMap() const { return internalToUsb_; }
    std::size_t getUsbValueCount() const { return usbToInternal_.size(); }
    bool hasInvalidUsbIndex() const { return invalidUsbIndex_; }
    bool hasUsbIndexFields() const { return hasUsbIndexFields_; }

private:
    std::string keyOf(const RtInternalIdentifier& id, bool replaceZero) const;
    std::string keyOfPath(const std::string& pfad, std::span<const int32_t> indices, bool replaceZero) const;
    template <class Pfad>
    void registerValue(const std::string& feldId, Pfad&& pfad, int32_t lfdNr, std::span<const int32_t> indices,
                       const std::string& value);
    bool isUsbIndexField(const std::string& feldId) const;
    // toExternalOccurrence's work for the occurrence n; key() gives the
    // area key (keyOf without replacing 0) where it is needed.
    template <class Key>
    int32_t externalOccurrence(int32_t n, Key&& key) const;
    // The two maps of an area key, both made where missing.
    std::pair<std::map<int32_t, int32_t>*, std::map<int32_t, int32_t>*> mapsOf(const std::string& key);

    std::map<std::string, std::map<int32_t, int32_t>> internalToDelivered_;
    std::map<std::string, std::map<int32_t, int32_t>> deliveredToInternal_;
    std::map<int32_t, int32_t> internalToUsb_;
    std::map<int32_t, int32_t> usbToInternal_;
    int32_t counter_ = 0;
    // Without USB index fields the occurrence last mapped for an area: the
    // values of one occurrence map it again and again, which changes
    // nothing.
    // The maps of the first area keys met, found by a short list rather
    // than by comparing keys down the trees: a declaration has few areas.
    struct AreaMaps {
        std::string key;
        std::map<int32_t, int32_t>* toDelivered;
        std::map<int32_t, int32_t>* toInternal;
    };
    static constexpr std::size_t kAreaMapsListed = 8;
    std::vector<AreaMaps> areaMaps_;
    bool mapped_ = false;
    std::string mappedKey_;
    int32_t mappedOccurrence_ = 0;
    bool hasUsbIndexFields_;
    bool invalidUsbIndex_ = false;
    const IMetaDataValidierung& meta_;
};

} // namespace kavronrules_48_0
