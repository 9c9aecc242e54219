#include "erklxml/ParserSpeicher.h"

#include <xercesc/sax/Locator.hpp>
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
    const std::size_t zaehlt = gezaehlt(size);
    if (zaehlt > budget - jetzt) [[unlikely]] {
        erschoepfe();
    }
    void* block = nullptr;
    if (!DURCHREICHEN && size <= MAX_KLEIN) [[likely]] {
        try {
            block = kleine.allocate(Kleine::classOf(size));
        } catch (...) {
            throw xercesc::OutOfMemoryException();
        }
    }
    if (block == nullptr) {
        block = vonOperatorNew(size, zaehlt);
    }
    jetzt += zaehlt;
    if (jetzt > hoechstens) {
        hoechstens = jetzt;
    }
    return block;
}

void ParserSpeicher::deallocate(void* p)
{
    if (p == nullptr) {
        return;
    }
    const uint32_t klasse = Kleine::classIn(p);
    if (klasse == 0) {
        char* kopf = static_cast<char*>(p) - KOPF;
        std::size_t zaehlt;
        std::memcpy(&zaehlt, kopf + GROESSE_IM_KOPF, sizeof zaehlt);
        jetzt -= zaehlt;
        ::operator delete(kopf);
        return;
    }
    jetzt -= klasse * STUFE;
    kleine.deallocate(p, klasse);
}

void ParserSpeicher::erschoepfe()
{
    if (!erschoepft) {
        erschoepft = true;
        // Noted now: the unwinding may leave the locator without a place.
        if (ort != nullptr) {
            zeile = ort->getLineNumber();
            spalte = ort->getColumnNumber();
        }
    }
    throw xercesc::OutOfMemoryException();
}

std::string ParserSpeicher::grundErschoepft() const
{
    return "Der XML-Parser bräuchte zugleich mehr als " + std::to_string(budget) + " Bytes Arbeitsspeicher.";
}

std::string ParserSpeicher::meldungErschoepft() const
{
    return "Zeile " + std::to_string(zeile) + " (Spalte " + std::to_string(spalte) + "): " + grundErschoepft();
}

void* ParserSpeicher::vonOperatorNew(std::size_t size, std::size_t zaehlt)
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
    std::memcpy(kopf + GROESSE_IM_KOPF, &zaehlt, sizeof zaehlt);
    return kopf + KOPF;
}

} // namespace tavik::erklxml
