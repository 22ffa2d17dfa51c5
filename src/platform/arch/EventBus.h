#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace plat {

class EventBus;

// What Register returns: lets the caller unregister, or tie the handler to an object's life.
class Subscription {
  public:
    Subscription() = default;
    Subscription(EventBus* bus, std::uint64_t id) : bus_(bus), id_(id) {}
    void UnRegister();
    // The handler is removed when owner is destroyed (it is never called after that moment).
    void UnRegisterWhenDestroyed(const Object& owner);

  private:
    EventBus* bus_ = nullptr;
    std::uint64_t id_ = 0;
};

// Typed events, delivered synchronously in registration order to the handlers registered at the
// moment of sending. Registering or unregistering during a delivery is safe.
class EventBus {
  public:
    template <class E>
    Subscription Register(std::function<void(const E&)> handler) {
        Channel& channel = channels_[std::type_index(typeid(E))];
        auto entry = std::make_unique<Entry>();
        entry->id = nextId_++;
        entry->call = [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); };
        std::uint64_t id = entry->id;
        channel.entries.push_back(std::move(entry));
        return Subscription(this, id);
    }

    template <class E>
    void Send(const E& event) {
        auto it = channels_.find(std::type_index(typeid(E)));
        if (it != channels_.end()) Deliver(it->second, &event);
    }

    void UnRegister(std::uint64_t id);
    void TieTo(std::uint64_t id, const Object& owner);
    std::size_t HandlerCount() const;

  private:
    struct Entry {
        std::uint64_t id = 0;
        std::function<void(const void*)> call;
        std::shared_ptr<Liveness> tie;
        bool removed = false;
    };
    struct Channel {
        std::vector<std::unique_ptr<Entry>> entries;
        int delivering = 0;
    };

    void Deliver(Channel& channel, const void* event);
    static void Compact(Channel& channel);
    Entry* FindEntry(std::uint64_t id);

    std::unordered_map<std::type_index, Channel> channels_;
    std::uint64_t nextId_ = 1;
};

}  // namespace plat
