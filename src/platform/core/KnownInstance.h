#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace plat {

// Find-or-create for a component that a game keeps one of across scene loads, remembered in `known`.

// The one remembered while it lives; else the first live one in the running scenes, remembered from
// then on; else none (also when no engine runs).
template <class T>
T* FindKnown(Handle<T>& known) {
    if (T* live = known.Get()) return live;
    if (!Engine::Exists()) return nullptr;
    if (T* found = Engine::Current().FindComponent<T>()) known = found;
    return known.Get();
}

// A new T on a new object named `objectName` that survives scene loads, remembered in `known`.
template <class T>
T& CreateKept(Handle<T>& known, std::string objectName) {
    SceneObject* holder = SceneObject::Create(std::move(objectName));
    holder->MarkSurviveLoads();
    T* made = holder->AddComponent<T>();
    known = made;
    return *made;
}

}  // namespace plat
