#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <span>
#include <utility>

namespace plat {

// Fixed-capacity lock-free queue for exactly one producer thread and one consumer thread.
// Slots are preallocated, so neither side allocates; elements are moved in and out, which lets
// shared_ptr ownership cross threads without touching reference counts.
template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

  public:
    static constexpr std::size_t kCapacity = Capacity;

    // Producer: moves every element of `items` in and publishes them together, so the consumer
    // sees either none or all of them. Returns false (and moves nothing) when they do not fit.
    bool TryPushAll(std::span<T> items) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        if (Capacity - (tail - head) < items.size()) return false;
        for (std::size_t i = 0; i < items.size(); ++i) slots_[(tail + i) & kMask] = std::move(items[i]);
        tail_.store(tail + items.size(), std::memory_order_release);
        return true;
    }

    bool TryPush(T&& item) { return TryPushAll(std::span<T>(&item, 1)); }

    // Consumer.
    bool TryPop(T& out) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        out = std::move(slots_[head & kMask]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Producer side view of the free room (the consumer may only make it larger).
    std::size_t FreeSlots() const {
        return Capacity - (tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire));
    }

  private:
    static constexpr std::size_t kMask = Capacity - 1;
    std::array<T, Capacity> slots_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace plat
