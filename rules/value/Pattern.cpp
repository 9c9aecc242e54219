#include "rules/value/Pattern.h"

#include "rules/iface/ILogger.h"

#include "util/Hash.h"
#include "util/ThreadSpare.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace kavronrules_48_0 {

namespace {

// Shared by every match and never changed after its creation, so it may be
// used from all threads at once.
class MatchKontext {
public:
    MatchKontext() : kontext_(pcre2_match_context_create(nullptr))
    {
        if (kontext_ == nullptr) {
            throw std::bad_alloc();
        }
        pcre2_set_match_limit(kontext_, PatternMatcher::kMatchLimit);
        pcre2_set_depth_limit(kontext_, PatternMatcher::kMatchLimit);
    }
    ~MatchKontext() { pcre2_match_context_free(kontext_); }
    MatchKontext(const MatchKontext&) = delete;
    MatchKontext& operator=(const MatchKontext&) = delete;
    pcre2_match_context* get() const { return kontext_; }

private:
    pcre2_match_context* kontext_;
};

pcre2_match_context* matchKontext()
{
    static const MatchKontext kontext;
    return kontext.get();
}

bool isGrenzFehler(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT;
}

// Match data of finished matchers, kept per thread for the next: creating
// it is an allocation, and PCRE2 keeps the frames of its backtracking
// (20 KB at the least) in it, which a reused block does not allocate again.
// Only the thread that owns the store touches it, so it needs no lock.
class MatchDatenVorrat {
public:
    MatchDatenVorrat() = default;
    ~MatchDatenVorrat()
    {
        for (pcre2_match_data* daten : frei_) {
            pcre2_match_data_free(daten);
        }
    }
    MatchDatenVorrat(const MatchDatenVorrat&) = delete;
    MatchDatenVorrat& operator=(const MatchDatenVorrat&) = delete;

    // Match data with room for at least `paare` offset pairs.
    pcre2_match_data* nimm(uint32_t paare)
    {
        for (std::size_t i = frei_.size(); i-- > 0;) {
            if (pcre2_get_ovector_count(frei_[i]) >= paare) {
                pcre2_match_data* daten = frei_[i];
                frei_.erase(frei_.begin() + static_cast<std::ptrdiff_t>(i));
                return daten;
            }
        }
        return pcre2_match_data_create(paare, nullptr);
    }

    void gib(pcre2_match_data* daten)
    {
        if (frei_.size() < kPlaetze) {
            frei_.push_back(daten);
        } else {
            pcre2_match_data_free(daten);
        }
    }

private:
    // Enough for the matchers a check keeps alive at once.
    static constexpr std::size_t kPlaetze = 8;
    std::vector<pcre2_match_data*> frei_;
};

// The thread's store, null once it is torn down, for a matcher that ends
// after it (a matcher inside another thread-local object).
MatchDatenVorrat* vorrat() { return tavik::util::ThreadSpare<MatchDatenVorrat>::get(); }

std::string fehlerText(int rc)
{
    PCRE2_UCHAR puffer[512];
    int n = pcre2_get_error_message(rc, puffer, sizeof puffer);
    return n < 0 ? std::string() : std::string(reinterpret_cast<const char*>(puffer), std::size_t(n));
}

} // namespace

Pattern::Pattern(const std::string& text, uint32_t optionen)
{
    int fehler = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.c_str()), PCRE2_ZERO_TERMINATED,
                          optionen | PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_UTF, &fehler, &offset, nullptr);
    if (code_ == nullptr) {
        throw std::runtime_error("Pattern " + text + " nicht valide");
    }
}

Pattern::Pattern(const Pattern& other) : code_(other.code_ == nullptr ? nullptr : pcre2_code_copy(other.code_))
{
    if (other.code_ != nullptr && code_ == nullptr) {
        throw std::bad_alloc();
    }
}

Pattern::Pattern(Pattern&& other) noexcept : code_(other.code_) { other.code_ = nullptr; }

Pattern& Pattern::operator=(const Pattern& other)
{
    if (this != &other) {
        Pattern kopie(other);
        swap(kopie);
    }
    return *this;
}

