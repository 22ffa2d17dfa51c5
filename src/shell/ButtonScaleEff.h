#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Animator;
}

// Makes a button pulse: its scale grows by 0.01 every `scaleCD` seconds of game time up to
// `scaleEndValue`, then shrinks back to `scaleStartValue`, and so on. Steps counted in game time would
// stall or race when the game's time scale is not 1, so then the animation controller
// "My/Animations/Controller/ButtonScale" (on real time) takes over for good.
class ButtonScaleEff : public plat::Component {
  public:
    static constexpr const char* kController = "My/Animations/Controller/ButtonScale";
    static constexpr float kDefaultStart = 1.0f;
    static constexpr float kDefaultEnd = 1.4f;
    static constexpr float kStep = 0.01f;

    void OnEnable() override;
    void FixedUpdate() override;
    static void RegisterType();

    float scaleStartValue = kDefaultStart;
    float scaleEndValue = kDefaultEnd;
    float scaleCD = 0.015f;
    plat::Handle<plat::Animator> animator;
    bool isAdd = true;

  private:
    plat::Task Scale();
    double mNextStep = 0;
};
