/*
 * Runs the handler lists behind the typed events, one channel per event type. Unregistering during
 * a delivery marks the entry, and the outermost delivery erases marked entries together with those
 * whose tied object has died. Subscriptions reach back into the bus by numeric id.
 */
#include "platform/arch/EventBus.h"

#include <algorithm>

namespace plat {

void Subscription::UnRegister() {
    if (bus_) bus_->UnRegister(id_);
    // Makes a repeated call do nothing. A copy of this subscription may still call in, but ids are
    // not reused, so it finds no entry.
    bus_ = nullptr;
}

void Subscription::UnRegisterWhenDestroyed(const Object& owner) {
    if (bus_) bus_->TieTo(id_, owner);
}

EventBus::Entry* EventBus::FindEntry(std::uint64_t id) {
    for (auto& [type, channel] : channels_) {
        for (auto& e : channel.entries) {
            if (e->id == id) return e.get();
        }
    }
    return nullptr;
}

void EventBus::UnRegister(std::uint64_t id) {
    for (auto& [type, channel] : channels_) {
        for (auto& e : channel.entries) {
            if (e->id == id) {
                e->removed = true;
                // Erasing during a delivery would shift entries under its index and could destroy
                // the handler that is running.
                if (channel.delivering == 0) Compact(channel);
                return;
            }
        }
    }
}

void EventBus::TieTo(std::uint64_t id, const Object& owner) {
    // Nothing happens at the moment owner dies; the handler is skipped from then on and erased
    // later. Tying again replaces the earlier owner.
    if (Entry* e = FindEntry(id)) e->tie = owner.LifeToken();
}

std::size_t EventBus::HandlerCount() const {
    std::size_t count = 0;
    for (const auto& [type, channel] : channels_) {
        for (const auto& e : channel.entries) {
            if (!e->removed && (!e->tie || e->tie->alive)) ++count;
        }
    }
    return count;
}

void EventBus::Deliver(Channel& channel, const void* event) {
    ++channel.delivering;
    // Handlers added during this delivery sit past `count` and wait for the next event.
    std::size_t count = channel.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries live on the heap, so this pointer stays good when a handler registers another
        // and the vector reallocates.
        Entry* e = channel.entries[i].get();
        if (e->removed) continue;
        if (e->tie && !e->tie->alive) {
            e->removed = true;
            continue;
        }
        e->call(event);
    }
    // A handler that sends the same event type nests deliveries: the inner one lowers the count
    // from 2 to 1 and leaves the erasing to the outer loop, which is still indexing.
    if (--channel.delivering == 0) Compact(channel);
}

void EventBus::Compact(Channel& channel) {
    auto& entries = channel.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const auto& e) { return e->removed || (e->tie && !e->tie->alive); }),
                  entries.end());
}

}  // namespace plat
