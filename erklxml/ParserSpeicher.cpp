#include "erklxml/ParserSpeicher.h"

#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstring>
#include <new>

namespace tavik::erklxml {

// What precedes a block of operator new: its links among the others the
// manager holds, and the header every block has, here of class 0 with the
// block's counted size.
struct ParserSpeicher::Gross {
    Gross* vor;
    Gross* nach;
    uint32_t klasse;
    uint32_t frei;
    std::size_t zaehlt;
};

ParserSpeicher::~ParserSpeicher()
{
    // What the parser left behind: a parse that ran out of its budget or
    // of memory may leave blocks it never gives back.
    while (grosse != nullptr) {
        Gross* g = grosse;
        grosse = g->nach;
        g->~Gross();
        ::operator delete(g);
    }
}

xercesc::MemoryManager* ParserSpeicher::getExceptionMemoryManager()
{
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* ParserSpeicher::allocate(XMLSize_t size)
{
    if (!DURCHREICHEN && size <= MAX_KLEIN) [[likely]] {
        const std::size_t klasse = Kleine::classOf(size);
        const std::size_t zaehlt = klasse * STUFE;
        if (zaehlt > budget - jetzt) [[unlikely]] {
            erschoepfe();
        }
        void* block;
        try {
            block = kleine.allocate(klasse);
        } catch (...) {
            throw xercesc::OutOfMemoryException();
        }
        if (block != nullptr) [[likely]] {
            zaehle(zaehlt);
            return block;
        }
    }
    return vonOperatorNew(size);
}

void ParserSpeicher::deallocate(void* p)
{
    if (p == nullptr) {
        return;
    }
    const uint32_t klasse = Kleine::classIn(p);
    if (klasse == 0) {
        Gross* g = reinterpret_cast<Gross*>(static_cast<char*>(p) - sizeof(Gross));
        jetzt -= g->zaehlt;
        (g->vor != nullptr ? g->vor->nach : grosse) = g->nach;
        if (g->nach != nullptr) {
            g->nach->vor = g->vor;
        }
        g->~Gross();
        ::operator delete(g);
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

void* ParserSpeicher::vonOperatorNew(std::size_t size)
{
    const std::size_t zaehlt = gezaehlt(size);
    if (zaehlt > budget - jetzt) [[unlikely]] {
        erschoepfe();
    }
    // Its class where every block has it, KOPF bytes before the block.
    static_assert(sizeof(Gross) % STUFE == 0 && offsetof(Gross, klasse) == sizeof(Gross) - KOPF);
    if (size > SIZE_MAX - sizeof(Gross)) {
        throw xercesc::OutOfMemoryException();
    }
    void* platz;
    try {
        platz = ::operator new(size + sizeof(Gross));
    } catch (...) {
        throw xercesc::OutOfMemoryException();
    }
    Gross* g = ::new (platz) Gross{nullptr, grosse, 0, 0, zaehlt};
    if (grosse != nullptr) {
        grosse->vor = g;
    }
    grosse = g;
    zaehle(zaehlt);
    return reinterpret_cast<char*>(g) + sizeof(Gross);
}

} // namespace tavik::erklxml
