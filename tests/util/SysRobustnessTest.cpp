// Arbitrary bytes must give a result or the documented exception, never a
// crash; the sanitizer build turns any memory fault here into a failure.
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "util/Base64.h"
#include "util/Path.h"
#include "util/Punycode.h"
#include "util/TavikDate.h"
#include "util/TavikException.h"

#include <boost/lexical_cast.hpp>

using namespace tavik::util;

namespace {

// Picks bytes, not characters, so the multibyte characters of an alphabet are torn into lone lead
// and continuation bytes. Lengths run from 0 to 24, so empty texts come up too. The alphabet must
// not be empty, or size() - 1 wraps around.
std::string randomText(std::mt19937& engine, const std::string& alphabet)
{
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t n = length(engine); n > 0; --n) {
        text += alphabet[pick(engine)];
    }
    return text;
}

} // namespace

TEST(SysRobustness, ArbitraryInputsFailCleanly)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        bytes += static_cast<char>(c);
    }
    const std::string punycodeish = "abcxyzXN09-.@\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string base64ish = "ABCxyz09+/= \r\n*";
    const std::string pathish = "C:\\/.ab \\\\?";
    const std::string dateish = "0123456789.: -+T";

    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 engine(2024);
    for (int i = 0; i < 3000; ++i) {
        // Even rounds draw from all 256 byte values, odd ones from characters close to the format.
        const std::string& set = i % 2 == 0 ? bytes : punycodeish;
        std::string text = randomText(engine, set);
        // Both calls stand outside any try block, so an exception from either fails the test.
        std::string result;
        utf8str::emailToUnicode(text, result);
        utf8str::emailToAscii(text, result);
        try {
            utf8str::punycodeDecode(text);
        } catch (const utf8str::PunycodeException&) {
        }

        std::string encoded = randomText(engine, i % 2 == 0 ? bytes : base64ish);
        // Only the listed type is accepted; any other exception leaves the test body and fails it.
        try {
            base64Decode(encoded);
        } catch (const std::runtime_error&) {
        }

        Path p(randomText(engine, pathish));
        Path parent, stem, extension;
        p.split(parent, stem, extension);
        (void)p.parent();
        (void)Path(p).replaceExtension(randomText(engine, pathish));
        (void)Path(p).removeTrailingSeparator();
        (void)p.canonical();

        std::string when = randomText(engine, dateish);
        try {
            TavikDate d(when);
            (void)d.format("%c %e %r");
        } catch (const boost::bad_lexical_cast&) {
        }
        // Parsing starts from a valid date, and the addition is tried only where parseCompact
        // reports success.
        TavikDate d(2019, 1, 1, 0, 0, 0);
        if (d.parseCompact(when)) {
            try {
                (void)(d + 1);
            } catch (const tavik::exception::TavikException&) {
            }
        }
    }
}
