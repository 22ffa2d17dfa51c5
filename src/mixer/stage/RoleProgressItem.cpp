/*
 * Drives a ring's fill as a per-frame task in the shared keyed runner. Show activates the object
 * and starts ProgressSync, which reads the countdown from RhythmSystem each frame, turns it into a
 * fill and calls Hide once the countdown has gone up. The object's task key ties Show, Hide, Start
 * and OnDestroy to the same task.
 */
#include "mixer/stage/RoleProgressItem.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/MonoSingleton.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

float RoleProgressItem::FillFor(float countdown, float loopLength) {
    // The negated test also catches NaN. A countdown of 0.5 in a loop of 2 gives 1 - 0.25 = 0.75.
    if (!(loopLength > 0)) return 1;
    return 1 - countdown / loopLength;
}

void RoleProgressItem::Awake() {
    mProgressImg = ChildPicture(GameObject(), "Progress", "RoleProgressItem");
    mRhythmSystem = BeatloomProj::Interface().GetSystem<RhythmSystem>();
}

void RoleProgressItem::Start() {
    // A role that took a sound before this first frame has shown the ring already; keep it.
    MonoSingleton* runner = MonoSingleton::Existing();
    if (!runner || !runner->IsRunning(TaskKeyOf(GameObject()))) Hide();
}

void RoleProgressItem::OnDestroy() {
    // Existing may return null, so teardown does not depend on a runner still being there.
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(TaskKeyOf(GameObject()));
}

void RoleProgressItem::SetFill(float amount) {
    if (mProgressImg) mProgressImg->SetFillAmount(amount);
}

void RoleProgressItem::Show() {
    GameObject().SetActive(true);
    const std::string key = TaskKeyOf(GameObject());
    MonoSingleton& runner = MonoSingleton::Instance();
    // Ends a run still going under this key, so a repeated Show begins again with a fresh start
    // countdown.
    runner.TryStopSync(key);
    runner.RunSync(ProgressSync(), key);
}

void RoleProgressItem::Hide() {
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(TaskKeyOf(GameObject()));
    SetFill(0);
    GameObject().SetActive(false);
}

plat::Task RoleProgressItem::ProgressSync() {
    // The runner outlives this ring; the handle tells when the ring is gone.
    plat::Handle<RoleProgressItem> self(this);
    if (!mRhythmSystem) co_return;
    // From a start of 1.5 the countdown may fall to 0.1 and then wrap to 1.9; 1.9 > 1.5 ends the
    // run.
    const float startCountdown = mRhythmSystem->Countdown();
    while (RoleProgressItem* ring = self.Get()) {
        const float countdown = ring->mRhythmSystem->Countdown();
        ring->SetFill(FillFor(countdown, ring->mRhythmSystem->CountdownGap()));
        // The countdown went up: it wrapped to a new loop, the role has started.
        if (countdown > startCountdown) {
            ring->Hide();
            co_return;
        }
        co_await plat::WaitFrame{};
    }
}

void RoleProgressItem::RegisterType() {
    plat::Registry::Get()
        .Register<RoleProgressItem>("RoleProgressItem")
        .Field("mProgressImg", &RoleProgressItem::mProgressImg)
        .ReadOnly(
            "fillAmount",
            [](const RoleProgressItem& r) { return r.mProgressImg ? r.mProgressImg->FillAmount() : 0.0f; })
        .Operation("Show", &RoleProgressItem::Show)
        .Operation("Hide", &RoleProgressItem::Hide);
}

}  // namespace Beatloom
