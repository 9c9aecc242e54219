/*
 * Joins, splits, trims, replaces and converts byte strings, and returns new values instead of
 * changing its input. The trim variants all come down to trimLeft and trimRight, and
 * parseIndexList builds on split. Prefix and suffix tests, counting and replaceAll are handed on
 * to tavik::util.
 */
#include "rules/value/StringHelpers.h"

#include "util/TextFunctions.h"

#include <boost/lexical_cast.hpp>

#include <cstdlib>
#include <limits>
#include <locale>

namespace kavronrules_48_0 {

std::string join(const std::vector<std::string>& texte, const std::string& trenner)
{
    std::string ergebnis;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (i > 0) {
            ergebnis += trenner;
        }
        ergebnis += texte[i];
    }
    return ergebnis;
}

std::string joinWithChar(const std::vector<std::string>& texte, char trenner)
{
    return join(texte, std::string(1, trenner));
}

// A text with n separators gives n + 1 pieces, so join with the same separator restores it.
std::vector<std::string> split(const std::string& text, char trenner)
{
    std::vector<std::string> teile;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(trenner, start);
        if (pos == std::string::npos) {
            teile.push_back(text.substr(start));
            return teile;
        }
        teile.push_back(text.substr(start, pos - start));
        // After a trailing separator start equals the text size, which substr accepts: "a," gives
        // "a" and "".
        start = pos + 1;
    }
}

std::vector<int32_t> parseIndexList(const std::string& text)
{
    std::vector<int32_t> werte;
    for (const std::string& teil : split(text, ',')) {
        // The cast takes the piece as a whole, so "1, 2" raises at " 2". An empty text raises too,
        // since split gives one empty piece for it.
        werte.push_back(boost::lexical_cast<int32_t>(teil));
    }
    return werte;
}

std::size_t countChar(const std::string& text, char zeichen) { return tavik::util::countOccurrences(text, zeichen); }

bool startsWith(const std::string& text, const std::string& praefix) { return tavik::util::startsWith(text, praefix); }

bool endsWith(const std::string& text, const std::string& suffix) { return tavik::util::endsWith(text, suffix); }

bool startsWithBlank(const std::string& text) { return !text.empty() && (text.front() == ' ' || text.front() == '\t'); }

bool endsWithBlank(const std::string& text) { return !text.empty() && (text.back() == ' ' || text.back() == '\t'); }

bool isNullString(const std::string& text) { return text.empty() || text == "null"; }

std::string stripFirstAndLast(const std::string& text)
{
    // Without this check size() - 2 would wrap for a shorter text.
    if (text.size() < 2) {
        return "";
    }
    return text.substr(1, text.size() - 2);
}

std::string trimLeft(const std::string& text, const std::string& zeichen)
{
    std::size_t pos = text.find_first_not_of(zeichen);
    return pos == std::string::npos ? std::string() : text.substr(pos);
}

std::string trimRight(const std::string& text, const std::string& zeichen)
{
    // The set lists single bytes in no particular order. A text made up of them alone has no last
    // other byte and becomes empty.
    std::size_t pos = text.find_last_not_of(zeichen);
    return pos == std::string::npos ? std::string() : text.substr(0, pos + 1);
}

std::string trim(const std::string& text, const std::string& zeichen)
{
    return trimLeft(trimRight(text, zeichen), zeichen);
}

std::string trimWhitespace(const std::string& text) { return trim(text, " \t\n\v\f\r"); }

bool isBlank(const std::string& text)
{
    std::string rest = text;
    // The order of the kinds matters: "\t " loses the blank, then the tab, and is blank. "\t \t"
    // keeps its inner blank, since blanks had their turn before the tabs went, and answers false.
    for (const char* art : {" ", "\t", "\n", "\r"}) {
        rest = trim(rest, art);
    }
    return rest.empty();
}

std::string replaceChar(const std::string& text, char von, char nach)
{
    std::string ergebnis = text;
    for (char& c : ergebnis) {
        if (c == von) {
            c = nach;
        }
    }
    return ergebnis;
}

std::string replaceChars(const std::string& text, const std::string& zeichen, const std::string& ersatz)
{
    std::string ergebnis;
    ergebnis.reserve(text.size());
    for (char c : text) {
        if (zeichen.find(c) != std::string::npos) {
            // The replacement goes in whole for each matching byte and is not searched again; an
            // empty one deletes the byte.
            ergebnis += ersatz;
        } else {
            ergebnis += c;
        }
    }
    return ergebnis;
}

std::string replaceAll(const std::string& text, const std::string& suche, const std::string& ersatz)
{
    return tavik::util::replaceAll(text, suche, ersatz);
}

std::string toLowerClassic(const std::string& text)
{
    const std::locale& klassisch = std::locale::classic();
    std::string ergebnis = text;
    for (char& c : ergebnis) {
        // The classic locale changes only A to Z, so the bytes of multi-byte UTF-8 characters stay
        // intact.
        c = std::tolower(c, klassisch);
    }
    return ergebnis;
}

int32_t toLong(const std::string& text)
{
    // strtoll skips leading white space and stops at the first other character, so "12abc" gives
    // 12. Beyond 64 bits it answers its own limit, which the checks below bring to the 32-bit
    // limit.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return int32_t(v);
}

} // namespace kavronrules_48_0
