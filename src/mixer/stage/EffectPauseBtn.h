#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/data/Sprite.h"

namespace plat {
class Picture;
}

namespace Beatloom {

class RhythmSystem;

// The face of the game panel's pause button: it drains once per loop with the clock's countdown, and
// its child "Icon" shows whether the clock runs or is paused. The press itself is the panel's.
class EffectPauseBtn : public plat::Component {
  public:
    plat::Handle<plat::Picture> mPauseImg;
    plat::Handle<plat::Picture> mIconImg;
    plat::SpritePtr mNormalIcon;
    plat::SpritePtr mPauseIcon;
    plat::TaskHandle mIconCoroutine;
    RhythmSystem* mRhythmSystem = nullptr;

    void OnRhythmStart();
    void OnRhythmPause();
    void OnRhythmResume();
    void OnRhythmEnd();
    plat::Task IconSync();

    void Awake() override;
    void Start() override;

    static void RegisterType();

  private:
    void ShowIcon(const plat::SpritePtr& icon);
};

}  // namespace Beatloom
