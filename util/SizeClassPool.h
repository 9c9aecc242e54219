#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace tavik::util {

// Small blocks by size class, cut from chunks of kChunk bytes: class c
// holds blocks of c * kGrain bytes up to kSmall, and a block given back is
// kept on its class's free list for the next block of that class, so the
// chunks hold little more than the live blocks. With a header (kHeader
// bytes before each block, a multiple of kGrain to keep blocks aligned)
// a block holds its class, for an owner that is given blocks back without
// their size; the header stays as it is while the block lies on a free
// list. The chunks go when the pool ends, or into a spare list for another
// pool. Used by one thread at a time.
template <std::size_t kGrain, std::size_t kSmall, std::size_t kChunk, std::size_t kHeader = 0>
class SizeClassPool {
    static_assert(kGrain >= sizeof(void*) && kSmall % kGrain == 0 && kHeader % kGrain == 0);
    static_assert(kHeader + kSmall <= kChunk);
    static_assert(kHeader == 0 || kHeader >= sizeof(uint32_t));

public:
    static constexpr std::size_t kClasses = kSmall / kGrain;

    // At most maxChunks are made; beyond them allocate answers null. The
    // list of a bounded pool's chunks is made at once, beside the pool,
    // rather than grown among the chunks.
    explicit SizeClassPool(std::size_t maxChunks = SIZE_MAX) : maxChunks_(maxChunks)
    {
        if (maxChunks != SIZE_MAX) chunks_.reserve(maxChunks);
    }
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;
    ~SizeClassPool()
    {
        for (void* chunk : chunks_) ::operator delete(chunk);
        for (void* chunk : spare_) ::operator delete(chunk);
    }

    // The class of a block of bytes, bytes <= kSmall; 0 bytes take the
    // smallest.
    static std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain; }

    // A block of class c, its header before it; null where a chunk is due
    // and maxChunks are made. Throws std::bad_alloc where no chunk is to
    // be had.
    void* allocate(std::size_t c)
    {
        if (Free* f = free_[c - 1]) [[likely]] {
            free_[c - 1] = f->next;
            return f;
        }
        return cut(c);
    }
    // A block of class c that allocate gave.
    void deallocate(void* p, std::size_t c) { free_[c - 1] = ::new (p) Free{free_[c - 1]}; }
    // The class a block that allocate gave holds in its header.
    static uint32_t classIn(const void* block) requires(kHeader != 0)
    {
        uint32_t c;
        std::memcpy(&c, static_cast<const char*>(block) - kHeader, sizeof c);
        return c;
    }

    std::size_t chunks() const { return chunks_.size(); }
    // Chunks to cut before allocating new ones; taken before any block is.
    void adopt(std::vector<void*>& spare) { spare_.swap(spare); }
    // At most keep chunks into spare, which is empty; the rest go, and
    // every block with them.
    void release(std::vector<void*>& spare, std::size_t keep)
    {
        spare.swap(spare_);
        for (void* chunk : chunks_) {
            if (spare.size() < keep)
                spare.push_back(chunk);
            else
                ::operator delete(chunk);
        }
        chunks_.clear();
        for (Free*& f : free_) f = nullptr;
        left_ = 0;
        next_ = nullptr;
    }

private:
    struct Free {
        Free* next;
    };

    void* cut(std::size_t c)
    {
        const std::size_t bytes = kHeader + c * kGrain;
        if (left_ < bytes) {
            if (chunks_.size() >= maxChunks_) return nullptr;
            // What is left of the old chunk (less than one block) stays unused.
            if (spare_.empty()) {
                chunks_.push_back(::operator new(kChunk));
            } else {
                chunks_.push_back(spare_.back());
                spare_.pop_back();
            }
            next_ = static_cast<char*>(chunks_.back());
            left_ = kChunk;
        }
        if constexpr (kHeader != 0) {
            const auto header = uint32_t(c);
            std::memcpy(next_, &header, sizeof header);
        }
        void* block = next_ + kHeader;
        next_ += bytes;
        left_ -= bytes;
        return block;
    }

    Free* free_[kClasses] = {};
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::vector<void*> chunks_;
    std::vector<void*> spare_;
    std::size_t maxChunks_;
};

} // namespace tavik::util
