#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavik::plugin2::iface {

// A field value's identifier as the print engine sees it. The object is a
// view of an identifier owned elsewhere and is never deleted through this
// interface, hence the protected destructor. getName and getIndices have
// the signatures of the rule runtime's identifier, so that one class can
// answer both views with one operation.
class IPrintIdentifier {
public:
    virtual const std::string& getName() const = 0;
    virtual const std::vector<int32_t>& getIndices() const = 0;
    // The data-area occurrence; -2 when there is none.
    virtual int32_t getUsb() const = 0;
    virtual const std::string& getIndexLieferung() const = 0;

protected:
    IPrintIdentifier() = default;
    IPrintIdentifier(const IPrintIdentifier&) = default;
    IPrintIdentifier& operator=(const IPrintIdentifier&) = default;
    ~IPrintIdentifier() = default;
};

} // namespace tavik::plugin2::iface
