/*
 * Maintains the tree of scene objects: who owns whom, what is active and what is being destroyed.
 * A parent owns its children and a scene its roots, so moving an object means taking its
 * unique_ptr out of one list and putting it into another. Destruction has stages: Destroy marks
 * things dead at once and queues them with the engine, while their memory stays until the lists
 * are swept. Lookups therefore skip dead entries. Two shared counters record changes of structure
 * and of activation.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace plat {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

SceneObject::~SceneObject() {
    ++structureRevision_;
}

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        // Copied directly, without callbacks, since a new object has no components yet.
        raw->activeInHierarchy_ = parent->ActiveInHierarchy();
        parent->children_.push_back(std::move(obj));
        ++structureRevision_;
    } else {
        Scene& scene = Engine::Current().ActiveScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(obj));
    }
    return raw;
}

SceneObject* SceneObject::Instantiate(std::string_view templatePath, SceneObject* parent) {
    return Engine::Current().MakeFromTemplate(templatePath, parent);
}

// The target reads as dead as soon as this returns, though it still exists. Null and a second call
// for the same target do nothing.
void SceneObject::Destroy(Object* target) {
    if (!target || !target->IsAlive()) return;
    ++structureRevision_;
    Engine& engine = Engine::Current();
    if (auto* obj = dynamic_cast<SceneObject*>(target)) {
        obj->MarkDestroyedRecursive();
        obj->pendingDestroy_ = true;
        engine.QueueDestroy(obj);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        engine.Tasks().StopAllOf(c);
        c->CancelInvoke();
        c->MarkDead();
        engine.QueueDestroy(c);
    }
}

void SceneObject::MarkDestroyedRecursive() {
    Engine& engine = Engine::Current();
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        // Tasks are stopped first, so none runs on for a dead component.
        engine.Tasks().StopAllOf(c.get());
        c->MarkDead();
    }
    for (auto& child : children_) {
        // A dead child was marked together with everything below it when it was destroyed itself.
        if (child->IsAlive()) child->MarkDestroyedRecursive();
    }
    MarkDead();
}

void SceneObject::RunDestroyCallbacks() {
    // Dead entries are included, as the destroyed ones are already marked by now. The loops go by
    // index because a callback may add to these lists, which would invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RunDestroyCallbacks();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyCallbacks();
}

// Erasing an entry frees it with everything it owns; only the surviving children are searched
// further.
void SceneObject::SweepDead() {
    const std::size_t before = components_.size() + children_.size();
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](const auto& c) { return !c->IsAlive(); }),
        components_.end());
    children_.erase(
        std::remove_if(children_.begin(), children_.end(), [](const auto& c) { return !c->IsAlive(); }),
        children_.end());
    if (components_.size() + children_.size() != before) ++structureRevision_;
    for (auto& child : children_) child->SweepDead();
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::SetParent(SceneObject* newParent) {
    if (newParent == parent_) return;
    // Walks up from the new parent. With A over B over C, moving A under C passes C and B and
    // meets A, so the move is refused before anything has changed.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("Cannot make '" + Name() + "' a child of its own descendant '" + newParent->Name() +
                       "'");
            return;
        }
    }
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // From here until the push_back below, `self` is the only owner of the object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    // Unparented, an object stays in its own scene: a survivor's child must not be lost on the next load.
    Scene* scene = newParent ? newParent->scene_ : scene_;
    Visit([scene](SceneObject& o) {
        o.scene_ = scene;
        return true;
    });
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene->roots_.push_back(std::move(self));
    }
    ++structureRevision_;
    // Comes last, because it can run OnEnable or OnDisable, and those should find the tree already
    // rearranged.
    PropagateActive(newParent ? newParent->ActiveInHierarchy() : true);
}

std::size_t SceneObject::ChildCount() const {
    return static_cast<std::size_t>(
        std::count_if(children_.begin(), children_.end(), [](const auto& c) { return c->IsAlive(); }));
}

SceneObject* SceneObject::Child(std::size_t index) const {
    for (const auto& c : children_) {
        if (!c->IsAlive()) continue;
        if (index == 0) return c.get();
        --index;
    }
    return nullptr;
}

// Dead siblings are not counted: after a live A and a dead B, C has index 1.
int SceneObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    int index = 0;
    for (const auto& s : siblings) {
        if (s.get() == this) return index;
        if (s->IsAlive()) ++index;
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    // Count live siblings only, so the index matches SiblingIndex().
    auto pos = siblings.begin();
    // With A, a dead X and B left in the list, index 1 stops right after A and gives A, self, X,
    // B. An index past the end appends, a negative one inserts at the front.
    for (int live = 0; pos != siblings.end() && live < index; ++pos) {
        if ((*pos)->IsAlive()) ++live;
    }
    siblings.insert(pos, std::move(self));
    ++structureRevision_;
}

void SceneObject::SetAsLastSibling() {
    // Larger than any real list, so the search runs to the end.
    SetSiblingIndex(1 << 30);
}
void SceneObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// The path is relative to this object and leaves out its own name. Empty parts are skipped, so
// "a//b" equals "a/b", and an empty path finds nothing. Each step takes the first live match
// without going back: if two children are named "a" and only the second has a "b", "a/b" is not
// found.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->IsAlive() && c->Name() == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

// Depth first: everything below one child is searched before the next sibling, so a deep match can
// win over a shallow one.
SceneObject* SceneObject::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->IsAlive()) continue;
        if (c->Name() == name) return c.get();
        if (SceneObject* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

// Starts with the name of the root, unlike the paths that Find takes.
std::string SceneObject::Path() const {
    std::string path = Name();
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->Name() + "/" + path;
    return path;
}

// Under an inactive parent only the object's own flag changes; it takes effect once the parent
// becomes active.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    PropagateActive(parent_ ? parent_->ActiveInHierarchy() : true);
}

void SceneObject::PropagateActive(bool parentActiveInHierarchy) {
    bool now = parentActiveInHierarchy && activeSelf_;
    if (now == activeInHierarchy_) {
        // Nothing changes below either.
        return;
    }
    // Set before the callbacks, so they see the new state and can change it again.
    activeInHierarchy_ = now;
    ++activationRevision_;
    Engine& engine = Engine::Current();
    if (now) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->IsAlive()) continue;
            // Awake runs once in a component's life, the first time its object is active.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Tested afresh, since Awake may have destroyed or disabled the component or
            // deactivated the object. enableCalled_ keeps OnEnable and OnDisable in pairs.
            if (c->IsAlive() && c->enabled_ && activeInHierarchy_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                c->OnEnable();
            }
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->IsAlive()) continue;
            engine.Tasks().StopAllOf(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Passes on the current member, not `now`, as a callback above may have switched this
        // object meanwhile.
        if (children_[i]->IsAlive()) children_[i]->PropagateActive(activeInHierarchy_);
    }
}

// Acts on the root: calling it on a child keeps the whole tree it belongs to.
void SceneObject::MarkSurviveLoads() {
    SceneObject& root = Root();
    Engine& engine = Engine::Current();
    Scene& surviving = engine.SurvivingScene();
    if (root.scene_ == &surviving) return;
    auto& from = root.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&root](const auto& p) { return p.get() == &root; });
    if (it == from.end()) return;
    std::unique_ptr<SceneObject> moved = std::move(*it);
    from.erase(it);
    root.Visit([&surviving](SceneObject& o) {
        o.scene_ = &surviving;
        return true;
    });
    surviving.roots_.push_back(std::move(moved));
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the name are set before Awake, which may already use them.
    raw->owner_ = this;
    raw->SetName(Name());
    components_.push_back(std::move(component));
    ++structureRevision_;
    // On an inactive object the component waits; PropagateActive wakes it later.
    if (ActiveInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->IsAlive() && raw->enabled_ && ActiveInHierarchy() && !raw->enableCalled_) {
            raw->enableCalled_ = true;
            raw->OnEnable();
        }
    }
    return raw;
}

void SceneObject::Visit(const std::function<bool(SceneObject&)>& fn) {
    if (!IsAlive()) return;
    // Returning false skips what lies below this object, but not its siblings.
    if (!fn(*this)) return;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(fn);
}

}  // namespace plat
