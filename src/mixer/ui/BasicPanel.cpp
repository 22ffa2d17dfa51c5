/*
 * Fades a panel through its group opacity with one named task. ShowPanel and HidePanel set the
 * starting opacity, stop a fade in progress and start Fade toward the other end. Fade steps once
 * per frame, then runs the callback and, for a hide, destroys the object.
 */
#include "mixer/ui/BasicPanel.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace Beatloom::UI {
namespace {
// Frame times do not sum exactly (six frames of 1/60 s may fall a hair short of 0.1 s); an opacity
// this close to its end counts as arrived.
constexpr float kArrivedTolerance = 1e-4f;
}  // namespace

void BasicPanel::Awake() {
    plat::GroupOpacity* group = GetComponent<plat::GroupOpacity>();
    if (!group) group = GameObject().AddComponent<plat::GroupOpacity>();
    m_canvasGroup = group;
    Init();
}

float BasicPanel::Alpha() const {
    const plat::GroupOpacity* group = m_canvasGroup.Get();
    return group ? group->Alpha() : 1.0f;
}

void BasicPanel::SetAlpha(float alpha) {
    if (plat::GroupOpacity* group = m_canvasGroup.Get()) group->SetAlpha(alpha);
}

void BasicPanel::ShowPanel(PanelCallback callback) {
    GameObject().SetActive(true);
    SetAlpha(0);
    // Two fades at once would pull the opacity in opposite directions.
    StopTask(kFadeTask);
    StartTask(Fade(1, std::move(callback), false), kFadeTask);
}

void BasicPanel::HidePanel(PanelCallback callback) {
    SetAlpha(1);
    StopTask(kFadeTask);
    StartTask(Fade(0, std::move(callback), true), kFadeTask);
}

plat::Task BasicPanel::Fade(float target, PanelCallback callback, bool destroyAtEnd) {
    const float direction = target > Alpha() ? 1.0f : -1.0f;
    while (true) {
        co_await plat::WaitFrame{};
        // At speed 10 and 1/60 s a step is about 0.167, so a full fade takes six frames.
        float alpha = Alpha() + direction * mAlphaSpeed * plat::Time::RealDelta();
        const bool arrived =
            direction > 0 ? alpha >= target - kArrivedTolerance : alpha <= target + kArrivedTolerance;
        SetAlpha(arrived ? target : std::clamp(alpha, 0.0f, 1.0f));
        if (arrived) break;
    }
    // Runs before the destruction, so the callback still finds the panel's object in place.
    if (callback) callback();
    if (destroyAtEnd) plat::SceneObject::Destroy(&GameObject());
}

}  // namespace Beatloom::UI
