#pragma once

#include "host/iface/IPrintIdentifier.h"
#include "rules/iface/IIdentifier.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    // A path name that many identifiers share: a block holds thousands of
    // values of a few hundred fields, and copies of an identifier (print
    // renumbering, the views) share it too.
    using Name = std::shared_ptr<const std::string>;

    // No Untersachbereich.
    static constexpr int32_t KEIN_USB = -2;
    // A delivered Untersachbereich number of -2, kept apart from KEIN_USB.
    static constexpr int32_t USB_MINUS_ZWEI = INT32_MIN;

    ZOPIdentifier(std::string name, std::vector<int32_t> indices);
    ZOPIdentifier(std::string name, std::vector<int32_t> indices, int32_t usb);
    // The name must not be null.
    ZOPIdentifier(Name name, std::vector<int32_t> indices, int32_t usb);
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
    // The same order; a shared name needs no byte comparison.
    bool operator<(const ZOPIdentifier& other) const;
    bool operator==(const ZOPIdentifier& other) const;

    const Name& getGeteilterName() const;

    // Makes this the identifier of another value in place, keeping the
    // storage of its indices: the block's iterators show one value after
    // another through one identifier. At least one index.
    void setze(const Name& name, const int32_t* indices, std::size_t anzahl, int32_t usb);

    // Throws std::invalid_argument, as the constructors do, for an
    // identifier without indices.
    static void pruefeIndices(const kavronrules_48_0::IIdentifier& id);

private:
    void pruefeIndices() const;

    Name name;
    std::vector<int32_t> indices;
    int32_t usb;
};

// The text "DEFAULT" that every identifier of a declaration answers for
// getIndexLieferung, one object for the whole process.
const std::string& standardIndexLieferung();

// Strict weak order of identifiers of any implementation.
bool isKleiner(const kavronrules_48_0::IIdentifier& a, const kavronrules_48_0::IIdentifier& b);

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
// The same with the field key given (the delivered text of an unknown field).
std::string formatFeldText(const kavronrules_48_0::IIdentifier& id, std::string_view feldkennung);

} // namespace tavik::zop2

#include <map>
#include <typeinfo>

namespace tavik::zop2 {

// The order of isKleiner; it looks up identifiers of any implementation
// without building a ZOPIdentifier first.
struct FeldOrdnung {
    using is_transparent = void;
    bool operator()(const ZOPIdentifier& a, const ZOPIdentifier& b) const { return a < b; }
    bool operator()(const ZOPIdentifier& a, const kavronrules_48_0::IIdentifier& b) const { return isKleiner(a, b); }
    bool operator()(const kavronrules_48_0::IIdentifier& a, const ZOPIdentifier& b) const { return isKleiner(a, b); }
};

// Field values by identifier, in identifier order, one value per identifier.
using FeldwertMap = std::map<ZOPIdentifier, std::string, FeldOrdnung>;

// The entry of a FeldwertMap for an identifier of any implementation, found
// without copying it; an identifier without indices is refused as a copy of
// it would be.
template <class Map>
typename Map::const_iterator findeFeld(const Map& map, const kavronrules_48_0::IIdentifier& id)
{
    // The order is the same either way; only an identifier of exactly our
    // kind (which always has indices) takes the shorter comparison, as
    // telling the kind costs less than a cast that fails for the rules' own.
    if (typeid(id) == typeid(ZOPIdentifier)) {
        return map.find(static_cast<const ZOPIdentifier&>(id));
    }
    ZOPIdentifier::pruefeIndices(id);
    return map.find(id);
}

template <class Map>
typename Map::const_iterator findeAbFeld(const Map& map, const kavronrules_48_0::IIdentifier& id)
{
    if (typeid(id) == typeid(ZOPIdentifier)) {
        return map.lower_bound(static_cast<const ZOPIdentifier&>(id));
    }
    ZOPIdentifier::pruefeIndices(id);
    return map.lower_bound(id);
}

} // namespace tavik::zop2
