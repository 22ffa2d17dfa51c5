/*
 * Keeps one looping clip playing for whichever Ambience is enabled. Enabling one hands its clip
 * and volume to a single player, made on first use and kept across scene loads; disabling one
 * merely lowers a shared static count. The player's Update stops the sound once it sees that count
 * at zero.
 */
#include "shell/Ambience.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/LayoutCodecs.h"

void Ambience::OnEnable() {
    ++enabledCount_;
    if (!clip) {
        plat::Log::Warning("Ambience on '" + GameObject().Path() + "' has no clip; the screen stays quiet");
        return;
    }
    AmbiencePlayer::Get().Play(clip, volume);
}

void Ambience::OnDisable() {
    --enabledCount_;
}

void Ambience::RegisterType() {
    plat::Registry::Get()
        .Register<Ambience>("Ambience")
        .Field("clip", &Ambience::clip)
        .Field("volume", &Ambience::volume);
}

AmbiencePlayer& AmbiencePlayer::Get() {
    if (AmbiencePlayer* existing = instance_.Get()) return *existing;
    plat::SceneObject* object = plat::SceneObject::Create(kObjectName);
    object->MarkSurviveLoads();
    return *object->AddComponent<AmbiencePlayer>();
}

void AmbiencePlayer::Awake() {
    instance_ = this;
    mSource = GameObject().AddComponent<plat::AudioSource>();
}

void AmbiencePlayer::Play(const std::shared_ptr<const plat::AudioClip>& clip, float volume) {
    plat::AudioSource* source = mSource.Get();
    if (!source) return;
    source->SetVolume(volume);
    // Compares clip objects, not names. When two screens share a clip the loop runs on unbroken,
    // and just the volume set above changes.
    if (source->Clip() == clip && source->IsPlaying()) return;
    source->Stop();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
}

const plat::AudioClip* AmbiencePlayer::Playing() const {
    const plat::AudioSource* source = mSource.Get();
    return source && source->IsPlaying() ? source->Clip().get() : nullptr;
}

void AmbiencePlayer::Update() {
    plat::AudioSource* source = mSource.Get();
    // Polling the count here, instead of stopping in OnDisable, lets one Ambience go and another
    // come between two updates without a gap in the sound.
    if (source && Ambience::EnabledCount() == 0 && source->IsPlaying()) source->Stop();
}

void AmbiencePlayer::RegisterType() {
    plat::Registry::Get()
        .Register<AmbiencePlayer>("AmbiencePlayer")
        .ReadOnly("playing", [](const AmbiencePlayer& p) {
            const plat::AudioClip* clip = p.Playing();
            return clip ? clip->name : std::string();
        });
}
