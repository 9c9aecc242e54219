/*
 * Pins how a version text becomes a list of 16-bit parts, how it is written back and how two
 * versions compare. The parsing checks read the parts through partsOf, so the number of stored
 * parts counts as well as their values. Validity is a result of parsing and stays apart from
 * equality, which looks at the first four parts. The last test ties the plugin's own version
 * functions to fixed numbers and has to follow them when they change.
 */
#include "util/Version.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

using tavik::util::Version;

namespace {

std::vector<int16_t> partsOf(const Version& v)
{
    std::vector<int16_t> parts;
    for (std::size_t i = 0; i < v.partCount(); ++i) {
        parts.push_back(v.part(i));
    }
    return parts;
}

} // namespace

TEST(Version, ParsesRunsOfDigits)
{
    struct Case {
        const char* text;
        std::vector<int16_t> parts;
        bool valid;
        const char* written;
    };
    // A text is valid once four numbers were read, whatever their values, while the parts are
    // padded with zeros to four: "39, 2" holds {39, 2, 0, 0} and is still not valid. Writing stops
    // after the fourth part, and four zeros are written as nothing, so an empty result does not
    // mean that parsing failed.
    const Case cases[] = {
        {"2023, 39, 2, 2", {2023, 39, 2, 2}, true, "2023, 39, 2, 2"},
        {"39.2.0.0", {39, 2, 0, 0}, true, "39, 2, 0, 0"},
        {"39, 2", {39, 2, 0, 0}, false, "39, 2, 0, 0"},
        {"", {0, 0, 0, 0}, false, ""},
        {"0.0.0.0", {0, 0, 0, 0}, true, ""},
        // A number too large for a part ends the reading there.
        {"1.2.40000.4", {1, 2, 0, 0}, false, "1, 2, 0, 0"},
        {"32767.0.0.1", {32767, 0, 0, 1}, true, "32767, 0, 0, 1"},
        // A minus sign is a separator like any other byte.
        {"-1.2.3.4", {1, 2, 3, 4}, true, "1, 2, 3, 4"},
        {"1-2-3-4-5", {1, 2, 3, 4, 5}, true, "1, 2, 3, 4"},
        {"v007 build..12 x3 y4", {7, 12, 3, 4}, true, "7, 12, 3, 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Version v(c.text);
        EXPECT_EQ(partsOf(v), c.parts);
        EXPECT_EQ(v.isValid(), c.valid);
        EXPECT_EQ(v.toString(), c.written);
    }
}

TEST(Version, ReparseReplacesParts)
{
    Version v("1.2.3.4.5.6");
    // The old six parts must go entirely; overwriting only the front would leave 5 and 6 behind
    // the new ones.
    EXPECT_FALSE(v.parse("9"));
    EXPECT_EQ(partsOf(v), (std::vector<int16_t>{9, 0, 0, 0}));
    EXPECT_FALSE(Version(static_cast<const char*>(nullptr)).isValid());
}

TEST(Version, PartPastTheEndThrows)
{
    Version v("1.2.3.4.5");
    EXPECT_EQ(v.part(4), 5);
    // Caught by hand because the message is checked too, not only the type.
    try {
        v.part(5);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

TEST(Version, ConstructedVersionsAreNotValidButCompare)
{
    Version built(1, 2, 3, 4);
    Version parsed("1.2.3.4");
    EXPECT_FALSE(built.isValid());
    EXPECT_TRUE(parsed.isValid());
    EXPECT_EQ(built, parsed);
    EXPECT_EQ(Version("1-2-3-4-5"), built); // entries after the fourth do not count

    Version v;
    EXPECT_EQ(v.toString(), "");
    // Only a setter or the constructor gives a negative part, since the parser skips the minus
    // sign.
    v.setMajor(-1);
    v.setBuild(7);
    EXPECT_EQ(v.toString(), "-1, 0, 0, 7");
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), "-1, 0, 0, 7");
}

TEST(Version, ComparesNumbersPartByPart)
{
    struct Case {
        Version left, right;
        int16_t expected;
    };
    // The first pair differs as numbers and as text: 10 is greater than 9, but "10" sorts before
    // "9".
    const Case cases[] = {
        {Version(1, 2, 3, 10), Version(1, 2, 3, 9), 1}, {Version(1, 2, 3, 9), Version(1, 2, 3, 10), -1},
        {Version(2, 0, 0, 0), Version(1, 9, 9, 9), 1},  {Version(-1, 0, 0, 0), Version(0, 0, 0, 0), -1},
        {Version(5, 5, 5, 5), Version(5, 5, 5, 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.toString() + " vs " + c.right.toString());
        EXPECT_EQ(Version::compare(c.left, c.right), c.expected);
        EXPECT_EQ(c.left == c.right, c.expected == 0);
        EXPECT_EQ(c.left != c.right, c.expected != 0);
        EXPECT_EQ(c.left < c.right, c.expected < 0);
        EXPECT_EQ(c.left <= c.right, c.expected <= 0);
        EXPECT_EQ(c.left > c.right, c.expected > 0);
        EXPECT_EQ(c.left >= c.right, c.expected >= 0);
    }
}

TEST(Version, PluginVersions)
{
    EXPECT_EQ(tavik::util::getPluginVersion(), "39.2.0.0");
    const auto file = tavik::util::getFileVersion();
    const auto product = tavik::util::getProductVersion();
    EXPECT_TRUE(file->isValid());
    EXPECT_EQ(file->toString(), "2023, 39, 2, 2");
    EXPECT_EQ(*product, Version(39, 2, 2, 0));
    EXPECT_EQ(Version(tavik::util::getPluginVersion()), Version(39, 2, 0, 0));
}
