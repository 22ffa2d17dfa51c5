#pragma once
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace plat {

// The instance rule of a scene component that the rest of its game reaches by its class: the
// class-wide `Instance` is set when the component is created and reads empty once it is destroyed.
// Components whose copies must stay unique (player data, sound, a door) remove a second copy instead
// of taking over.
template <class T>
class SingleInstance {
  public:
    static inline Handle<T> Instance;

  protected:
    enum class SecondCopy { TakesOver, RemovesItself };

    // Call from Awake. Returns false when this copy removed its own object.
    bool ClaimInstance(SecondCopy rule) {
        T* self = static_cast<T*>(this);
        if (rule == SecondCopy::RemovesItself && Instance && Instance.Get() != self) {
            SceneObject::Destroy(&self->GameObject());
            return false;
        }
        Instance = self;
        return true;
    }
};

}  // namespace plat
