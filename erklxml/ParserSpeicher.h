#pragma once

#include "util/SizeClassPool.h"

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_PARSER_SPEICHER_DURCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_PARSER_SPEICHER_DURCH 1
#endif
#endif

namespace tavik::erklxml {

// The memory of one parser, which makes and drops some hundred small blocks
// (element declarations, name and text buffers) on every parse. Small
// blocks come from free lists by size, carved from a few larger pieces that
// the manager keeps while it lives; any other block comes from operator new.
// Used by one thread at a time (the parser's), so it takes no lock; it must
// outlive every block it handed out, and therefore the parser.
//
// Under AddressSanitizer every block goes to operator new and back, so that
// the sanitizer still sees each one.
class ParserSpeicher final : public xercesc::MemoryManager {
public:
    // Blocks up to this size come from the free lists.
    static constexpr std::size_t MAX_KLEIN = 512;
    // The pieces the small blocks are carved from, and how many the manager
    // makes at most: beyond that small blocks too come from operator new.
    static constexpr std::size_t STUECK_GROESSE = 32 * 1024;
    static constexpr std::size_t MAX_STUECKE = 32;
    // Whether every block goes straight to operator new (under the sanitizer).
#if defined(TAVIK_PARSER_SPEICHER_DURCH)
    static constexpr bool DURCHREICHEN = true;
#else
    static constexpr bool DURCHREICHEN = false;
#endif

    ParserSpeicher() : kleine(MAX_STUECKE) {}
    ParserSpeicher(const ParserSpeicher&) = delete;
    ParserSpeicher& operator=(const ParserSpeicher&) = delete;
    ~ParserSpeicher() override;

    // Exceptions may outlive the parser: they take the library's own manager.
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    // Throws the library's OutOfMemoryException when no memory is left.
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    // The pieces made so far.
    std::size_t stuecke() const { return kleine.chunks(); }

private:
    // Every block is preceded by a header that gives its size class (0 for
    // a block of operator new); it keeps the blocks 16-byte aligned.
    static constexpr std::size_t KOPF = 16;
    static constexpr std::size_t STUFE = 16;
    using Kleine = tavik::util::SizeClassPool<STUFE, MAX_KLEIN, STUECK_GROESSE, KOPF>;

    static void* vonOperatorNew(std::size_t size);

    Kleine kleine;
};

} // namespace tavik::erklxml
