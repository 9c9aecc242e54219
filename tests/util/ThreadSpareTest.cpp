#include "util/ThreadSpare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using tavik::util::ThreadSpare;

namespace {

struct Room {
    std::vector<int> values;
};
struct OtherTag;

std::atomic<int> roomsEnded{0};
struct CountedRoom {
    int uses = 0;
    ~CountedRoom() { ++roomsEnded; }
};

} // namespace

// Each thread has a value of its own that stays from one use to the next;
// a tag keeps two spares of one type apart.
TEST(ThreadSpare, EachThreadKeepsItsOwnValueBetweenUses)
{
    Room* mine = ThreadSpare<Room>::get();
    ASSERT_NE(mine, nullptr);
    mine->values.assign({1, 2, 3});
    EXPECT_EQ(ThreadSpare<Room>::get(), mine);
    Room* tagged = ThreadSpare<Room, OtherTag>::get();
    EXPECT_NE(tagged, mine);
    EXPECT_TRUE(tagged->values.empty());

    Room* theirs = nullptr;
    std::size_t theirSize = 99;
    std::thread other([&] {
        theirs = ThreadSpare<Room>::get();
        theirSize = theirs->values.size();
        theirs->values.assign(5, 7);
    });
    other.join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirSize, 0u);
    EXPECT_EQ(mine->values, (std::vector<int>{1, 2, 3}));
}

// A thread-local object that ends after the thread's spare finds none,
// instead of a destroyed one; the spare itself ends with its thread.
TEST(ThreadSpare, IsNullForWhatEndsAfterItsThreadsValue)
{
    struct Late {
        std::atomic<int>* seen;
        ~Late() { seen->store(ThreadSpare<CountedRoom>::get() == nullptr ? 1 : 2); }
    };
    std::atomic<int> seen{0};
    const int endedBefore = roomsEnded.load();
    std::thread worker([&] {
        // Made before the spare, so it ends after it.
        thread_local Late late{&seen};
        (void)late;
        ++ThreadSpare<CountedRoom>::get()->uses;
        EXPECT_EQ(ThreadSpare<CountedRoom>::get()->uses, 1);
    });
    worker.join();
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(roomsEnded.load(), endedBefore + 1);
}
