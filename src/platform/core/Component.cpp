#include "platform/core/Component.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace plat {

namespace {
constexpr std::size_t kSlotStep = alignof(std::max_align_t);
constexpr std::size_t kLargestPooledSize = 512;
constexpr std::size_t kBlockBytes = 64 * 1024;

// Slots of one size carved from blocks in order, so new components lie beside those made just before.
// Freed slots queue up and are drawn on once the current block is used up: an address comes back only
// long after its component died, as on the heap. Blocks are kept for the run (a game makes and frees
// components all along); free slots stay poisoned for the address sanitizer, so a use after free is
// still caught.
struct SlotPool {
    void* firstFree = nullptr;  // each free slot holds the next
    void* lastFree = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

struct ComponentPools {
    std::mutex lock;
    std::array<SlotPool, kLargestPooledSize / kSlotStep> bySize;
    std::vector<void*> blocks;
};

// Never destroyed: components in static storage may be freed after every static is gone.
ComponentPools& Pools() {
    static ComponentPools* pools = new ComponentPools;
    return *pools;
}

std::size_t SlotSize(std::size_t size) {
    return (size + kSlotStep - 1) / kSlotStep * kSlotStep;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    if (size == 0 || size > kLargestPooledSize) return ::operator new(size);
    const std::size_t slot = SlotSize(size);
    ComponentPools& pools = Pools();
    std::lock_guard<std::mutex> hold(pools.lock);
    SlotPool& pool = pools.bySize[slot / kSlotStep - 1];
    if (pool.next == pool.end && pool.firstFree) {
        void* reused = pool.firstFree;
        ASAN_UNPOISON_MEMORY_REGION(reused, slot);
        pool.firstFree = *static_cast<void**>(reused);
        if (!pool.firstFree) pool.lastFree = nullptr;
        return reused;
    }
    if (pool.next == pool.end) {
        pools.blocks.reserve(pools.blocks.size() + 1);
        char* block = static_cast<char*>(::operator new(kBlockBytes));
        pools.blocks.push_back(block);
        ASAN_POISON_MEMORY_REGION(block, kBlockBytes);
        pool.next = block;
        pool.end = block + kBlockBytes / slot * slot;
    }
    void* fresh = pool.next;
    pool.next += slot;
    ASAN_UNPOISON_MEMORY_REGION(fresh, slot);
    return fresh;
}

void Component::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (size == 0 || size > kLargestPooledSize) {
        ::operator delete(memory);
        return;
    }
    const std::size_t slot = SlotSize(size);
    ComponentPools& pools = Pools();
    std::lock_guard<std::mutex> hold(pools.lock);
    SlotPool& pool = pools.bySize[slot / kSlotStep - 1];
    *static_cast<void**>(memory) = nullptr;
    ASAN_POISON_MEMORY_REGION(memory, slot);
    if (pool.lastFree) {
        ASAN_UNPOISON_MEMORY_REGION(pool.lastFree, sizeof(void*));
        *static_cast<void**>(pool.lastFree) = memory;
        ASAN_POISON_MEMORY_REGION(pool.lastFree, sizeof(void*));
    } else {
        pool.firstFree = memory;
    }
    pool.lastFree = memory;
}

Component::Component() : Object("") {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++SceneObject::activationRevision_;
    if (!IsAlive() || !owner_ || !owner_->ActiveInHierarchy()) return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enableCalled_) {
            enableCalled_ = true;
            OnEnable();
        }
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::RunDestroyCallbacks() {
    if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
    if (awoken_ && !destroyCalled_) {
        destroyCalled_ = true;
        OnDestroy();
    }
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && enabled_ && owner_ && owner_->ActiveInHierarchy();
}

TaskHandle Component::StartTask(Task task, std::string name) {
    if (!IsAlive() || !owner_->ActiveInHierarchy()) {
        // Mirrors the rule that deactivation stops tasks: an inactive owner cannot start one.
        return {};
    }
    return Engine::Current().Tasks().Start(std::move(task), this, std::move(name));
}

void Component::StopTask(TaskHandle handle) {
    Engine::Current().Tasks().Stop(handle);
}
void Component::StopTask(std::string_view name) {
    Engine::Current().Tasks().StopByName(this, name);
}
void Component::StopAllTasks() {
    Engine::Current().Tasks().StopAllOf(this);
}

void Component::Invoke(std::string operation, float delaySeconds) {
    Engine::Current().delayed_.push_back(
        {this, LifeToken(), std::move(operation), Time::Now() + delaySeconds});
}

void Component::CancelInvoke(std::string_view operation) {
    for (auto& call : Engine::Current().delayed_) {
        if (call.target == this && call.operation == operation) call.cancelled = true;
    }
}

void Component::CancelInvoke() {
    for (auto& call : Engine::Current().delayed_) {
        if (call.target == this) call.cancelled = true;
    }
}

bool Component::IsInvoking(std::string_view operation) const {
    for (const auto& call : Engine::Current().delayed_) {
        if (call.target == this && !call.cancelled && call.operation == operation) return true;
    }
    return false;
}

}  // namespace plat
