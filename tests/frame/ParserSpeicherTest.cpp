// The parser's memory manager: blocks of every size stay apart and aligned,
// come back in any order, and the manager keeps no more pieces than its
// bound however many small blocks a parse holds at once. It counts what the
// parser holds, in every build alike, and refuses a block beyond its budget
// with the place the parser had reached, apart from memory that ran out;
// whatever the parser never gave back goes with it.

#include "erklxml/ParserSpeicher.h"
#include "erklxml/XercesPlattform.h"

#include <gtest/gtest.h>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
    const std::size_t anzahl = 4 * ParserSpeicher::MAX_VORRAETE * ParserSpeicher::VORRAT_GROESSE / 64;
    std::vector<Block> bloecke;
    for (std::size_t i = 0; i < anzahl; ++i) {
        bloecke.push_back(belege(speicher, 48, static_cast<unsigned char>(i)));
    }
    EXPECT_EQ(speicher.vorraete(), ParserSpeicher::MAX_VORRAETE);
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
    EXPECT_EQ(speicher.vorraete(), ParserSpeicher::MAX_VORRAETE);
    for (const Block& block : bloecke) {
        erwarteUnveraendert(block);
        speicher.deallocate(block.p);
    }
}

// A block counts for its size class up to the largest small block, for its
// size beyond; the count is the same where every block comes from operator
// new.
TEST(ParserSpeicher, CountsWhatTheParserHoldsAtOnce)
{
    ParserSpeicher speicher;
    const struct {
        std::size_t groesse;
        std::size_t zaehlt;
    } faelle[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {500, 512}, {512, 512}, {513, 513}, {70000, 70000}};
    std::vector<Block> bloecke;
    std::size_t summe = 0;
    for (const auto& fall : faelle) {
        bloecke.push_back(belege(speicher, fall.groesse, 0x5A));
        summe += fall.zaehlt;
        EXPECT_EQ(speicher.gehalten(), summe) << fall.groesse;
    }
    // Given back in another order: the count falls by what each counted.
    speicher.deallocate(bloecke[7].p);
    speicher.deallocate(bloecke[0].p);
    EXPECT_EQ(speicher.gehalten(), summe - 70000 - 16);
    for (std::size_t i = 1; i < 7; ++i) {
        speicher.deallocate(bloecke[i].p);
    }
    EXPECT_EQ(speicher.gehalten(), 0u);
    EXPECT_EQ(speicher.spitze(), summe);
    EXPECT_FALSE(speicher.isErschoepft());
}

// Where the parser stands, as its locator tells it.
class Locator final : public xercesc::Locator {
public:
    const XMLCh* getPublicId() const override { return nullptr; }
    const XMLCh* getSystemId() const override { return nullptr; }
    XMLFileLoc getLineNumber() const override { return zeile; }
    XMLFileLoc getColumnNumber() const override { return spalte; }
    XMLFileLoc zeile = 0;
    XMLFileLoc spalte = 0;
};

TEST(ParserSpeicher, RefusesABlockBeyondItsBudgetWhereTheParserStood)
{
    XercesPlattform::sicherstellen();
    ParserSpeicher speicher(1u << 20);
    Locator ort;
    speicher.setLocator(&ort);
    ort.zeile = 3;
    ort.spalte = 41;
    const Block gross = belege(speicher, 600000, 1);
    const Block klein = belege(speicher, 100, 2);
    EXPECT_THROW(speicher.allocate(500000), xercesc::OutOfMemoryException);
    ASSERT_TRUE(speicher.isErschoepft());
    EXPECT_EQ(speicher.gehalten(), 600000u + 112u);
    // The place of the refusal stays, wherever the parser is taken after.
    ort.zeile = 0;
    ort.spalte = 0;
    EXPECT_EQ(speicher.getErschoepftZeile(), 3u);
    EXPECT_EQ(speicher.getErschoepftSpalte(), 41u);
    EXPECT_EQ(speicher.meldungErschoepft(),
              "Zeile 3 (Spalte 41): Der XML-Parser bräuchte zugleich mehr als 1048576 Bytes Arbeitsspeicher.");
    // What fits the budget still comes, so that the parser can unwind.
    const Block danach = belege(speicher, 400000, 3);
    erwarteUnveraendert(gross);
    erwarteUnveraendert(klein);
    for (const Block& block : {gross, klein, danach}) {
        speicher.deallocate(block.p);
    }
    EXPECT_EQ(speicher.gehalten(), 0u);
    // Up to the budget itself, nothing is refused.
    ParserSpeicher voll(1u << 20);
    const Block ganz = belege(voll, 1u << 20, 4);
    EXPECT_FALSE(voll.isErschoepft());
    EXPECT_THROW(voll.allocate(1), xercesc::OutOfMemoryException);
    EXPECT_EQ(voll.meldungErschoepft().rfind("Zeile 0 (Spalte 0): ", 0), 0u);
    voll.deallocate(ganz.p);
}

// A parse that an exception ends may leave blocks behind: they go with the
// manager (the leak checker of the sanitizer build holds it to that).
TEST(ParserSpeicher, BlocksNeverGivenBackGoWithIt)
{
    auto speicher = std::make_unique<ParserSpeicher>();
    for (const std::size_t groesse : {16, 600, 70000, 16, 100000}) {
        belege(*speicher, groesse, 7);
    }
    const Block zurueck = belege(*speicher, 5000, 8);
    speicher->deallocate(zurueck.p);
    EXPECT_EQ(speicher->gehalten(), 16u + 600u + 70000u + 16u + 100000u);
    speicher.reset();
}

TEST(ParserSpeicher, ReportsMissingMemoryAsTheLibraryDoes)
{
    XercesPlattform::sicherstellen();
    // A block larger than any budget is the budget's refusal.
    ParserSpeicher speicher;
    EXPECT_THROW(speicher.allocate(std::numeric_limits<std::size_t>::max()), xercesc::OutOfMemoryException);
    EXPECT_TRUE(speicher.isErschoepft());
    EXPECT_EQ(speicher.getExceptionMemoryManager(), xercesc::XMLPlatformUtils::fgMemoryManager);
    if constexpr (ParserSpeicher::DURCHREICHEN) {
        // The sanitizer ends the process on a request of that size.
        GTEST_SKIP() << "every block comes from operator new";
    }
    // Memory that runs out within the budget is no refusal of the budget.
    ParserSpeicher ohneGrenze(std::numeric_limits<std::size_t>::max());
    EXPECT_THROW(ohneGrenze.allocate(std::numeric_limits<std::size_t>::max()), xercesc::OutOfMemoryException);
    EXPECT_THROW(ohneGrenze.allocate(std::numeric_limits<std::size_t>::max() / 2), xercesc::OutOfMemoryException);
    EXPECT_FALSE(ohneGrenze.isErschoepft());
    EXPECT_EQ(ohneGrenze.gehalten(), 0u);
}

} // namespace
} // namespace tavik::erklxml
