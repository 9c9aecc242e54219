#include "rules/value/PatternShape.h"

#include "util/Hash.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace kavronrules_48_0 {

namespace {

// Counts beyond this are no plain shape (the regular expression allows up
// to 65535).
constexpr uint32_t kHoechsteZahl = 1000;

bool isZiffer(char c) { return c >= '0' && c <= '9'; }

bool isAlnum(char c) { return isZiffer(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isDruckbar(char c) { return c >= 0x20 && c <= 0x7e; }

// Characters with a meaning of their own outside a class; ']' and '}' are
// literals there for the regular expression, but no plain shape uses them.
bool isMetazeichen(char c) { return std::strchr("\\^$.|?*+()[]{}", c) != nullptr; }

} // namespace

// A recursive-descent reader of the plain subset; every method answers
// false where the text leaves it.
class PatternShape::Leser {
public:
    explicit Leser(const std::string& text) : t_(text) {}

    bool amEnde() const { return i_ == t_.size(); }
    bool sieht(char c) const { return i_ < t_.size() && t_[i_] == c; }
    char naechstes() { return t_[i_++]; }

    // A single character outside a group's or the top level's structure:
    // a literal, an escape or a class.
    bool leseEinzeln(std::bitset<128>& klasse)
    {
        if (amEnde()) {
            return false;
        }
        const char c = t_[i_];
        if (c == '[') {
            ++i_;
            return leseKlasse(klasse);
        }
        if (c == '\\') {
            ++i_;
            return leseEscape(klasse);
        }
        if (!isDruckbar(c) || isMetazeichen(c)) {
            return false;
        }
        ++i_;
        klasse.set(static_cast<unsigned char>(c));
        return true;
    }

    // "{n}", "{n,m}", "{n,}", "+", "*", "?" or nothing (1, 1).
    bool leseAnzahl(uint32_t& min, uint32_t& max, uint32_t ohneGrenze)
    {
        min = max = 1;
        if (sieht('+')) {
            ++i_;
            min = 1;
            max = ohneGrenze;
        } else if (sieht('*')) {
            ++i_;
            min = 0;
            max = ohneGrenze;
        } else if (sieht('?')) {
            ++i_;
            min = 0;
            max = 1;
        } else if (sieht('{')) {
            ++i_;
            if (!leseZahl(min)) {
                return false;
            }
            max = min;
            if (sieht(',')) {
                ++i_;
                if (sieht('}')) {
                    max = ohneGrenze;
                } else if (!leseZahl(max) || max < min) {
                    return false;
                }
            }
            if (!sieht('}')) {
                return false;
            }
            ++i_;
        }
        // A lazy or possessive mark, or a second count, leaves the subset.
        return !(sieht('?') || sieht('+') || sieht('*') || sieht('{'));
    }

private:
    bool leseZahl(uint32_t& zahl)
    {
        const std::size_t anfang = i_;
        zahl = 0;
        while (i_ < t_.size() && isZiffer(t_[i_])) {
            zahl = zahl * 10 + static_cast<uint32_t>(t_[i_] - '0');
            if (zahl > kHoechsteZahl) {
                return false;
            }
            ++i_;
        }
        return i_ > anfang;
    }

    // After a backslash: "\d", or a punctuation character standing for
    // itself. Every other escape (classes, anchors, back references) is
    // more than a plain shape.
    bool leseEscape(std::bitset<128>& klasse)
    {
        if (amEnde()) {
            return false;
        }
        const char c = naechstes();
        if (c == 'd') {
            for (char z = '0'; z <= '9'; ++z) {
                klasse.set(static_cast<unsigned char>(z));
            }
            return true;
        }
        if (!isDruckbar(c) || isAlnum(c) || c == ' ') {
            return false;
        }
        klasse.set(static_cast<unsigned char>(c));
        return true;
    }

    // After "[": literals, ranges of two literals and escapes up to "]".
    // Negation, POSIX classes, a leading "]" and a "-" that the regular
    // expression could read either way are left to it.
    bool leseKlasse(std::bitset<128>& klasse)
    {
        if (sieht('^') || sieht(']')) {
            return false;
        }
        bool erstes = true;
        while (!amEnde()) {
            const char c = naechstes();
            if (c == ']') {
                return !erstes;
            }
            if (c == '[' || !isDruckbar(c)) {
                return false;
            }
            if (c == '\\') {
                if (!leseEscape(klasse)) {
                    return false;
                }
            } else if (c == '-') {
                // Only first or last a literal.
                if (!erstes && !sieht(']')) {
                    return false;
                }
                klasse.set('-');
            } else if (sieht('-') && i_ + 1 < t_.size() && t_[i_ + 1] != ']') {
                ++i_;
                const char bis = naechstes();
                if (bis == '\\' || bis == '[' || !isDruckbar(bis) || bis < c) {
                    return false;
                }
                for (int z = c; z <= bis; ++z) {
                    klasse.set(static_cast<std::size_t>(z));
                }
                // "a-z-" followed by more is read in more than one way.
                if (sieht('-') && !(i_ + 1 < t_.size() && t_[i_ + 1] == ']')) {
                    return false;
                }
            } else {
                klasse.set(static_cast<unsigned char>(c));
            }
            erstes = false;
        }
        return false;
    }

    const std::string& t_;
    std::size_t i_ = 0;
};

bool PatternShape::leseGruppe(Leser& leser, std::vector<Folge>& alternativen, int tiefe)
{
    if (tiefe > kHoechsteTiefe || leser.sieht('?') || leser.sieht('*')) {
        return false;
    }
    // Each alternative is the product of its elements' alternatives.
    std::vector<std::vector<Folge>> zweige(1, std::vector<Folge>(1));
    while (!leser.sieht(')')) {
        if (leser.amEnde()) {
            return false;
        }
        if (leser.sieht('|')) {
            leser.naechstes();
            zweige.emplace_back(1);
            continue;
        }
        std::vector<Folge> teil;
        if (leser.sieht('(')) {
            leser.naechstes();
            if (!leseGruppe(leser, teil, tiefe + 1)) {
                return false;
            }
        } else {
            Klasse klasse;
            if (!leser.leseEinzeln(klasse)) {
                return false;
            }
            teil.push_back(Folge{klasse});
        }
        uint32_t min = 0;
        uint32_t max = 0;
        if (!leser.leseAnzahl(min, max, kOhneGrenze) || min != max) {
            return false;
        }
        for (uint32_t k = 0; k < min; ++k) {
            std::vector<Folge> produkt;
            for (const Folge& vorn : zweige.back()) {
                for (const Folge& hinten : teil) {
                    if (produkt.size() == kHoechsteAlternativen) {
                        return false;
                    }
                    Folge folge = vorn;
                    folge.insert(folge.end(), hinten.begin(), hinten.end());
                    produkt.push_back(std::move(folge));
                }
            }
            zweige.back() = std::move(produkt);
        }
    }
    leser.naechstes();
    alternativen.clear();
    for (std::vector<Folge>& zweig : zweige) {
        for (Folge& folge : zweig) {
            if (alternativen.size() == kHoechsteAlternativen) {
                return false;
            }
            alternativen.push_back(std::move(folge));
        }
    }
    // One length for all, so that a repetition never needs to try another.
    const std::size_t laenge = alternativen.front().size();
    for (const Folge& folge : alternativen) {
        if (folge.size() != laenge || laenge == 0) {
            return false;
        }
    }
    return true;
}

std::optional<PatternShape> PatternShape::lies(const std::string& text)
{
    Leser leser(text);
    PatternShape gestalt;
    gestalt.zweige_.emplace_back();
    while (!leser.amEnde()) {
        if (leser.sieht('|')) {
            leser.naechstes();
            gestalt.zweige_.emplace_back();
            continue;
        }
        Zweig& zweig = gestalt.zweige_.back();
        // A varying count is only plain on the last element.
        if (!zweig.empty() && zweig.back().min != zweig.back().max) {
            return std::nullopt;
        }
        Glied glied;
        if (leser.sieht('(')) {
            leser.naechstes();
            if (!leseGruppe(leser, glied.alternativen, 1)) {
                return std::nullopt;
            }
        } else {
            Klasse klasse;
            if (!leser.leseEinzeln(klasse)) {
                return std::nullopt;
            }
            glied.alternativen.push_back(Folge{klasse});
        }
        if (!leser.leseAnzahl(glied.min, glied.max, kOhneGrenze)) {
            return std::nullopt;
        }
        zweig.push_back(std::move(glied));
    }
    return gestalt;
}

bool PatternShape::passtGlied(const Glied& glied, std::string_view stueck)
{
    for (const Folge& folge : glied.alternativen) {
        std::size_t i = 0;
        for (; i < folge.size(); ++i) {
            const auto c = static_cast<unsigned char>(stueck[i]);
            if (c >= 128 || !folge[i].test(c)) {
                break;
            }
        }
        if (i == folge.size()) {
            return true;
        }
    }
    return false;
}

bool PatternShape::passtZweig(const Zweig& zweig, std::string_view wert)
{
    std::size_t pos = 0;
    for (const Glied& glied : zweig) {
        const std::size_t laenge = glied.alternativen.front().size();
        const std::size_t rest = wert.size() - pos;
        std::size_t anzahl = glied.min;
        if (glied.min != glied.max) {
            // The last element takes the rest, in whole repetitions.
            if (rest % laenge != 0) {
                return false;
            }
            anzahl = rest / laenge;
            if (anzahl < glied.min || (glied.max != kOhneGrenze && anzahl > glied.max)) {
                return false;
            }
        } else if (anzahl * laenge > rest) {
            return false;
        }
        for (std::size_t k = 0; k < anzahl; ++k, pos += laenge) {
            if (!passtGlied(glied, wert.substr(pos, laenge))) {
                return false;
            }
        }
    }
    return pos == wert.size();
}

bool PatternShape::passt(std::string_view wert) const
{
    for (const Zweig& zweig : zweige_) {
        if (passtZweig(zweig, wert)) {
            return true;
        }
    }
    return false;
}

const PatternShape* PatternShape::ausCache(const std::string& text)
{
    thread_local std::unordered_map<std::string, const PatternShape*, tavik::util::TextHash> gesehen;
    const auto bekannt = gesehen.find(text);
    if (bekannt != gesehen.end()) {
        return bekannt->second;
    }
    static std::mutex sperre;
    // Node-based, so the shapes handed out never move.
    static std::unordered_map<std::string, std::optional<PatternShape>, tavik::util::TextHash> cache;
    std::lock_guard<std::mutex> lock(sperre);
    auto it = cache.find(text);
    if (it == cache.end()) {
        it = cache.emplace(text, lies(text)).first;
    }
    const PatternShape* gestalt = it->second ? &*it->second : nullptr;
    gesehen.emplace(text, gestalt);
    return gestalt;
}

} // namespace kavronrules_48_0
