#include "erklxml/ParserSpeicher.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstring>
#include <new>

namespace tavik::erklxml {

ParserSpeicher::~ParserSpeicher() = default;

xercesc::MemoryManager* ParserSpeicher::getExceptionMemoryManager()
{
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* ParserSpeicher::allocate(XMLSize_t size)
{
    if constexpr (DURCHREICHEN) {
        try {
            return ::operator new(size);
        } catch (...) {
            throw xercesc::OutOfMemoryException();
        }
    }
    if (size <= MAX_KLEIN) [[likely]] {
        void* block;
        try {
            block = kleine.allocate(Kleine::classOf(size));
        } catch (...) {
            throw xercesc::OutOfMemoryException();
        }
        if (block != nullptr) [[likely]] {
            return block;
        }
    }
    return vonOperatorNew(size);
}

void ParserSpeicher::deallocate(void* p)
{
    if constexpr (DURCHREICHEN) {
        ::operator delete(p);
        return;
    }
    if (p == nullptr) {
        return;
    }
    const uint32_t klasse = Kleine::classIn(p);
    if (klasse == 0) {
        ::operator delete(static_cast<char*>(p) - KOPF);
        return;
    }
    kleine.deallocate(p, klasse);
}

void* ParserSpeicher::vonOperatorNew(std::size_t size)
{
    if (size > SIZE_MAX - KOPF) {
        throw xercesc::OutOfMemoryException();
    }
    char* kopf;
    try {
        kopf = static_cast<char*>(::operator new(size + KOPF));
    } catch (...) {
        throw xercesc::OutOfMemoryException();
    }
    const uint32_t wert = 0;
    std::memcpy(kopf, &wert, sizeof wert);
    return kopf + KOPF;
}

} // namespace tavik::erklxml
