#pragma once

#include <string>

namespace tavik::plugin2::iface {

// The kind of processing the host asks for, and where the processed
// delivery goes.
class ProcessingDescriptor {
public:
    virtual std::string getName() const = 0;
    virtual void setEmpfaengerId(const std::string& id) = 0;
    virtual void setEmpfaenger(const std::string& empfaenger) = 0;

protected:
    virtual ~ProcessingDescriptor() = default;
};

} // namespace tavik::plugin2::iface