Pattern& Pattern::operator=(Pattern&& other) noexcept
{
    swap(other);
    if (other.code_ != nullptr) {
        pcre2_code_free(other.code_);
        other.code_ = nullptr;
    }
    return *this;
}

Pattern::~Pattern()
{
    if (code_ != nullptr) {
        pcre2_code_free(code_);
    }
}

PatternMatcher::PatternMatcher(const Pattern& pattern, const std::string& subject, ILogger* logger)
    : subject_(subject), pattern_(pattern), logger_(logger), matchData_(nullptr)
{
    if (pattern.getCode() == nullptr) {
        throw std::invalid_argument("PatternMatcher ohne uebersetztes Pattern");
    }
    uint32_t gruppen = 0;
    pcre2_pattern_info(pattern.getCode(), PCRE2_INFO_CAPTURECOUNT, &gruppen);
    // Whole match plus every group, as match data made for the pattern has.
    paare_ = gruppen + 1;
    MatchDatenVorrat* v = vorrat();
    matchData_ = v ? v->nimm(paare_) : pcre2_match_data_create(paare_, nullptr);
    if (matchData_ == nullptr) {
        throw std::bad_alloc();
    }
    gruppen_.assign(paare_, Versatzbereich(PCRE2_UNSET, PCRE2_UNSET));
}

PatternMatcher::~PatternMatcher()
{
    if (MatchDatenVorrat* v = vorrat()) {
        v->gib(matchData_);
    } else {
        pcre2_match_data_free(matchData_);
    }
}

bool PatternMatcher::find()
{
    int rc = pcre2_match(pattern_.getCode(), reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), position_,
                         0, matchData_, matchKontext());
    if (rc < 1) {
        if (isGrenzFehler(rc) && logger_ != nullptr && logger_->isErrorEnabled()) {
            logger_->logError("Regulaerer Ausdruck abgebrochen (" + fehlerText(rc) +
                              "); der Wert gilt als nicht passend.");
        }
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_);
    for (std::size_t i = 0; i < gruppen_.size(); ++i) {
        gruppen_[i] = Versatzbereich(ovector[2 * i], ovector[2 * i + 1]);
    }
    vorlauf_ = Versatzbereich(position_, ovector[0]);
    ende_ = Versatzbereich(ovector[1], 0);
    position_ = ovector[1];
    return true;
}

bool PatternMatcher::matches()
{
    position_ = 0;
    if (!find()) {
        return false;
    }
    return gruppen_[0].first == 0 && gruppen_[0].second == subject_.size();
}

Versatzbereich PatternMatcher::groupRange(uint32_t i) const
{
    if (i >= gruppen_.size()) {
        return Versatzbereich(0, 0);
    }
    return gruppen_[i];
}

std::string PatternMatcher::group(uint32_t i) const
{
    Versatzbereich r = groupRange(i);
    if (r.first == PCRE2_UNSET) {
        return std::string();
    }
    if (r.first > subject_.size()) {
        throw std::out_of_range("Gruppe ausserhalb des Textes");
    }
    std::size_t ende = r.second > subject_.size() ? subject_.size() : std::size_t(r.second);
    return subject_.substr(std::size_t(r.first), ende > r.first ? ende - std::size_t(r.first) : 0);
}

uint32_t PatternMatcher::groupCount() const { return paare_; }

const Pattern& PatternCache::getPattern(const std::string& text)
{
    // Each thread remembers what it has looked up, so the lock is taken once
    // per thread and pattern, not once per match. The entries point into the
    // shared cache, whose patterns are never removed or moved.
    thread_local std::unordered_map<std::string, const Pattern*, tavik::util::TextHash> gesehen;
    const auto bekannt = gesehen.find(text);
    if (bekannt != gesehen.end()) {
        return *bekannt->second;
    }
    static std::mutex sperre;
    static std::unordered_map<std::string, Pattern, tavik::util::TextHash> cache;
    std::lock_guard<std::mutex> lock(sperre);
    auto it = cache.find(text);
    if (it == cache.end()) {
        Pattern neu(text, 0);
        it = cache.emplace(text, std::move(neu)).first;
    }
    gesehen.emplace(text, &it->second);
    return it->second;
}

} // namespace kavronrules_48_0
