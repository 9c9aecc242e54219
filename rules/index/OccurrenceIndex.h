#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kavronrules_48_0 {

// Which index prefixes occur in the data, so that walks over large index
// spaces can skip prefixes without any value. Set k holds the keys of
// length k: the occurrence number followed by the first k - 1 indices of a
// stored identifier; -4 at a position stands for any index there.
class OccurrenceIndex {
public:
    OccurrenceIndex();
    OccurrenceIndex(const OccurrenceIndex&) = delete;
    OccurrenceIndex& operator=(const OccurrenceIndex&) = delete;
    ~OccurrenceIndex();

    void add(int32_t lfdNr, std::span<const int32_t> indices);
    void add(int32_t lfdNr, const std::vector<int32_t>& indices) { add(lfdNr, std::span<const int32_t>(indices)); }
    // level >= 0: the key with position level + 1 standing for any index
    // (when the key is longer than level + 2); a negative level looks the
    // key up as it is. Allocates nothing once the sets have grown.
    bool contains(std::span<const int32_t> key, int32_t level);
    bool contains(const std::vector<int32_t>& key, int32_t level)
    {
        return contains(std::span<const int32_t>(key), level);
    }

private:
    struct Sets;
    std::unique_ptr<Sets> sets_;
};

} // namespace kavronrules_48_0
