#pragma once
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

// The instance rule the checkpoint game's managers share: the class-wide `Instance` is set when a
// manager is created and reads empty once it is destroyed. Managers whose copies must stay unique
// (player data, sound, the door) remove a second copy instead of taking over.
template <class T>
class SingleInstance {
  public:
    static inline plat::Handle<T> Instance;

  protected:
    enum class SecondCopy { TakesOver, RemovesItself };

    // Call from Awake. Returns false when this copy removed its own object.
    bool ClaimInstance(SecondCopy rule) {
        T* self = static_cast<T*>(this);
        if (rule == SecondCopy::RemovesItself && Instance && Instance.Get() != self) {
            plat::SceneObject::Destroy(&self->GameObject());
            return false;
        }
        Instance = self;
        return true;
    }
};
