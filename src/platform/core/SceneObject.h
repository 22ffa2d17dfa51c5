#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {

class Scene;

// A node of a scene: owns its children and components; active by itself and in its hierarchy.
class SceneObject : public Object {
  public:
    // Made in the engine's active scene unless a parent is given.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Marks the object or component destroyed at once (handles read empty); frees it at the end of the frame.
    static void Destroy(Object* target);
    // Makes an object from a registered template (code or layout resource), under parent.
    static SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);

    ~SceneObject() override;

    // --- hierarchy
    SceneObject* Parent() const { return parent_; }
    Scene* GetScene() const { return scene_; }
    SceneObject& Root();
    void SetParent(SceneObject* newParent);
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // Live children only, in order.
    std::size_t ChildCount() const;
    SceneObject* Child(std::size_t index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct child by name, or a '/'-separated path of child names below this object.
    SceneObject* Find(std::string_view pathOrName) const;
    // Depth-first search of the whole subtree (this object excluded).
    SceneObject* FindDeep(std::string_view name) const;
    // Name chain from the scene root, for messages.
    std::string Path() const;

    // --- activation
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_ && IsAlive(); }
    void SetActive(bool active);
    // Keeps this object's root when the engine loads another scene.
    void MarkSurviveLoads();

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // this object first
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;  // this object first
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Changes whenever any object or component is made, destroyed, moved, reordered or freed, so walks
    // can keep a flattened tree until it changes. Activation and enabling do not change it.
    static std::uint64_t StructureRevision() { return structureRevision_; }
    // Changes whenever an object becomes active or inactive in the hierarchy, or a component is enabled
    // or disabled.
    static std::uint64_t ActivationRevision() { return activationRevision_; }

    // Walks this object and its live subtree in hierarchy order; return false from fn to skip children.
    void Visit(const std::function<bool(SceneObject&)>& fn);

  private:
    friend class Component;
    friend class Engine;
    friend class Scene;
    SceneObject(std::string name);

    void PropagateActive(bool parentActiveInHierarchy);
    void MarkDestroyedRecursive();
    void RunDestroyCallbacks();
    void SweepDead();

    static inline std::uint64_t structureRevision_ = 0;
    static inline std::uint64_t activationRevision_ = 0;

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (!child->IsAlive()) continue;
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (const auto& child : children_) {
        if (child->IsAlive()) child->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace plat
