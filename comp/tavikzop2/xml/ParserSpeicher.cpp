/*
 * Hands the XML parser small blocks cut from large pieces and keeps freed ones in one free list
 * per size class, while larger requests go to operator new. Every pooled or direct block is
 * preceded by a head of KOPF bytes holding its class, 0 for a direct one, and deallocate relies on
 * it to choose the way back. Pieces are released only by the destructor, which ends the life of
 * all blocks cut from them.
 */
#include "comp/tavikzop2/xml/ParserSpeicher.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstring>
#include <new>

namespace tavik::zop2 {

namespace {

uint32_t klasseVon(const void* block, std::size_t kopf)
{
    uint32_t klasse;
    std::memcpy(&klasse, static_cast<const char*>(block) - kopf, sizeof klasse);
    return klasse;
}

} // namespace

ParserSpeicher::~ParserSpeicher()
{
    // Direct blocks are not recorded here, so they must have gone through deallocate before.
    for (std::size_t i = 0; i < anzahlStuecke; ++i) {
        ::operator delete(stueckListe[i]);
    }
}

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
        // Class k holds blocks of k * STUFE bytes; a block of 0 bytes takes
        // the smallest.
        const std::size_t klasse = size == 0 ? 1 : (size + STUFE - 1) / STUFE;
        // With a STUFE of 16, for example, 17 bytes give (17 + 15) / 16 = class 2, kept in
        // frei[1]. A reused block still carries its class in the head.
        if (Frei* block = frei[klasse - 1]) [[likely]] {
            frei[klasse - 1] = block->naechster;
            return block;
        }
        if (void* block = ausStueck(klasse)) {
            return block;
        }
    }
    // Also reached by small requests once MAX_STUECKE pieces are used up.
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
    const uint32_t klasse = klasseVon(p, KOPF);
    if (klasse == 0) {
        ::operator delete(static_cast<char*>(p) - KOPF);
        return;
    }
    Frei* block = static_cast<Frei*>(p);
    // The link overwrites the block's own first bytes, not the head before them.
    block->naechster = frei[klasse - 1];
    frei[klasse - 1] = block;
}

void* ParserSpeicher::ausStueck(std::size_t klasse)
{
    const std::size_t platz = KOPF + klasse * STUFE;
    if (static_cast<std::size_t>(restEnde - rest) < platz) {
        if (anzahlStuecke == MAX_STUECKE) {
            return nullptr;
        }
        // What is left of the old piece (less than one large block) stays unused.
        char* stueck;
        try {
            stueck = static_cast<char*>(::operator new(STUECK_GROESSE));
        } catch (...) {
            throw xercesc::OutOfMemoryException();
        }
        stueckListe[anzahlStuecke++] = stueck;
        rest = stueck;
        restEnde = stueck + STUECK_GROESSE;
    }
    const auto wert = static_cast<uint32_t>(klasse);
    std::memcpy(rest, &wert, sizeof wert);
    void* block = rest + KOPF;
    rest += platz;
    return block;
}

void* ParserSpeicher::vonOperatorNew(std::size_t size)
{
    // Otherwise size + KOPF would wrap around to a tiny allocation.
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

} // namespace tavik::zop2
