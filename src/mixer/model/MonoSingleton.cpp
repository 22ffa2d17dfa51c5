/*
 * Keeps one runner component alive across scene loads and lets it run tasks under text keys. The
 * first instance to wake claims the shared handle and later ones destroy their own object.
 * Starting a task reserves its key first, and stopping by key releases it.
 */
#include "mixer/model/MonoSingleton.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/KnownInstance.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace Beatloom {

MonoSingleton* MonoSingleton::Existing() {
    return plat::FindKnown(sInstance);
}

MonoSingleton& MonoSingleton::Instance() {
    if (MonoSingleton* existing = Existing()) return *existing;
    return plat::CreateKept(sInstance, kObjectName);
}

void MonoSingleton::Awake() {
    if (sInstance && sInstance.Get() != this) {
        plat::SceneObject::Destroy(&GameObject());
        return;
    }
    sInstance = this;
    GameObject().MarkSurviveLoads();
}

void MonoSingleton::OnDestroy() {
    // A destroyed duplicate must not clear the handle of the live runner.
    if (sInstance.Raw() == this) sInstance.Reset();
}

void MonoSingleton::RunSync(plat::Task task, const std::string& key) {
    if (activeCoroutines.contains(key)) {
        plat::Log::Warning("Coroutine with key '" + key + "' is already running.");
        return;
    }
    // The key is taken before the task's first step, which runs inside StartTask and may stop or
    // restart this very key.
    activeCoroutines.emplace(key, plat::TaskHandle{});
    plat::TaskHandle handle = StartTask(std::move(task), key);
    auto entry = activeCoroutines.find(key);
    // An entry still empty means the key was left alone. If the first step stopped the key, the
    // entry is gone; if it restarted the key, the entry holds the newer task. In both cases this
    // task has lost its key and is stopped.
    if (entry != activeCoroutines.end() && !entry->second) {
        entry->second = handle;
    } else {
        StopTask(handle);
    }
}

void MonoSingleton::TryStopSync(std::string_view key) {
    auto found = activeCoroutines.find(key);
    if (found == activeCoroutines.end()) return;
    StopTask(found->second);
    activeCoroutines.erase(found);
}

void MonoSingleton::RegisterType() {
    plat::Registry::Get()
        .Register<MonoSingleton>("MonoSingleton")
        .ReadOnly("activeCoroutines", [](const MonoSingleton& m) {
            std::vector<std::string> keys;
            for (const auto& entry : m.activeCoroutines) keys.push_back(entry.first);
            return keys;
        });
}

}  // namespace Beatloom
