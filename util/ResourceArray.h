#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tavik::util {

// A growable array of plain values whose room comes from a memory resource
// its owner passes in: a pointer and two counts, half the bytes of a pmr
// vector, as the owner keeps the resource once for all its arrays. It
// frees nothing by itself: the owner releases it.
template <typename T>
class ResourceArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ResourceArray() = default;
    ResourceArray(ResourceArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          room_(std::exchange(other.room_, 0))
    {
    }
    ResourceArray(const ResourceArray&) = delete;
    ResourceArray& operator=(const ResourceArray&) = delete;
    ResourceArray& operator=(ResourceArray&&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& operator[](std::size_t i) { return data_[i]; }

    // Room for count more elements, growing by half rather than doubling:
    // the value arrays are the registry's bulk, and a doubled block stands
    // half empty on average.
    void makeRoom(std::size_t count, std::pmr::memory_resource* arrays)
    {
        if (size_ + count > room_) grow(std::max<std::size_t>(size_ + count, room_ + room_ / 2 + 8), arrays);
    }
    // After makeRoom.
    void push_back(T value) { data_[size_++] = value; }
    template <typename From>
    void append(const From* first, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) data_[size_ + i] = T(first[i]);
        size_ += uint32_t(count);
    }
    // count elements converted from first on, in room of exactly that many
    // where the room held is too small.
    template <typename From>
    void assign(const From* first, std::size_t count, std::pmr::memory_resource* arrays)
    {
        size_ = 0;
        if (count > room_) {
            release(arrays);
            grow(count, arrays);
        }
        append(first, count);
    }
    // count copies of value, the same way.
    void assign(std::size_t count, T value, std::pmr::memory_resource* arrays)
    {
        size_ = 0;
        if (count > room_) {
            release(arrays);
            grow(count, arrays);
        }
        std::fill(data_, data_ + count, value);
        size_ = uint32_t(count);
    }
    void release(std::pmr::memory_resource* arrays)
    {
        if (data_) arrays->deallocate(data_, std::size_t(room_) * sizeof(T), alignof(T));
        data_ = nullptr;
        size_ = 0;
        room_ = 0;
    }

private:
    void grow(std::size_t room, std::pmr::memory_resource* arrays)
    {
        if (room > std::numeric_limits<uint32_t>::max())
            throw std::length_error("ResourceArray: more elements than a group holds");
        T* fresh = static_cast<T*>(arrays->allocate(room * sizeof(T), alignof(T)));
        if (size_ != 0) std::memcpy(fresh, data_, std::size_t(size_) * sizeof(T));
        if (data_) arrays->deallocate(data_, std::size_t(room_) * sizeof(T), alignof(T));
        data_ = fresh;
        room_ = uint32_t(room);
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t room_ = 0;
};

} // namespace tavik::util
