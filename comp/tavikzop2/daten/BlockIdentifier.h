#pragma once

#include "host/iface/IPrintIdentifier.h"
#include "rules/iface/IIdentifier.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik::zop2 {

// The identifier of one value of a block as the block keeps it for the
// print side: made when an iterator first hands it out, then kept with the
// block (IdentifierAblage) and handed to every iterator of the block,
// valid and unchanged while the block lives. A print asks for the
// identifier of every value, so it is small: the name is the block's own
// text of it, and the indices are a sequence that values with the same
// indices share, or the identifier's own (its two kinds, below).
class BlockIdentifier : public kavronrules_48_0::IIdentifier, public tavik::plugin2::iface::IPrintIdentifier {
public:
    BlockIdentifier(const BlockIdentifier&) = delete;
    BlockIdentifier& operator=(const BlockIdentifier&) = delete;
    ~BlockIdentifier() override;

    const std::string& getName() const final { return *name_; }
    const std::vector<int32_t>& getIndices() const override = 0;
    int32_t getLfdNr() const final { return usb_; }
    // A ZOPIdentifier of the same value, which does not depend on the block.
    kavronrules_48_0::IIdentifier* clone() const final;
    int32_t getUsb() const final { return usb_; }
    const std::string& getIndexLieferung() const final;

    // The number under which the block's store kept the name when the
    // identifier was made.
    uint32_t getNameNummer() const { return nameNummer_; }

    // The identifier as one of these, null for any other kind.
    static const BlockIdentifier* alsBlockIdentifier(const kavronrules_48_0::IIdentifier& id);

protected:
    // The name must outlive the identifier.
    BlockIdentifier(const std::string& name, uint32_t nameNummer, int32_t usb)
        : name_(&name), usb_(usb), nameNummer_(nameNummer)
    {
    }

private:
    const std::string* name_;
    int32_t usb_;
    uint32_t nameNummer_;
};

// Indices that other identifiers of the block share.
class BlockIdentifierGeteilt final : public BlockIdentifier {
public:
    // The indices must outlive the identifier.
    BlockIdentifierGeteilt(const std::string& name, uint32_t nameNummer, const std::vector<int32_t>& indices,
                           int32_t usb)
        : BlockIdentifier(name, nameNummer, usb), indices_(&indices)
    {
    }
    const std::vector<int32_t>& getIndices() const override { return *indices_; }

private:
    const std::vector<int32_t>* indices_;
};

// Indices of its own.
class BlockIdentifierEigen final : public BlockIdentifier {
public:
    BlockIdentifierEigen(const std::string& name, uint32_t nameNummer, const int32_t* indices, std::size_t anzahl,
                         int32_t usb)
        : BlockIdentifier(name, nameNummer, usb), indices_(indices, indices + anzahl)
    {
    }
    const std::vector<int32_t>& getIndices() const override { return indices_; }

private:
    std::vector<int32_t> indices_;
};

} // namespace tavik::zop2
