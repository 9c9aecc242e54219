#pragma once

#include "util/SizeClassPool.h"

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_PARSER_SPEICHER_DURCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_PARSER_SPEICHER_DURCH 1
#endif
#endif

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

namespace tavik::erklxml {

// The memory of one parser, which makes and drops some hundred small blocks
// (element declarations, name and text buffers) on every parse. Small
// blocks come from free lists by size, carved from a few larger pieces that
// the manager keeps while it lives; any other block comes from operator new.
// Used by one thread at a time (the parser's), so it takes no lock; it must
// outlive the parser, and whatever blocks the parser never gave back (a
// parse that an exception ended may leave some) go with it.
//
// It keeps the parser's budget: the bytes of the blocks the parser holds at
// once, counted as they are handed out and given back. The parser reads a
// declaration as a stream, so that what it holds does not grow with the
// document; only what it must hold whole (a value, a comment, the internal
// subset with its entities, a run of blanks outside the root element) and
// what it keeps of every different element name, prefix and namespace it
// meets (a declaration of this form has some forty names) can make it hold
// more. A block that would pass the budget is refused: the
// manager notes where the parser stood and throws the library's
// OutOfMemoryException, which ends the parse (isErschoepft tells it from
// memory that ran out). Such a parser is half-way through a document and is
// not used again.
//
// Under AddressSanitizer every block goes to operator new and back, so that
// the sanitizer still sees each one, with a header that keeps its size for
// the count.
class ParserSpeicher final : public xercesc::MemoryManager {
public:
    // What the parser may hold at once. A declaration of this form takes
    // about 230 KB, whatever its size (the samples, the golden declarations,
    // generated ones of 1,000,000 values); an internal subset of its 2 MiB
    // about 4.6 MB. A value costs the parser some 8 bytes a character
    // while it reads it, a run of blanks outside the root element 4: the
    // budget refuses a value of more than about 520,000 characters (also
    // where references make it) and a million blanks. Larger, it would let
    // a document of a few KiB, whose references make such a value, pass
    // 30 MB plus twice the input in `print`, which takes 24 MiB before it
    // reads.
    static constexpr std::size_t BUDGET = 5u << 20;
    // Blocks up to this size come from the free lists.
    static constexpr std::size_t MAX_KLEIN = 512;
    // The pieces the small blocks are carved from, and how many the manager
    // makes at most: beyond that small blocks too come from operator new.
    static constexpr std::size_t VORRAT_GROESSE = 32 * 1024;
    static constexpr std::size_t MAX_VORRAETE = 32;
    // Whether every block goes straight to operator new (under the sanitizer).
#if defined(TAVIK_PARSER_SPEICHER_DURCH)
    static constexpr bool DURCHREICHEN = true;
#else
    static constexpr bool DURCHREICHEN = false;
#endif

    explicit ParserSpeicher(std::size_t budget = BUDGET) : kleine(MAX_VORRAETE), budget(budget) {}
    ParserSpeicher(const ParserSpeicher&) = delete;
    ParserSpeicher& operator=(const ParserSpeicher&) = delete;
    ~ParserSpeicher() override;

    // Exceptions may outlive the parser: they take the library's own manager.
    xercesc::MemoryManager* getExceptionMemoryManager() override;
    // Throws the library's OutOfMemoryException when no memory is left, or
    // when the block would pass the budget.
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    // The parser's place, which a refusal notes: the locator that the
    // parser hands its content handler, valid while the parser lives.
    void setLocator(const xercesc::Locator* locator) { ort = locator; }

    // Whether a block was refused for the budget; the line and column the
    // parser had reached then (0 where no locator was set), and the fault
    // as the readers report it ("Zeile 3 (Spalte 7): ...").
    bool isErschoepft() const { return erschoepft; }
    uint64_t getErschoepftZeile() const { return zeile; }
    uint64_t getErschoepftSpalte() const { return spalte; }
    std::string meldungErschoepft() const;
    // The fault without its place.
    std::string grundErschoepft() const;

    // The bytes held now, and the most held at once so far.
    std::size_t gehalten() const { return jetzt; }
    std::size_t spitze() const { return hoechstens; }
    // The pieces made so far.
    std::size_t vorraete() const { return kleine.chunks(); }

private:
    struct Gross;
    // Every block is preceded by a header that gives its size class, 0 for
    // a block of operator new (Gross); it keeps the blocks 16-byte aligned.
    static constexpr std::size_t KOPF = 16;
    static constexpr std::size_t STUFE = 16;
    using Kleine = tavik::util::SizeClassPool<STUFE, MAX_KLEIN, VORRAT_GROESSE, KOPF>;

    // The bytes a block of `size` counts for: a small one its class's.
    static std::size_t gezaehlt(std::size_t size) { return size <= MAX_KLEIN ? Kleine::classOf(size) * STUFE : size; }
    void zaehle(std::size_t zaehlt)
    {
        jetzt += zaehlt;
        hoechstens = jetzt > hoechstens ? jetzt : hoechstens;
    }
    [[noreturn]] [[gnu::cold]] void erschoepfe();
    [[gnu::noinline]] void* vonOperatorNew(std::size_t size);

    Kleine kleine;
    // The blocks of operator new it holds, so that none outlives it.
    Gross* grosse = nullptr;
    const std::size_t budget;
    std::size_t jetzt = 0;
    std::size_t hoechstens = 0;
    const xercesc::Locator* ort = nullptr;
    bool erschoepft = false;
    uint64_t zeile = 0;
    uint64_t spalte = 0;
};

} // namespace tavik::erklxml
