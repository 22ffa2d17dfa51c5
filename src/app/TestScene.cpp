/*
 * Lets taps on a button drive a sound and report on a label. The registry exposes the sound, label
 * and toggle flag by name; Start subscribes Clicked to the Button on the same object, and
 * OnDestroy withdraws that subscription.
 */
#include "app/TestScene.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace doorbeat {

void SoundButton::RegisterType() {
    plat::Registry::Get()
        .Register<SoundButton>("SoundButton")
        .Field("source", &SoundButton::source_)
        .Field("counter", &SoundButton::counter_)
        .Field("toggles", &SoundButton::toggles_)
        .ReadOnly("taps", [](const SoundButton& b) { return b.taps_; })
        .ReadOnly("playing", [](const SoundButton& b) { return b.source_ && b.source_->IsPlaying(); });
}

void SoundButton::Start() {
    if (auto* button = GetComponent<plat::Button>()) {
        button_ = button;
        clickHandler_ = button->OnClick().Add([this] { Clicked(); });
    } else {
        plat::Log::Warning("SoundButton on '" + GameObject().Path() + "' has no Button to listen to");
    }
}

void SoundButton::OnDestroy() {
    // The handle is empty if Start found no Button, and then there is nothing to remove.
    if (plat::Button* button = button_.Get()) button->OnClick().Remove(clickHandler_);
}

void SoundButton::Clicked() {
    // Counted before the sound is looked up, so a tap without a source still counts.
    ++taps_;
    plat::AudioSource* source = source_.Get();
    if (!source) {
        plat::Log::Warning("SoundButton on '" + GameObject().Path() + "' has no sound to play");
        return;
    }
    std::string what;
    if (!toggles_) {
        source->Play();
        what = "音效 sound";
    } else if (source->IsPlaying()) {
        source->Pause();
        what = "循环暂停 loop paused";
    } else if (source->IsPaused()) {
        source->Resume();
        what = "循环继续 loop resumed";
    } else {
        source->Play();
        what = "循环开始 loop started";
    }
    if (plat::Label* counter = counter_.Get()) {
        counter->SetText(what + " · " + std::to_string(taps_));
    }
}

void RegisterTestSceneTypes() {
    SoundButton::RegisterType();
}

}  // namespace doorbeat
