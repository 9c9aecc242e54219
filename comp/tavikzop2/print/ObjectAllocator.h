#pragma once

#include "host/print/Components.h"

#include <string>

namespace tavik::print2 {

// Makes default-constructed objects of one print class for the engine.
template <class T>
class ObjectAllocator : public ObjectAllocatorBase {
public:
    BaseObject* create() override { return new T; }
};

// Registers an allocator of T under the class name; the factory owns it.
template <class T>
void registerPrintClass(ObjectFactory& factory, const std::string& className)
{
    factory.registerAllocator(className, new ObjectAllocator<T>);
}

} // namespace tavik::print2
