#include "util/Punycode.h"

#include <string>

#include <gtest/gtest.h>

using namespace tavik::util::utf8str;

namespace {

// UTF-8 of a text of the Basic Multilingual Plane.
std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

struct Sample {
    const char* name;
    std::u16string unicode;
    const char* punycode;
};

// The samples of RFC 3492, section 7.1.
const Sample kRfc3492[] = {
    {"A", u"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
     "egbpdaj6bu4bxfgehfvwxn"},
    {"B", u"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
    {"C", u"\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587", "ihqwctvzc91f659drss3x8bo0yb"},
    {"D", u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
    {"E",
     u"\u05DC\u05DE\u05D4\u05D4\u05DD\u05E4\u05E9\u05D5\u05D8\u05DC\u05D0\u05DE\u05D3\u05D1\u05E8\u05D9\u05DD\u05E2"
     u"\u05D1\u05E8\u05D9\u05EA",
     "4dbcagdahymbxekheh6e0a7fei0b"},
    {"F",
     u"\u092F\u0939\u0932\u094B\u0917\u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u092F\u094B\u0902\u0928\u0939"
     u"\u0940\u0902\u092C\u094B\u0932\u0938\u0915\u0924\u0947\u0939\u0948\u0902",
     "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd"},
    {"G",
     u"\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A\u3044\u306E\u304B",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"H",
     u"\uC138\uACC4\uC758\uBAA8\uB4E0\uC0AC\uB78C\uB4E4\uC774\uD55C\uAD6D\uC5B4\uB97C\uC774\uD574\uD55C\uB2E4\uBA74"
     u"\uC5BC\uB9C8\uB098\uC88B\uC744\uAE4C",
     "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c"},
    {"I",
     u"\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433\u043E\u0432\u043E\u0440"
     u"\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
     "b1abfaaepdrnnbgefbaDotcwatmq2g4l"},
    {"J", u"Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol", "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"K", u"T\u1EA1isaoh\u1ECDkh\u00F4ngth\u1EC3ch\u1EC9n\u00F3iti\u1EBFngVi\u1EC7t",
     "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g"},
    {"L", u"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
    {"M", u"\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"N", u"Hello-Another-Way-\u305D\u308C\u305E\u308C\u306E\u5834\u6240", "Hello-Another-Way--fc4qua05auwb3674vfr0b"},
    {"O", u"\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B2", "2-u9tlzr9756bt3uc0v"},
    {"P", u"Maji\u3067Koi\u3059\u308B5\u79D2\u524D", "MajiKoi5-783gue6qz075azm5e"},
    {"Q", u"\u30D1\u30D5\u30A3\u30FCde\u30EB\u30F3\u30D0", "de-jg4avhby1noc0d"},
    {"R", u"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
    {"S", u"-> $1.00 <-", "-> $1.00 <--"},
};

std::string errorOf(const std::string& text)
{
    try {
        punycodeDecode(text);
    } catch (const PunycodeException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(Punycode, Rfc3492Samples)
{
    for (const Sample& s : kRfc3492) {
        const std::string text = utf8(s.unicode);
        // The encoder writes lower-case digits and no case annotation.
        EXPECT_EQ(lower(punycodeEncode(text)), lower(s.punycode)) << s.name;
        EXPECT_EQ(punycodeDecode(s.punycode), text) << s.name;
    }
}

TEST(Punycode, DecodingErrors)
{
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"\xC3\xA4-abc", "Punycode decoding: Non-basic code points in source string"},
        {"w&", "Punycode decoding: Invalid source string"},
        {"a-b!", "Punycode decoding: Invalid source string"},
        {"99", "Punycode decoding: Invalid source string"},
        {std::string(20, '9'), "Punycode decoding: Overflow"},
        // U+1F600 and a lone surrogate U+D800 cannot stand in the system's text.
        {"e28h", "Punycode decoding: Code point outside the Basic Multilingual Plane"},
        {"a-rc4g", "Punycode decoding: Code point outside the Basic Multilingual Plane"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.text), c.message) << c.text;
    }
    EXPECT_EQ(punycodeDecode(""), "");
    EXPECT_EQ(punycodeDecode("abc-"), "abc");
}

TEST(Punycode, EmailAddresses)
{
    const std::string muenchen = "m\xC3\xBCnchen";
    struct Case {
        std::string unicode;
        std::string ascii;
    };
    const Case roundTrips[] = {
        {"info@example.de", "info@example.de"},
        {"Info@Example.DE", "Info@Example.DE"},
        {"a@" + muenchen + ".de", "a@xn--mnchen-3ya.de"},
        {"a@b@" + muenchen + ".de", "a@b@xn--mnchen-3ya.de"},
        {muenchen + ".de", "xn--mnchen-3ya.de"},
        {"a@" + muenchen + "..de.", "a@xn--mnchen-3ya..de."},
        {"a@", "a@"},
        {"", ""},
    };
    for (const Case& c : roundTrips) {
        std::string result = "junk";
        EXPECT_TRUE(emailToAscii(c.unicode, result)) << c.unicode;
        EXPECT_EQ(result, c.ascii);
        EXPECT_TRUE(emailToUnicode(c.ascii, result)) << c.ascii;
        EXPECT_EQ(result, c.unicode);
    }

    std::string result;
    // The local part is never touched; capitals are folded only in labels
    // that are encoded.
    EXPECT_TRUE(emailToAscii(muenchen + "@M\xC3\x9C"
                                        "NCHEN.DE",
                             result));
    EXPECT_EQ(result, muenchen + "@xn--mnchen-3ya.DE");
    EXPECT_TRUE(emailToUnicode("xn--mnchen-3ya@xn--mnchen-3ya.de", result));
    EXPECT_EQ(result, "xn--mnchen-3ya@" + muenchen + ".de");
    // Only the lower-case prefix marks an encoded label.
    EXPECT_TRUE(emailToUnicode("a@XN--mnchen-3ya.de", result));
    EXPECT_EQ(result, "a@XN--mnchen-3ya.de");

    const std::string bad = "a@xn--w&.de";
    EXPECT_FALSE(emailToUnicode(bad, result));
    EXPECT_EQ(result, bad);
    EXPECT_FALSE(emailToUnicode("a@xn--e28h.de", result));
    EXPECT_EQ(result, "a@xn--e28h.de");

    for (const std::string& invalid : {std::string("a@\xC3.de"), std::string("a@\xF0\x9F\x98\x80.de")}) {
        result = "junk";
        EXPECT_FALSE(emailToAscii(invalid, result));
        EXPECT_EQ(result, "");
    }
}
