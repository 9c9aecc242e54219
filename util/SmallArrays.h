#pragma once

#include "util/SizeClassPool.h"

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace tavik::util {

// Small arrays from shared chunks, larger ones from the heap: most fields
// hold a handful of values, and their arrays then cost neither an
// allocation each nor a free when the run ends. A small array given back
// is kept for the next one of its size class, so the chunks hold little
// more than the live arrays. One per registry, used by one thread.
class SmallArrays final : public std::pmr::memory_resource {
public:
    SmallArrays() = default;
    SmallArrays(const SmallArrays&) = delete;
    SmallArrays& operator=(const SmallArrays&) = delete;
    // From now on small arrays given back are not kept for reuse: the
    // chunks go as a whole when the resource ends.
    void ending() { ending_ = true; }
    // Chunks to cut before allocating new ones; taken before any array is.
    void adopt(std::vector<void*>& spare) { pool_.adopt(spare); }
    // Once ending: at most keep chunks into spare, which is empty; the
    // rest go, and every array with them.
    void release(std::vector<void*>& spare, std::size_t keep) { pool_.release(spare, keep); }

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kSmall = 512;
    using Pool = SizeClassPool<kGrain, kSmall, 32768>;

    static bool small(std::size_t bytes, std::size_t alignment)
    {
        return bytes != 0 && bytes <= kSmall && alignment <= kGrain;
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (!small(bytes, alignment)) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        return pool_.allocate(Pool::classOf(bytes));
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        if (!small(bytes, alignment)) {
            std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
            return;
        }
        if (ending_) return;
        pool_.deallocate(p, Pool::classOf(bytes));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    Pool pool_;
    bool ending_ = false;
};

} // namespace tavik::util
