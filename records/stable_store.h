#pragma once
// Items that never move once made: a thread may read one while another adds more. Segment s
// holds 2^(s + kFirstBits) items, the first of them inside the store itself, so that item 0
// (a default value) is there before anything was added and a store can be made at compile time.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Module1 {

template <class T> class StableStore {
public:
    constexpr StableStore() = default;
    StableStore(const StableStore&) = delete;
    StableStore& operator=(const StableStore&) = delete;
    ~StableStore() {
        for (std::size_t s = 1; s < segments_.size(); ++s) {
            delete[] segments_[s].load(std::memory_order_relaxed);
        }
    }
    // Any number below Size(), from any thread.
    const T& operator[](std::uint32_t i) const {
        const auto [segment, offset] = Place(i);
        if (segment == 0) {
            return first_[offset];
        }
        return segments_[segment].load(std::memory_order_acquire)[offset];
    }
    std::uint32_t Size() const { return size_.load(std::memory_order_acquire); }
    // One thread at a time: the caller's lock sees to it.
    std::uint32_t Add(T item) {
        const std::uint32_t i = size_.load(std::memory_order_relaxed);
        const auto [segment, offset] = Place(i);
        T* items =
            segment == 0 ? first_.data() : segments_[segment].load(std::memory_order_relaxed);
        if (items == nullptr) {
            items = new T[std::size_t{1} << (segment + kFirstBits)];
            segments_[segment].store(items, std::memory_order_release);
        }
        items[offset] = std::move(item);
        size_.store(i + 1, std::memory_order_release);
        return i;
    }

private:
    static constexpr unsigned kFirstBits = 6;
    static std::pair<unsigned, std::size_t> Place(std::uint32_t i) {
        const std::uint64_t n = std::uint64_t{i} + (std::uint64_t{1} << kFirstBits);
        const unsigned bit = static_cast<unsigned>(std::bit_width(n)) - 1;
        return {bit - kFirstBits, static_cast<std::size_t>(n - (std::uint64_t{1} << bit))};
    }
    std::array<T, std::size_t{1} << kFirstBits> first_{};
    std::array<std::atomic<T*>, 33 - kFirstBits> segments_{};
    std::atomic<std::uint32_t> size_{1}; // item 0 is the default value
};

} // namespace Module1
