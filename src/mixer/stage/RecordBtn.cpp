/*
 * Turns clicks into presses on the recording system and shows that system's state on the button.
 * The state is polled every frame rather than kept here, so icon, badge and time follow the system
 * even when a recording ends without a click. Failures arrive by event instead and become a notice
 * that counts itself down in Update. Destroying the button also stops the recording.
 */
#include "mixer/stage/RecordBtn.h"

#include <cmath>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/RecordSystem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Localization.h"

namespace Beatloom {

namespace {

// Accepts a path such as "Time/Text". The result is null both when the child is missing and when
// it has no label, so callers test it before use.
plat::Label* ChildLabel(plat::SceneObject& self, const char* name) {
    plat::SceneObject* child = self.Find(name);
    return child ? child->GetComponent<plat::Label>() : nullptr;
}

}  // namespace

std::string RecordBtn::TimeText(double seconds) {
    // Negative times count as zero and fractions are dropped: 65.9 becomes 65, then 1 and a rest
    // of 5, giving "1:05".
    const auto whole = static_cast<long>(std::floor(std::max(seconds, 0.0)));
    const long rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void RecordBtn::Awake() {
    mButton = GetComponent<plat::Button>();
    mIconImg = ChildPicture(GameObject(), "Icon", "RecordBtn");
    mTimeBadge = GameObject().Find("Time");
    mTimeLabel = ChildLabel(GameObject(), "Time/Text");
    mNoticeLabel = ChildLabel(GameObject(), "Notice");
}

void RecordBtn::Start() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mRecordSystem = proj.GetSystem<RecordSystem>();
    if (mButton)
        mClickHandler = mButton->OnClick().Add([this] {
            if (mRecordSystem) mRecordSystem->Press();
        });
    proj.RegisterEvent<RecordingStoppedEvent>([this](const RecordingStoppedEvent& e) {
            // An empty error means the recording ended normally and needs no notice. Otherwise the
            // text depends on whether any frames were written before the failure.
            if (e.error.empty()) return;
            ShowNotice(LocalizationManager::GetInstance().Format(
                e.framesWritten > 0 ? "mixer.record.stopped" : "mixer.record.nothing", e.error));
        })
        .UnRegisterWhenDestroyed(*this);
    // Empty text hides the notice, whatever state the layout left it in.
    ShowNotice({});
}

void RecordBtn::OnDestroy() {
    // The click handler captures this component, so it must not stay on the button after the
    // component is gone.
    if (mButton) mButton->OnClick().Remove(mClickHandler);
    // Leaving the game ends the recording where it is.
    if (mRecordSystem) mRecordSystem->StopNow();
}

void RecordBtn::ShowNotice(const std::string& text) {
    // Text restarts the full display time, so a second failure replaces the first and gets its own
    // four seconds. Empty text sets the timer to zero, which keeps Update from clearing the notice
    // again.
    mNoticeLeft = text.empty() ? 0 : kNoticeSeconds;
    if (!mNoticeLabel) return;
    mNoticeLabel->SetText(text);
    mNoticeLabel->GameObject().SetActive(!text.empty());
}

void RecordBtn::Update() {
    if (mNoticeLeft > 0) {
        mNoticeLeft -= plat::Time::RealDelta();
        if (mNoticeLeft <= 0) ShowNotice({});
    }
    const bool recording = mRecordSystem && mRecordSystem->IsRecording();
    const bool armed = mRecordSystem && mRecordSystem->IsArmed();
    // Armed, the icon runs through a 0.8 second cycle, lit for the first 0.4: at 1.0 s the
    // remainder is 0.2 and it is lit, at 1.3 s it is 0.5 and it is not. Recording overrides the
    // blink.
    const bool lit =
        recording || (armed && std::fmod(plat::Time::RealNow(), 2 * kBlinkSeconds) < kBlinkSeconds);
    if (mIconImg) mIconImg->SetSprite(lit ? mRecordingIcon : mIdleIcon);
    if (plat::SceneObject* badge = mTimeBadge.Get()) badge->SetActive(recording);
    if (mTimeLabel && recording) mTimeLabel->SetText(TimeText(mRecordSystem->Elapsed()));
}

void RecordBtn::RegisterType() {
    plat::Registry::Get()
        .Register<RecordBtn>("RecordBtn")
        .Field("mIconImg", &RecordBtn::mIconImg)
        .Field("mTimeLabel", &RecordBtn::mTimeLabel)
        .Field("mNoticeLabel", &RecordBtn::mNoticeLabel)
        .Field("mIdleIcon", &RecordBtn::mIdleIcon)
        .Field("mRecordingIcon", &RecordBtn::mRecordingIcon);
}

}  // namespace Beatloom
