#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// One index binding of a rule: one index per level (data-area occurrence,
// running number, line, ...), the value of a level iterated by name, and the
// enclosing binding where there is one (not owned).
class IterationState {
public:
    IterationState(std::vector<int32_t> indices, std::string name, const IterationState* outer = nullptr)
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

    const std::vector<int32_t>& getIndices() const { return indices_; }
    // i must lie below the number of indices.
    int32_t getIndex(std::size_t i) const { return indices_[i]; }
    int32_t getLastIndex() const { return indices_.back(); }
    const std::string& getName() const { return name_; }
    const IterationState* getOuter() const { return outer_; }
    bool isEmpty() const { return indices_.empty() && name_.empty(); }

private:
    std::vector<int32_t> indices_;
    std::string name_;
    const IterationState* outer_;
};

} // namespace kavronrules_48_0
