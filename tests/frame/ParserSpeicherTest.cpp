// The parser's memory manager: blocks of every size stay apart and aligned,
// come back in any order, and the manager keeps no more pieces than its
// bound however many small blocks a parse holds at once.

#include "erklxml/ParserSpeicher.h"
#include "erklxml/XercesPlattform.h"

#include <gtest/gtest.h>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace tavik::erklxml {
namespace {

struct Block {
    unsigned char* p;
    std::size_t groesse;
    unsigned char muster;
};

Block belege(ParserSpeicher& speicher, std::size_t groesse, unsigned char muster)
{
    auto* p = static_cast<unsigned char*>(speicher.allocate(groesse));
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << groesse;
    std::memset(p, muster, groesse);
    return {p, groesse, muster};
}

void erwarteUnveraendert(const Block& block)
{
    for (std::size_t i = 0; i < block.groesse; ++i) {
        ASSERT_EQ(block.p[i], block.muster) << "block of " << block.groesse << " bytes, byte " << i;
    }
}

TEST(ParserSpeicher, BlocksOfEverySizeStayApartAndComeBackInAnyOrder)
{
    ParserSpeicher speicher;
    // Around each class boundary, the largest small block, large blocks.
    const std::size_t groessen[] = {0,   1,   15,  16,  17,  31,   32,   33,    100,  255,
                                    256, 257, 511, 512, 513, 1000, 4096, 40000, 70000};
    std::vector<Block> bloecke;
    for (int runde = 0; runde < 3; ++runde) {
        for (const std::size_t groesse : groessen) {
            bloecke.push_back(belege(speicher, groesse, static_cast<unsigned char>(bloecke.size() + 1)));
        }
    }
    for (const Block& block : bloecke) {
        erwarteUnveraendert(block);
    }
    // Every other one back, the rest made again from what came back: no
    // block given out twice overlaps one still held.
    std::vector<Block> gehalten;
    for (std::size_t i = 0; i < bloecke.size(); ++i) {
        if (i % 2 == 0) {
            speicher.deallocate(bloecke[i].p);
        } else {
            gehalten.push_back(bloecke[i]);
        }
    }
    for (const std::size_t groesse : groessen) {
        gehalten.push_back(belege(speicher, groesse, static_cast<unsigned char>(0xA0 + gehalten.size() % 64)));
    }
    for (const Block& block : gehalten) {
        erwarteUnveraendert(block);
    }
    for (auto it = gehalten.rbegin(); it != gehalten.rend(); ++it) {
        speicher.deallocate(it->p);
    }
    speicher.deallocate(nullptr);
}

TEST(ParserSpeicher, KeepsAtMostItsPiecesAndThenTakesFromOperatorNew)
{
    if constexpr (ParserSpeicher::DURCHREICHEN) {
        GTEST_SKIP() << "every block comes from operator new";
    }
    ParserSpeicher speicher;
    // Far more small blocks at once than the pieces hold.
    const std::size_t anzahl = 4 * ParserSpeicher::MAX_STUECKE * ParserSpeicher::STUECK_GROESSE / 64;
    std::vector<Block> bloecke;
    for (std::size_t i = 0; i < anzahl; ++i) {
        bloecke.push_back(belege(speicher, 48, static_cast<unsigned char>(i)));
    }
    EXPECT_EQ(speicher.stuecke(), ParserSpeicher::MAX_STUECKE);
    for (const Block& block : bloecke) {
        erwarteUnveraendert(block);
    }
    for (const Block& block : bloecke) {
        speicher.deallocate(block.p);
    }
    // The blocks that came back serve the next round without a new piece.
    for (std::size_t i = 0; i < anzahl; ++i) {
        bloecke[i] = belege(speicher, 40, static_cast<unsigned char>(i + 7));
    }
    EXPECT_EQ(speicher.stuecke(), ParserSpeicher::MAX_STUECKE);
    for (const Block& block : bloecke) {
        erwarteUnveraendert(block);
        speicher.deallocate(block.p);
    }
}

TEST(ParserSpeicher, ReportsMissingMemoryAsTheLibraryDoes)
{
    if constexpr (ParserSpeicher::DURCHREICHEN) {
        // The sanitizer ends the process on a request of that size.
        GTEST_SKIP() << "every block comes from operator new";
    }
    XercesPlattform::sicherstellen();
    ParserSpeicher speicher;
    EXPECT_THROW(speicher.allocate(std::numeric_limits<std::size_t>::max()), xercesc::OutOfMemoryException);
    EXPECT_THROW(speicher.allocate(std::numeric_limits<std::size_t>::max() / 2), xercesc::OutOfMemoryException);
    EXPECT_EQ(speicher.getExceptionMemoryManager(), xercesc::XMLPlatformUtils::fgMemoryManager);
}

} // namespace
} // namespace tavik::erklxml
