#include "util/SmallArrays.h"
#include "util/ResourceArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory_resource>
#include <vector>

using tavik::util::ResourceArray;
using tavik::util::SmallArrays;

namespace {

// Hands out heap blocks and holds the caller to giving each back with the
// size and alignment it was taken with.
class MemoryResource final : public std::pmr::memory_resource {
public:
    ~MemoryResource() override { EXPECT_TRUE(live.empty()) << live.size() << " blocks not given back"; }

    struct Block {
        std::size_t bytes;
        std::size_t alignment;
    };
    std::map<void*, Block> live;
    std::size_t allocations = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
        live[p] = {bytes, alignment};
        ++allocations;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        const auto it = live.find(p);
        ASSERT_NE(it, live.end()) << "a block given back twice or never taken";
        EXPECT_EQ(it->second.bytes, bytes);
        EXPECT_EQ(it->second.alignment, alignment);
        live.erase(it);
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

} // namespace

// A small array given back serves the next one of its size class, while
// arrays of other classes, large ones and over-aligned ones are apart from
// it; once the resource is ending nothing given back is handed out again.
TEST(SmallArrays, GivenBackServesItsClassUntilEnding)
{
    SmallArrays arrays;
    void* a = arrays.allocate(40, 8);
    void* b = arrays.allocate(40, 8);
    void* big = arrays.allocate(4096, 8);
    void* wide = arrays.allocate(64, 64);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    std::memset(big, 1, 4096);

    arrays.deallocate(a, 40, 8);
    EXPECT_NE(arrays.allocate(80, 8), a);
    EXPECT_EQ(arrays.allocate(33, 8), a); // 33 and 40 bytes: one class of 48
    arrays.deallocate(big, 4096, 8);
    arrays.deallocate(wide, 64, 64);

    arrays.ending();
    arrays.deallocate(b, 40, 8);
    EXPECT_NE(arrays.allocate(40, 8), b);
}

// The chunks a resource leaves behind serve the next resource's first
// arrays.
TEST(SmallArrays, ChunksPassToTheNextResource)
{
    std::vector<void*> spare;
    void* first = nullptr;
    {
        SmallArrays arrays;
        first = arrays.allocate(16, 8);
        arrays.ending();
        arrays.release(spare, 4);
    }
    ASSERT_EQ(spare.size(), 1u);
    SmallArrays next;
    next.adopt(spare);
    EXPECT_TRUE(spare.empty());
    EXPECT_EQ(next.allocate(16, 8), first);
    std::vector<void*> none;
    next.ending();
    next.release(none, 0);
}

// Growing keeps every element, and every block goes back with the size it
// was taken with, through pushes, both assigns and release.
TEST(ResourceArray, KeepsItsElementsAndGivesBackWhatItTook)
{
    MemoryResource resource;
    ResourceArray<int32_t> a;
    for (int32_t i = 0; i < 1000; ++i) {
        a.makeRoom(1, &resource);
        a.push_back(i);
    }
    ASSERT_EQ(a.size(), 1000u);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(a[i], i);
    EXPECT_LT(resource.allocations, 30u);
    EXPECT_EQ(resource.live.size(), 1u);

    const int64_t wide[] = {7, 8, 9};
    a.makeRoom(3, &resource);
    a.append(wide, 3);
    EXPECT_EQ(a.size(), 1003u);
    EXPECT_EQ(a[1002], 9);

    // Room that suffices is used again; room too small is replaced.
    const std::size_t before = resource.allocations;
    a.assign(wide, 3, &resource);
    a.assign(std::size_t(500), int32_t(-1), &resource);
    EXPECT_EQ(resource.allocations, before);
    EXPECT_EQ(a.size(), 500u);
    EXPECT_EQ(a[499], -1);
    a.assign(std::size_t(5000), int32_t(4), &resource);
    EXPECT_EQ(resource.allocations, before + 1);
    EXPECT_EQ(resource.live.size(), 1u);
    EXPECT_EQ(a[4999], 4);

    ResourceArray<int32_t> moved(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(moved.size(), 5000u);
    a.release(&resource);
    moved.release(&resource);
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(resource.live.empty());
}
