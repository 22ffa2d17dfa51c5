#pragma once
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {

class SceneObject;

// A behaviour attached to a scene object. Lifecycle: Awake when created on an active object (or when
// the object is first activated), OnEnable, Start before the first Update, Update every frame,
// FixedUpdate every fixed step, OnDisable, OnDestroy.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    // Components come from pools of slots of their size, so those made one after another lie side by
    // side and the frame's walks over them read memory in order instead of all over the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    // The unsized global form: clang leaves sized deallocation off unless asked.
    static void operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept {
        ::operator delete(memory, alignment);
    }

    SceneObject& GameObject() const { return *owner_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Tasks belong to this component: they stop when it is destroyed or its object deactivated.
    TaskHandle StartTask(Task task, std::string name = {});
    void StopTask(TaskHandle handle);
    void StopTask(std::string_view name);
    void StopAllTasks();

    // Delayed calls of named operations (registered with the registry), counted in game time.
    void Invoke(std::string operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    // OnDisable if enabled callbacks ran, then OnDestroy once if it ever woke.
    void RunDestroyCallbacks();

    friend class Engine;
    friend class TaskScheduler;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyCalled_ = false;
    int taskCount_ = 0;
};

}  // namespace plat

// Scene objects are needed by nearly every component; the template members live there.
#include "platform/core/SceneObject.h"
