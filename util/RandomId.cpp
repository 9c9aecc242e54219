#include "util/RandomId.h"

#include <ctime>
#include <functional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "util/MD5.h"
#include "util/TavikDate.h"
#include "util/TavikException.h"
#include "util/TextFunctions.h"

namespace tavik::util {

namespace {

// Rounds of refilling after exclusions were removed. The exclusions in use
// (a few texts against identifiers of three symbols) are met within a few
// rounds; the bound stops requests that no text can meet.
constexpr int kMaxRounds = 10000;

template <typename T>
void feedLittleEndian(digest::MD5& md5, T value)
{
    uint8_t bytes[sizeof(T)];
    auto bits = static_cast<uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    md5.digest(bytes, 0, sizeof(T));
}

} // namespace

uint64_t randomSeed()
{
    // Every step finishes the digest and goes on from its padded state.
    digest::MD5 md5;
    feedLittleEndian<int64_t>(md5, TavikDate().totalMilliseconds());
    feedLittleEndian<uint32_t>(md5, static_cast<uint32_t>(getpid()));
    feedLittleEndian<uint32_t>(md5, static_cast<uint32_t>(std::clock()));
    const uint8_t* d = md5.digest();
    uint64_t seed = 0;
    for (int i = 7; i >= 0; --i) {
        seed = (seed << 8) | d[i];
    }
    return seed;
}

std::mt19937& initRandomEngine(std::mt19937& engine)
{
    engine.seed(static_cast<uint32_t>(randomSeed()));
    return engine;
}

std::mt19937& threadRandomEngine()
{
    thread_local std::mt19937 engine = [] {
        const uint64_t seed = randomSeed();
        const auto thread = static_cast<uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
        std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                               static_cast<uint32_t>(thread), static_cast<uint32_t>(thread >> 32)};
        return std::mt19937(sequence);
    }();
    return engine;
}

std::string randomId(std::mt19937& engine, uint64_t length, const std::set<std::string>& exclusions)
{
    if (length == 0) {
        throw exception::TavikException("Eine Zufallskennung der Laenge 0 wurde angefordert");
    }
    std::uniform_int_distribution<int> symbol(0, static_cast<int>(sizeof kRandomIdAlphabet) - 2);
    std::string text;
    for (int round = 0; round < kMaxRounds; ++round) {
        while (text.size() < length) {
            text += kRandomIdAlphabet[symbol(engine)];
        }
        for (const std::string& excluded : exclusions) {
            text = eraseAll(text, excluded);
        }
        if (text.size() == length) {
            return text;
        }
    }
    throw exception::TavikException("Keine Zufallskennung der Laenge " + std::to_string(length) +
                                    " gefunden, die keinen der ausgeschlossenen Texte enthaelt");
}

std::string randomId(std::mt19937& engine, uint64_t length)
{
    return randomId(engine, length, std::set<std::string>());
}

int32_t randomInt(std::mt19937& engine, int32_t min, int32_t max)
{
    if (min >= max) {
        throw std::range_error("Zufallszahl im ungueltigen Intervall angefordert: min ist nicht kleiner max");
    }
    return std::uniform_int_distribution<int32_t>(min, max - 1)(engine);
}

int32_t randomNonNegative(std::mt19937& engine) { return static_cast<int32_t>(engine() / 2); }

} // namespace tavik::util
