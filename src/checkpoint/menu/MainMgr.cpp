/*
 * Runs the menu by routing button names and slider changes to the services that act on them. Start
 * puts the stored volumes into the sliders, then binds the sliders and the buttons under each
 * scene root. From then on ButtonClick handles the named buttons, and the two Changed methods
 * write the volumes back through DataMgr. Each handled panel also reports a state number to
 * Constant.
 */
#include "checkpoint/menu/MainMgr.h"

#include <cmath>

#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/Effects.h"
#include "checkpoint/services/RouterButtons.h"
#include "checkpoint/services/SceneFlow.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/ui/ClickBinding.h"
#include "shell/Constant.h"

namespace {

// A slider's value as a stored volume: cut toward zero to a whole number.
int WholeValue(const plat::Handle<plat::Slider>& slider) {
    // A value of 7.9 is stored as 7. A missing slider counts as 0.
    return slider ? static_cast<int>(std::trunc(slider->Value())) : 0;
}

void SetTrigger(const plat::Handle<plat::Animator>& animator, const char* trigger) {
    if (plat::Animator* live = animator.Get()) live->SetTrigger(trigger);
}

}  // namespace

void MainMgr::Start() {
    if (PhotosItem* album = photos.Get()) {
        // The album is refreshed while its object is still active, and only then hidden until
        // "Photos" opens it.
        album->Update_State();
        album->GameObject().SetActive(false);
    }
    if (plat::Slider* slider = soundSlider.Get()) {
        // The stored value goes in silently and before the listener is bound, so opening the menu
        // does not write the volume back.
        slider->SetValueWithoutNotify(static_cast<float>(DataMgr::Sound()));
        plat::BindWhileAlive(slider->OnValueChanged(), *this, [this](float) { Changed_Sound(); });
    }
    if (plat::Slider* slider = musicSlider.Get()) {
        slider->SetValueWithoutNotify(static_cast<float>(DataMgr::Music()));
        plat::BindWhileAlive(slider->OnValueChanged(), *this, [this](float) { Changed_Music(); });
    }
    for (const auto& root : GameObject().GetScene()->Roots()) {
        BindRouterButtons(*root, *this, [this](const std::string& name) { ButtonClick(name); });
    }
    PlayMusic(MusicClips::Menu);
    Constant::Instance().changeState(1);
}

// The click sounds for any name, including one that no branch handles. Names must match the
// strings here exactly.
void MainMgr::ButtonClick(const std::string& name) {
    PlaySound();
    if (name == "Setting") {
        Constant::Instance().changeState(4);
        SetTrigger(settingAnimator, "Show");
    } else if (name == "SettingClose") {
        Constant::Instance().changeState(1);
        SetTrigger(settingAnimator, "Hide");
    } else if (name == "Play") {
        SceneFlow::LoadThroughLoading(SceneFlow::kTutorial);
        Constant::Instance().getReward();
    } else if (name == "Photos") {
        Constant::Instance().changeState(12);
        if (PhotosItem* album = photos.Get()) album->GameObject().SetActive(true);
    } else if (name == "PhotosClose") {
        // The album's own close control.
        if (PhotosItem* album = photos.Get()) {
            // The detail view is closed before the album itself, so that it is not left open for
            // the next visit.
            album->Hide_Detail();
            album->GameObject().SetActive(false);
        }
    }
}

void MainMgr::PlaySound() {
    PlayEffect(SoundClips::Select);
}

// Reads the slider again instead of taking the callback's value, so the method also works as a
// registered operation without arguments.
void MainMgr::Changed_Sound() {
    DataMgr::SetSound(WholeValue(soundSlider));
}

void MainMgr::Changed_Music() {
    DataMgr::SetMusic(WholeValue(musicSlider));
}

void MainMgr::RegisterType() {
    plat::Registry::Get()
        .Register<MainMgr>("MainMgr")
        .Field("settingAnimator", &MainMgr::settingAnimator)
        .Field("soundSlider", &MainMgr::soundSlider)
        .Field("musicSlider", &MainMgr::musicSlider)
        .Field("photos", &MainMgr::photos)
        .Operation("PlaySound", &MainMgr::PlaySound)
        .Operation("Changed_Sound", &MainMgr::Changed_Sound)
        .Operation("Changed_Music", &MainMgr::Changed_Music);
}
