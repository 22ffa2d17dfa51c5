#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Picture;
}

namespace Beatloom {

class RhythmSystem;

// The ring a waiting stage role shows: it fills toward the clock's next boundary and vanishes there.
// Finds its child "Progress", a picture drawn as a filled shape.
class RoleProgressItem : public plat::Component {
  public:
    plat::Handle<plat::Picture> mProgressImg;
    RhythmSystem* mRhythmSystem = nullptr;

    void Show();
    void Hide();
    // How full the ring is for the clock's state: full when the loop length is 0 or less, as a
    // waiting role then starts on the very next frame.
    static float FillFor(float countdown, float loopLength);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    plat::Task ProgressSync();
    void SetFill(float amount);
};

}  // namespace Beatloom
