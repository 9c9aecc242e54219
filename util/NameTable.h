#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::util {

// Answers kept by name, for lookups that are asked again and again over the
// same few hundred names. The names lie one after the other in one text
// and the slots in one array, so that a lookup touches two places in
// memory rather than a chain of nodes. Holds at most a given number of
// names; further ones are not kept. Not for concurrent use.
template <class T>
class NameTable {
public:
    explicit NameTable(std::size_t maxNames) : maxNames_(maxNames) {}

    const T* find(std::string_view name) const
    {
        if (slots_.empty()) return nullptr;
        const uint64_t hash = std::hash<std::string_view>()(name);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.value) return nullptr;
            if (slot.hash == hash && slot.length == name.size() &&
                std::string_view(texts_.data() + slot.begin, slot.length) == name)
                return &*slot.value;
        }
    }

    // Keeps the answer unless the name is kept already or the table is full.
    void remember(std::string_view name, T value)
    {
        if (size_ >= maxNames_ || name.size() > kMaxNameLength || texts_.size() + name.size() > UINT32_MAX ||
            find(name) != nullptr)
            return;
        if ((size_ + 1) * 2 > slots_.size()) grow();
        Slot slot{std::hash<std::string_view>()(name), static_cast<uint32_t>(texts_.size()),
                  static_cast<uint32_t>(name.size()), std::move(value)};
        texts_.append(name);
        place(std::move(slot));
        ++size_;
    }

    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kMaxNameLength = 4096;

    struct Slot {
        uint64_t hash = 0;
        uint32_t begin = 0;
        uint32_t length = 0;
        std::optional<T> value;
    };

    void place(Slot slot)
    {
        std::size_t i = slot.hash & mask_;
        while (slots_[i].value) i = (i + 1) & mask_;
        slots_[i] = std::move(slot);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (Slot& slot : old)
            if (slot.value) place(std::move(slot));
    }

    std::size_t maxNames_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    std::vector<Slot> slots_;
    std::string texts_;
};

// A NameTable for answers that never change, shared by threads: lookups
// under a shared lock, additions under an exclusive one.
template <class T>
class SharedNameTable {
public:
    explicit SharedNameTable(std::size_t maxNames) : table_(maxNames) {}

    std::optional<T> find(std::string_view name) const
    {
        const std::shared_lock<std::shared_mutex> lock(mutex_);
        const T* value = table_.find(name);
        return value != nullptr ? std::optional<T>(*value) : std::nullopt;
    }

    void remember(std::string_view name, T value)
    {
        const std::unique_lock<std::shared_mutex> lock(mutex_);
        table_.remember(name, std::move(value));
    }

private:
    mutable std::shared_mutex mutex_;
    NameTable<T> table_;
};

} // namespace tavik::util
