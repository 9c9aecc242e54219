#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class ILogger;

// A compiled regular expression. Every pattern of the system is compiled
// anchored at both ends and as UTF-8, so a match always covers the whole
// subject.
class Pattern {
public:
    Pattern() = default;
    // Raises std::runtime_error "Pattern <text> nicht valide".
    explicit Pattern(const std::string& text, uint32_t optionen = 0);
    Pattern(const Pattern& other);
    Pattern(Pattern&& other) noexcept;
    Pattern& operator=(const Pattern& other);
    Pattern& operator=(Pattern&& other) noexcept;
    ~Pattern();

    void swap(Pattern& other) noexcept { std::swap(code_, other.code_); }
    const pcre2_code* getCode() const { return code_; }

private:
    pcre2_code* code_ = nullptr;
};

using Versatzbereich = std::pair<uint64_t, uint64_t>;

// Runs one pattern over one subject; both must outlive the matcher. A match
// that hits the runtime's backtracking limit counts as no match and is
// reported through the logger, when one is given.
class PatternMatcher {
public:
    PatternMatcher(const Pattern& pattern, const std::string& subject, ILogger* logger = nullptr);
    ~PatternMatcher();
    PatternMatcher(const PatternMatcher&) = delete;
    PatternMatcher& operator=(const PatternMatcher&) = delete;

    bool find();
    bool matches();
    Versatzbereich groupRange(uint32_t i) const;
    std::string group(uint32_t i) const;
    uint32_t groupCount() const;

    // Ranges of the last match: from the previous search position to the
    // match's start, and (match end, 0).
    const Versatzbereich& getVorlauf() const { return vorlauf_; }
    const Versatzbereich& getEnde() const { return ende_; }

    // The match limit every matcher uses: a pattern that needs more steps
    // on a subject is abandoned.
    static constexpr uint32_t kMatchLimit = 1000000;

private:
    const std::string& subject_;
    const Pattern& pattern_;
    ILogger* logger_;
    // Borrowed from the thread's store of match data, which may hold more
    // pairs than this pattern needs; paare_ is what the pattern has.
    pcre2_match_data* matchData_;
    uint32_t paare_ = 0;
    std::size_t position_ = 0;
    Versatzbereich vorlauf_{0, 0};
    Versatzbereich ende_{0, 0};
    // The groups of the last successful match; PCRE2 may change its own
    // vector even when a match fails.
    std::vector<Versatzbereich> gruppen_;
};

// The process-wide cache of compiled patterns of the rule tests. Entries
// live as long as the process, so the references it hands out stay valid.
class PatternCache {
public:
    static const Pattern& getPattern(const std::string& text);
};

} // namespace kavronrules_48_0
