#pragma once

#include "host/iface/IPrintIdentifier.h"
#include "rules/iface/IIdentifier.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::zop2 {

// Identifies one field value of a declaration: the field's path name (or the
// delivered number when the metadata lacks the field), its indices and the
// Untersachbereich it was delivered in. It is the key of every field map, so
// its order decides the order of iteration, writing and dumps.
class ZOPIdentifier : public kavronrules_48_0::IIdentifier, public tavik::plugin2::iface::IPrintIdentifier {
public:
    // No Untersachbereich.
    static constexpr int32_t KEIN_USB = -2;
    // A delivered Untersachbereich number of -2, kept apart from KEIN_USB.
    static constexpr int32_t USB_MINUS_ZWEI = INT32_MIN;

    ZOPIdentifier(std::string name, std::vector<int32_t> indices);
    ZOPIdentifier(std::string name, std::vector<int32_t> indices, int32_t usb);
    // All indices 1: one per '/' of the name when perLevel, else two.
    ZOPIdentifier(std::string name, bool perLevel);
    explicit ZOPIdentifier(const kavronrules_48_0::IIdentifier& other);
    ZOPIdentifier(const ZOPIdentifier& other);
    ZOPIdentifier(ZOPIdentifier&& other) noexcept;
    ZOPIdentifier& operator=(const ZOPIdentifier& other);
    ZOPIdentifier& operator=(ZOPIdentifier&& other) noexcept;
    ~ZOPIdentifier() override;

    const std::string& getName() const override;
    const std::vector<int32_t>& getIndices() const override;
    int32_t getLfdNr() const override;
    kavronrules_48_0::IIdentifier* clone() const override;

    int32_t getUsb() const override;
    const std::string& getIndexLieferung() const override;

    // Name bytewise (a prefix first), then Untersachbereich, then indices.
    bool operator<(const kavronrules_48_0::IIdentifier& other) const;
    bool operator==(const ZOPIdentifier& other) const;

private:
    void pruefeIndices() const;

    std::string name;
    std::vector<int32_t> indices;
    int32_t usb;
};

// Strict weak order of identifiers of any implementation.
bool istKleiner(const kavronrules_48_0::IIdentifier& a, const kavronrules_48_0::IIdentifier& b);

// The part of the name after its last '/'; the whole name without '/'.
std::string getFeldkennung(const kavronrules_48_0::IIdentifier& id);

// The path name that the metadata gives for a field number; std::runtime_error
// when the metadata lacks the field or answers in another type.
std::string getPfadName(std::string nr, const kavronrules_48_0::IMetaDatenartVZApp& meta);

// The path with each component's index in brackets, e.g. /A[3]/B[*]/C[4];
// empty for a name without '/'.
std::string formatPfadMitIndizes(const kavronrules_48_0::IIdentifier& id);

// Short text for messages: Feldkennung/first.last and @usb when there is one.
std::string formatFeldText(const kavronrules_48_0::IIdentifier& id);

} // namespace tavik::zop2

#include <map>

namespace tavik::zop2 {

// Field values by identifier, in identifier order, one value per identifier.
using FeldwertMap = std::map<ZOPIdentifier, std::string>;

} // namespace tavik::zop2
