// Arbitrary texts through the runtime's readers: each either answers or
// raises one of its documented errors, and never reads outside its input
// (the sanitizer build checks the latter).
#include "rules/index/FieldTemplate.h"
#include "rules/index/IterationState.h"
#include "rules/value/Datum.h"
#include "rules/value/DatumBereich.h"
#include "rules/value/RationalNumber.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/TeilbekanntesDatum.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

using namespace kavronrules_48_0;

namespace {

// Draws the length from 0 to maxLength inclusive, then picks each character independently. The
// alphabet must not be empty, since size() - 1 would wrap round to the largest std::size_t.
std::string zufallsText(std::mt19937& rng, const std::string& alphabet, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> len(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s(len(rng), ' ');
    for (char& c : s) {
        c = alphabet[pick(rng)];
    }
    return s;
}

} // namespace

TEST(Robustness, TemplateTexts)
{
    // The fixed seed gives the same sequence of texts on every run with the same standard library,
    // so a failing iteration can be repeated.
    std::mt19937 rng(4711);
    const std::string alphabet = "K@e-0129#\"> ";
    for (int i = 0; i < 20000; ++i) {
        std::string text = zufallsText(rng, alphabet, 16);
        try {
            FieldTemplate t = parseFieldTemplate(text);
            if (!t.isRepeatable()) {
                // Passes one index more than the template has levels, with the value 1 throughout:
                // two levels get {1, 1, 1}.
                t.resolve(IterationState(std::vector<int32_t>(t.getLevels().size() + 1, 1), "N"));
            }
        } catch (const boost::bad_lexical_cast&) {
        } catch (const std::runtime_error&) {
        } catch (const std::invalid_argument&) {
        }
    }
}

TEST(Robustness, NumberAndUtf8Texts)
{
    std::mt19937 rng(1234);
    // The high bytes form a complete character only in certain orders: C3 A4 is a valid pair,
    // while a lone 80, or E2 followed by a digit, is malformed UTF-8.
    const std::string alphabet = "0123456789-.,+ a\x80\xC3\xA4\xE2\xF0";
    for (int i = 0; i < 20000; ++i) {
        std::string text = zufallsText(rng, alphabet, 30);
        RationalNumber r(text);
        if (r.isGueltig()) {
            EXPECT_GT(r.getNenner(), 0) << text;
            (void)r.toString(2, 0);
        }
        std::size_t n = utf8Length(text);
        EXPECT_LE(n, text.size());
        EXPECT_LE(utf8Substring(text, 1, 5).size(), 15u);
        (void)parseInt32(text);
    }
}

TEST(Robustness, DateTexts)
{
    std::mt19937 rng(99);
    const std::string values = "0123456789./-T:";
    const char* patterns[] = {"dd.MM.yyyy", "d.M.yyyy", "ddMMyyyy", "dd.MM.",
                              "MM.yyyy",    "yyyy",     "HH:mm",    "yyyy-MM-dd'T'HH:mm:ss",
                              "dd.MM",      ""};
    for (int i = 0; i < 5000; ++i) {
        std::string value = zufallsText(rng, values, 22);
        for (const char* pattern : patterns) {
            DatumText text(value, pattern);
            try {
                parseDatumStreng(text);
            } catch (const std::runtime_error&) {
            }
            // Each reader gets a freshly built DatumText, so whatever one does to its argument
            // cannot reach the next.
            DatumText lenient(value, pattern);
            (void)parseDatum(lenient, 2019);
            DatumText teil(value, pattern);
            try {
                // Both parts are set on the same object, year first. If either call throws, the
                // remaining calls in this block are skipped for the pattern.
                setzeTeil(teil, DatumsTeilPlatzhalter::Jahr, "2000");
                setzeTeil(teil, DatumsTeilPlatzhalter::Tag, "01");
                (void)pruefeTeilbekanntheit(DatumText(value, pattern), JahrOptional);
                (void)spaetesterZeitpunkt(DatumText(value, pattern));
            } catch (const std::runtime_error&) {
            } catch (const std::out_of_range&) {
                // The calendar's range errors of the latest instant.
            }
            (void)isGueltigesDatum(value, pattern);
            (void)teileBereich(value, "-");
        }
    }
}
