#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace plat {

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
