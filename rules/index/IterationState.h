#pragma once

#include "rules/value/RtIdentifier.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// The indices of one binding. A rule binds three levels and an operand a
// few more, so they live in the object: a binding is made per rule call and
// per occurrence, and a heap block each time was a fair part of the call.
// Code that wants a std::vector gets a copy by conversion.
class IndexList : public boost::container::small_vector<int32_t, 6> {
    using Base = boost::container::small_vector<int32_t, 6>;

public:
    IndexList() = default;
    IndexList(std::initializer_list<int32_t> values) : Base(values) {}
    IndexList(const std::vector<int32_t>& values) : Base(values.begin(), values.end()) {}
    template <typename It>
    IndexList(It first, It last) : Base(first, last)
    {
    }

    operator std::vector<int32_t>() const { return std::vector<int32_t>(begin(), end()); }

    friend bool operator==(const IndexList& a, const IndexList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const IndexList& a, const std::vector<int32_t>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const std::vector<int32_t>& a, const IndexList& b) { return b == a; }
    friend bool operator<(const IndexList& a, const IndexList& b)
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
};

// One index binding of a rule: one index per level (data-area occurrence,
// running number, line, ...), the value of a level iterated by name, and the
// enclosing binding where there is one (not owned).
class IterationState {
public:
    // The empty binding: no indices, no name, no outer binding.
    IterationState() = default;
    IterationState(IndexList indices, std::string name, const IterationState* outer = nullptr)
        : indices_(std::move(indices)), name_(std::move(name)), outer_(outer)
    {
    }
    IterationState(const IterationState&) = default;
    IterationState& operator=(const IterationState&) = default;
    virtual ~IterationState() = default;

    void swap(IterationState& other) noexcept
    {
        indices_.swap(other.indices_);
        name_.swap(other.name_);
        std::swap(outer_, other.outer_);
    }

    // Rebinds in place to the indices [first, last) and the name; the
    // outer binding stays.
    template <typename It>
    void assign(It first, It last, const std::string& name)
    {
        // A walk rebinds to as many indices as before: copied in place.
        if (std::size_t(std::distance(first, last)) == indices_.size())
            std::copy(first, last, indices_.begin());
        else
            indices_.assign(first, last);
        if (!name.empty() || !name_.empty()) name_ = name;
    }

    const IndexList& getIndices() const { return indices_; }
    // i must lie below the number of indices.
    int32_t getIndex(std::size_t i) const { return indices_[i]; }
    int32_t getLastIndex() const { return indices_.back(); }
    const std::string& getName() const { return name_; }
    const IterationState* getOuter() const { return outer_; }
    bool isEmpty() const { return indices_.empty() && name_.empty(); }

private:
    IndexList indices_;
    std::string name_;
    const IterationState* outer_ = nullptr;
};

// The identifier of a field at a binding: lfdNr from position 0, the
// indices from the rest; the first -6 becomes -4 with the binding's name as
// explicit spec unless a spec of kind 1 or 2 is given.
RtInternalIdentifier identifierAt(const std::string& feldId, const IterationState& binding,
                                  const std::string& projection, const SemanticIndexSpec& spec);

} // namespace kavronrules_48_0
