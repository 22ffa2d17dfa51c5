#pragma once
#include <cstddef>
#include <memory>

namespace plat {

// A frame's walks call into objects scattered over the heap, one after another; with thousands of
// them each call would wait on memory. Asking for the object a few places ahead while this one runs
// hides that wait. A hint only: it changes no behaviour.
//
// What a step reaches through its item (a target's liveness, an owner) can be asked for once the item
// is in cache: fetch the items further ahead (PrefetchAhead<16>) and what they lead to at the default
// distance.
template <std::size_t Ahead = 8, class Items, class Address>
inline void PrefetchAhead(const Items& items, std::size_t index, Address address) {
    if (index + Ahead >= items.size()) return;
    const char* ahead = static_cast<const char*>(static_cast<const void*>(address(items[index + Ahead])));
    if (!ahead) return;
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
}

// For lists of pointers to the objects themselves.
template <std::size_t Ahead = 8, class Items>
inline void PrefetchAhead(const Items& items, std::size_t index) {
    PrefetchAhead<Ahead>(items, index, [](const auto& item) { return std::to_address(item); });
}

}  // namespace plat
