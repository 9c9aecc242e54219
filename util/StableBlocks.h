#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavik::util {

// A sequence whose elements lie in blocks of kBlock that never move, so
// that pointers to them stay good as it grows; a deque allocates every 512
// bytes, which for a large element is one or two. The blocks can go to a
// spare list when the sequence ends and come back for the next one, so
// that a run after the first allocates none.
template <class T, std::size_t kBlock>
class StableBlocks {
public:
    using Block = std::unique_ptr<T[]>;

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    // An element in its first state: a new block's are value-initialised,
    // an adopted block's were put back in that state by release.
    T& emplace_back()
    {
        if (size_ % kBlock == 0 && size_ / kBlock == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kBlock));
        return (*this)[size_++];
    }
    template <class Value>
    void push_back(Value&& value)
    {
        emplace_back() = std::forward<Value>(value);
    }
    // Blocks whose elements are in their first state, to fill before new
    // ones are made; taken while none is held.
    void adopt(std::vector<Block>& spare) { blocks_.swap(spare); }
    // At most keep blocks into spare, which is empty, each element put in
    // its first state again; the elements are gone. last(element) is
    // called for each element just before, while it is at hand.
    template <class Last>
    void release(std::vector<Block>& spare, std::size_t keep, Last&& last)
    {
        const std::size_t kept = std::min(keep, blocks_.size()) * kBlock;
        for (std::size_t i = 0; i < size_; ++i) {
            T& element = (*this)[i];
            last(element);
            if (i < kept) {
                std::destroy_at(&element);
                std::construct_at(&element);
            }
        }
        if (blocks_.size() > keep) blocks_.resize(keep);
        size_ = 0;
        spare.swap(blocks_);
    }
    void release(std::vector<Block>& spare, std::size_t keep)
    {
        release(spare, keep, [](T&) {});
    }

private:
    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

// Append-only room for runs of plain values in blocks that never move once
// reserved: a run stored keeps its address, and growing never holds the
// contents twice. The first block holds kFirst values, the second kSecond,
// and each after it twice as many as the one before, up to kBlock, so that
// a small use does not pay for a large one; a run longer than the block
// due gets a block of its own.
template <class T, std::size_t kBlock, std::size_t kFirst = std::min<std::size_t>(kBlock, 1024),
          std::size_t kSecond = std::min(kBlock, 2 * kFirst)>
class StableRuns {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(kFirst <= kSecond && kSecond <= kBlock);

public:
    // A copy of count values from first on.
    const T* store(const T* first, std::size_t count)
    {
        T* run = room(count);
        std::copy(first, first + count, run);
        return run;
    }
    // Room for count values, value-initialised.
    T* reserve(std::size_t count)
    {
        T* run = room(count);
        std::fill(run, run + count, T{});
        return run;
    }
    // Empty again; only a first block of the first size stays, so that a
    // large use leaves no more behind.
    void clear()
    {
        if (blocks_.size() > 1 || (!blocks_.empty() && blocks_.front().size != kFirst))
            blocks_.resize(blocks_.empty() || blocks_.front().size != kFirst ? 0 : 1);
        if (!blocks_.empty()) blocks_.front().used = 0;
        next_ = kFirst;
    }

private:
    struct Block {
        std::unique_ptr<T[]> values;
        std::size_t used;
        std::size_t size;
    };
    // Room for count more values in the last block if they fit, else in a
    // new one.
    T* room(std::size_t count)
    {
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < count) {
            next_ = blocks_.empty() ? kFirst : blocks_.size() == 1 ? kSecond : std::min(kBlock, next_ * 2);
            const std::size_t size = std::max(next_, count);
            blocks_.push_back(Block{std::make_unique_for_overwrite<T[]>(size), 0, size});
        }
        Block& b = blocks_.back();
        T* run = b.values.get() + b.used;
        b.used += count;
        return run;
    }

    std::vector<Block> blocks_;
    std::size_t next_ = kFirst;
};

} // namespace tavik::util
