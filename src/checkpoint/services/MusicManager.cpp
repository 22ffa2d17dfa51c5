/*
 * Keeps the sound switch in the preferences and applies it from there. A button press only stores
 * the new state; Update then sets the volume and swaps the two buttons.
 */
#include "checkpoint/services/MusicManager.h"

#include "checkpoint/services/Effects.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewSetters.h"

void MusicManager::Awake() {
    // Stores "on" at first use, because Update reads a missing key as 0 and would mute everything.
    if (!plat::Prefs::Get().HasKey(kKey)) plat::Prefs::Get().SetInt(kKey, 1);
}

void MusicManager::Start() {
    auto bind = [this](const plat::Handle<plat::SceneObject>& object, int num) {
        plat::SceneObject* live = object.Get();
        plat::Button* button = live ? live->GetComponent<plat::Button>() : nullptr;
        if (!button) return;
        button->OnClick().Add([this, num] {
            PlayEffect(SoundClips::Select);
            setMusic(num);
        });
    };
    // Each button stores the opposite of the state it shows: music_on is visible at 1 and writes
    // 0.
    bind(music_on, 0);
    bind(music_off, 1);
}

void MusicManager::setMusic(int num) {
    plat::Prefs::Get().SetInt(kKey, num);
}

void MusicManager::Update() {
    const int state = plat::Prefs::Get().GetInt(kKey, 0);
    if (state != 0 && state != 1) return;
    plat::Mixer::Main().SetMasterVolume(state == 1 ? 1.0f : 0.0f);
    ShowIf(music_on, state == 1);
    ShowIf(music_off, state == 0);
}

void MusicManager::RegisterType() {
    plat::Registry::Get()
        .Register<MusicManager>("MusicManager")
        .Field("music_on", &MusicManager::music_on)
        .Field("music_off", &MusicManager::music_off);
}
