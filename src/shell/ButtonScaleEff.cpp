/*
 * Pulses a button's scale from two cooperating places: the Scale task adds or subtracts a small
 * step after each wait, and FixedUpdate flips the shared isAdd flag at the limits. Once the time
 * scale is not 1, the task enables the animator prepared in OnEnable and ends.
 */
#include "shell/ButtonScaleEff.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Rect.h"

void ButtonScaleEff::OnEnable() {
    plat::Animator* own = GetComponent<plat::Animator>();
    if (!own) own = GameObject().AddComponent<plat::Animator>();
    animator = own;
    own->SetUpdateMode(true);
    if (!own->SetController(kController))
        plat::Log::Error(std::string("Resources 未找到指定 AnimatorController ") + kController);
    // Kept off while the task runs, so that the controller and the task do not both drive the
    // scale.
    own->SetEnabled(false);
    // Written as a negation so that equal limits and NaN are refused too, not just reversed ones.
    if (!(scaleStartValue < scaleEndValue)) {
        plat::Log::Error("缩放参数错误，请重新设置");
        scaleStartValue = kDefaultStart;
        scaleEndValue = kDefaultEnd;
    }
    StartTask(Scale(), "Scale");
}

plat::Task ButtonScaleEff::Scale() {
    for (;;) {
        // A step is due after scaleCD of game time, or at once when the time scale leaves 1 (a time scale
        // of 0 would otherwise hold the wait, and the hand-over, for ever).
        mNextStep = plat::Time::Now() + scaleCD;
        co_await plat::WaitUntil{[this] {
            return plat::Time::Now() + plat::kTimeTolerance >= mNextStep || plat::Time::Scale() != 1.0f;
        }};
        if (plat::Time::Scale() != 1.0f) {
            if (plat::Animator* own = animator.Get()) own->SetEnabled(true);
            // The task is over now, and nothing here steps the scale again until the next
            // OnEnable.
            co_return;
        }
        if (plat::Rect* rect = plat::Rect::Of(GameObject())) {
            const float step = isAdd ? kStep : -kStep;
            const plat::Vec3 scale = rect->LocalScale();
            rect->SetLocalScale({scale.x + step, scale.y + step, scale.z + step});
        }
    }
}

void ButtonScaleEff::FixedUpdate() {
    const plat::Rect* rect = plat::Rect::Of(GameObject());
    if (!rect) return;
    const float x = rect->LocalScale().x;
    // Tests x alone, since all axes move by the same step. With the defaults, 1.0 to 1.4 takes 40
    // steps of 0.015 s, about 0.6 s at least; steps taken before this check runs can carry the
    // scale slightly past the limit.
    if (isAdd && x >= scaleEndValue) {
        isAdd = false;
    } else if (!isAdd && x <= scaleStartValue) {
        isAdd = true;
    }
}

void ButtonScaleEff::RegisterType() {
    plat::Registry::Get()
        .Register<ButtonScaleEff>("ButtonScaleEff")
        .Field("scaleStartValue", &ButtonScaleEff::scaleStartValue)
        .Field("scaleEndValue", &ButtonScaleEff::scaleEndValue)
        .Field("scaleCD", &ButtonScaleEff::scaleCD)
        .Field("animator", &ButtonScaleEff::animator)
        .Field("isAdd", &ButtonScaleEff::isAdd);
}
