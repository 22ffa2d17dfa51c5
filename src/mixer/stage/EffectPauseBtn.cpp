/*
 * Drives the face of the pause button from the rhythm clock's events. A start shows the normal
 * icon and launches a task that copies the clock's countdown progress into the picture's fill each
 * frame; an end stops that task. Pause and resume swap only the icon, so the task keeps following
 * the clock through a pause. The event handlers capture this component and are tied to its
 * lifetime.
 */
#include "mixer/stage/EffectPauseBtn.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

void EffectPauseBtn::Awake() {
    mPauseImg = GetComponent<plat::Picture>();
    mIconImg = ChildPicture(GameObject(), "Icon", "EffectPauseBtn");
}

void EffectPauseBtn::Start() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mRhythmSystem = proj.GetSystem<RhythmSystem>();
    proj.RegisterEvent<StartRhythmEvent>([this](const StartRhythmEvent&) { OnRhythmStart(); })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<ResumeRhythmEvent>([this](const ResumeRhythmEvent&) { OnRhythmResume(); })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<PauseRhythmEvent>([this](const PauseRhythmEvent&) { OnRhythmPause(); })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<EndRhythmEvent>([this](const EndRhythmEvent&) { OnRhythmEnd(); })
        .UnRegisterWhenDestroyed(*this);
}

void EffectPauseBtn::ShowIcon(const plat::SpritePtr& icon) {
    if (mIconImg) mIconImg->SetSprite(icon);
}

void EffectPauseBtn::OnRhythmStart() {
    plat::Log::Info("Rhythm Start");
    ShowIcon(mNormalIcon);
    // A start may come while an earlier sync task still runs. Stopping it first keeps one task
    // writing the fill.
    StopTask(mIconCoroutine);
    mIconCoroutine = StartTask(IconSync(), "IconSync");
}

void EffectPauseBtn::OnRhythmPause() {
    ShowIcon(mPauseIcon);
}

void EffectPauseBtn::OnRhythmResume() {
    ShowIcon(mNormalIcon);
}

void EffectPauseBtn::OnRhythmEnd() {
    StopTask(mIconCoroutine);
    mIconCoroutine = {};
}

// Has no exit of its own: it runs until OnRhythmStart or OnRhythmEnd stops it by its handle.
plat::Task EffectPauseBtn::IconSync() {
    while (true) {
        if (mPauseImg && mRhythmSystem) {
            mPauseImg->SetFillAmount(mRhythmSystem->CountdownProgress());
        }
        // Gives the frame back; without this wait the loop would never return control.
        co_await plat::WaitFrame{};
    }
}

void EffectPauseBtn::RegisterType() {
    plat::Registry::Get()
        .Register<EffectPauseBtn>("EffectPauseBtn")
        .Field("mPauseImg", &EffectPauseBtn::mPauseImg)
        .Field("mIconImg", &EffectPauseBtn::mIconImg)
        .Field("mNormalIcon", &EffectPauseBtn::mNormalIcon)
        .Field("mPauseIcon", &EffectPauseBtn::mPauseIcon)
        .ReadOnly("mIconCoroutine",
                  [](const EffectPauseBtn& b) {
                      // The handle itself is not exposed, only whether its task is still running.
                      return plat::Engine::Current().Tasks().IsRunning(b.mIconCoroutine);
                  })
        .ReadOnly("fillAmount",
                  [](const EffectPauseBtn& b) { return b.mPauseImg ? b.mPauseImg->FillAmount() : 0.0f; });
}

}  // namespace Beatloom
