#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace plat {

// Shared by an object and every handle to it; cleared the moment the object is destroyed.
struct Liveness {
    bool alive = true;
};

// Base of scene objects and components: a unique, increasing instance id, a name, and liveness.
class Object {
  public:
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t InstanceId() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Liveness>& LifeToken() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    std::int64_t id_;
    std::string name_;
    std::shared_ptr<Liveness> life_;
};

// A weak reference that reads empty once its target is destroyed. Two handles are equal when they
// were made from the same object, even after it died, so a dying object can still be found in lists.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.Raw()), life_(other.Life()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // The pointer it was made from, alive or not; only for identity, never dereference a dead one.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<Liveness>& Life() const { return life_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const Handle& a, const T* b) { return a.ptr_ == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

}  // namespace plat
