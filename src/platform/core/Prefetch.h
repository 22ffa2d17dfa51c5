#pragma once
#include <cstddef>
#include <memory>

namespace plat {

// A frame's walks call into objects scattered over the heap, one after another; with thousands of
// them each call would wait on memory. Asking for the object a few places ahead while this one runs
// hides that wait. A hint only: it changes no behaviour.
template <class Items, class Address>
inline void PrefetchAhead(const Items& items, std::size_t index, Address address) {
    constexpr std::size_t kAhead = 8;
    if (index + kAhead >= items.size()) return;
    const char* ahead = static_cast<const char*>(static_cast<const void*>(address(items[index + kAhead])));
    if (!ahead) return;
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
}

// For lists of pointers to the objects themselves.
template <class Items>
inline void PrefetchAhead(const Items& items, std::size_t index) {
    PrefetchAhead(items, index, [](const auto& item) { return std::to_address(item); });
}

}  // namespace plat
