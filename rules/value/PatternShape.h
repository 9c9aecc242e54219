#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronrules_48_0 {

// A pattern that is a plain shape, checked in one pass over the value with
// the answer PatternMatcher::matches gives for the compiled pattern: whole
// subject, no captures, the match limit out of reach.
//
// The plain shapes are alternatives of sequences of ASCII literals, classes
// of ASCII characters ("[0-9]", "\d"; no negation) and groups of
// alternatives that all have one length, each with a count ("{n}",
// "{n,m}", "{n,}", "+", "*", "?"); only the last element of an
// alternative may have a varying count. That covers the catalogue's digit
// runs, postcodes, fixed codes, dates and times; any other pattern text has
// no shape and stays with the regular expression.
class PatternShape {
public:
    // The shape of a pattern text, or nothing where the text is more than a
    // plain shape (or is no valid pattern at all).
    static std::optional<PatternShape> lies(const std::string& text);

    // Whether the whole value has the shape. A byte outside ASCII matches no
    // class, as no character outside ASCII (or no invalid UTF-8) matches one
    // in the regular expression.
    bool passt(std::string_view wert) const;

    // The shape of a pattern text from the process-wide cache, null where the
    // text has none. Entries live as long as the process; each thread keeps
    // its own front, so a known text takes no lock.
    static const PatternShape* ausCache(const std::string& text);

private:
    using Klasse = std::bitset<128>;
    // A fixed-length sequence of classes; one alternative of an element.
    using Folge = std::vector<Klasse>;

    struct Glied {
        std::vector<Folge> alternativen; // all of one length, at least 1
        uint32_t min = 1;
        uint32_t max = 1; // kOhneGrenze: no upper bound
    };
    using Zweig = std::vector<Glied>;

    static constexpr uint32_t kOhneGrenze = UINT32_MAX;
    // Beyond these a pattern is no plain shape: nesting and the alternatives
    // a group's product may spell out.
    static constexpr int kHoechsteTiefe = 4;
    static constexpr std::size_t kHoechsteAlternativen = 64;

    class Leser;
    // After "(": the group's alternatives as fixed-length sequences, up to
    // and past its ")".
    static bool leseGruppe(Leser& leser, std::vector<Folge>& alternativen, int tiefe);

    static bool passtZweig(const Zweig& zweig, std::string_view wert);
    static bool passtGlied(const Glied& glied, std::string_view stueck);

    std::vector<Zweig> zweige_;
};

} // namespace kavronrules_48_0
