#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>

// Random identifiers and numbers for non-secret purposes (nothing here is
// suitable for secrets).
namespace tavik::util {

// The 34 symbols of identifiers: digits without 0, capitals without O.
inline constexpr char kRandomIdAlphabet[] = "123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";

// A seed mixed from the current time, the process id and the processor clock.
uint64_t randomSeed();

// Seeds the engine with the low 32 bits of randomSeed.
std::mt19937& initRandomEngine(std::mt19937& engine);

// The calling thread's engine, seeded once, when the thread first asks: from
// randomSeed and the thread's identity, so that threads started within the
// same millisecond draw differently. A thread's draws follow one another
// from then on, which makes seeding per draw (a digest and a clock read
// each time) unnecessary.
std::mt19937& threadRandomEngine();

// A text of length symbols of the alphabet that contains none of the
// exclusions. Raises TavikException for a length of 0, and when no such text
// turns up within a bounded number of rounds (exclusions that no text of the
// length can avoid).
std::string randomId(std::mt19937& engine, uint64_t length, const std::set<std::string>& exclusions);
std::string randomId(std::mt19937& engine, uint64_t length);

// Uniform from min to max - 1; raises std::range_error unless min < max.
int32_t randomInt(std::mt19937& engine, int32_t min, int32_t max);

// The engine's next output divided by 2.
int32_t randomNonNegative(std::mt19937& engine);

} // namespace tavik::util
