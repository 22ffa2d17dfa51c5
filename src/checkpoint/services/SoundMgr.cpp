/*
 * Plays music, one-shot effects and two loops through separate audio players, reading the volume
 * from DataMgr when a sound is started. The surviving instance listens for music changes from
 * Awake to OnDestroy, so a new music setting reaches a running piece through Change_Volime. For
 * the music and the loops, stopping also hides the player's object, and starting shows it again. A
 * player handle that reads empty turns the calls on it into no-ops.
 */
#include "checkpoint/services/SoundMgr.h"

#include "checkpoint/services/DataMgr.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {

// A stored 7 becomes 0.7. Nothing is clamped here.
float Tenths(int volume) {
    return static_cast<float>(volume) / 10.0f;
}

void Show(const plat::Handle<plat::AudioSource>& player, bool shown) {
    if (plat::AudioSource* live = player.Get()) live->GameObject().SetActive(shown);
}

}  // namespace

void SoundMgr::Awake() {
    // A copy that removes itself returns before subscribing, so its musicListener_ stays 0 and
    // OnDestroy removes nothing.
    if (!ClaimInstance(SecondCopy::RemovesItself)) return;
    musicListener_ = DataMgr::MusicChanged().Add([this] { Change_Volime(); });
}

void SoundMgr::OnDestroy() {
    // The handler captures `this`, so it must not outlast the object.
    if (musicListener_ != 0) DataMgr::MusicChanged().Remove(musicListener_);
}

void SoundMgr::Change_Volime() {
    if (DataMgr::Music() <= 0) {
        Stop_Bgm();
        return;
    }
    plat::AudioSource* bgm = audio_Bgm.Get();
    if (!bgm) return;
    Show(audio_Bgm, true);
    bgm->SetVolume(Tenths(DataMgr::Music()));
    // A piece already playing only changes volume and does not start over. One halted by Stop_Bgm
    // still has its clip and starts again here.
    if (bgm->Clip() && !bgm->IsPlaying()) bgm->Play();
}

void SoundMgr::Play_Bgm(MusicClips clip) {
    // With music at 0 the request is dropped before the clip is touched.
    if (DataMgr::Music() <= 0) return;
    plat::AudioSource* bgm = audio_Bgm.Get();
    if (!bgm) return;
    Show(audio_Bgm, true);
    bgm->SetVolume(Tenths(DataMgr::Music()));
    // Any other value keeps the piece already loaded and plays it again.
    if (clip == MusicClips::Background) {
        bgm->SetClip(clip_Background);
    } else if (clip == MusicClips::Menu) {
        bgm->SetClip(clip_Menu);
    }
    bgm->Play();
}

void SoundMgr::Stop_Bgm() {
    if (plat::AudioSource* bgm = audio_Bgm.Get()) bgm->Stop();
    Show(audio_Bgm, false);
}

void SoundMgr::Clear_Bgm() {
    // Dropping the clip is what sets this apart from Stop_Bgm: a later Change_Volime finds nothing
    // to play.
    if (plat::AudioSource* bgm = audio_Bgm.Get()) bgm->SetClip(nullptr);
    Stop_Bgm();
}

void SoundMgr::Play_OneShot(SoundClips clip) {
    if (DataMgr::Sound() <= 0) return;
    plat::AudioSource* shot = audio_Shot.Get();
    if (!shot) return;
    const Clip* effect = nullptr;
    switch (clip) {
        case SoundClips::Select:
            effect = &clip_Select;
            break;
        case SoundClips::Window:
            effect = &clip_Window;
            break;
        case SoundClips::Door:
            effect = &clip_Door;
            break;
        case SoundClips::Folder:
            effect = &clip_Folder;
            break;
        case SoundClips::Badge:
            effect = &clip_Badge;
            break;
        case SoundClips::Countdown:
            effect = &clip_Countdown;
            break;
    }
    // `effect` stays null for a value outside the enum, and `*effect` is null when no clip is set.
    // Returning here also keeps the array index below within 0 to 5.
    if (!effect || !*effect) return;
    // Copies of one effect started on one sample add up to one louder sound, up to clipping.
    std::int64_t& started = startedFrame_[static_cast<std::size_t>(clip)];
    // Two Door requests in frame 120 give one sound, and a request in frame 121 starts another.
    // Each effect has its own slot, so a Door and a Badge in the same frame both play.
    if (started == plat::Time::FrameCount()) return;
    started = plat::Time::FrameCount();
    shot->SetVolume(Tenths(DataMgr::Sound()));
    shot->PlayOneShot(*effect);
}

void SoundMgr::PlayLoop(const plat::Handle<plat::AudioSource>& player, bool play) {
    plat::AudioSource* source = player.Get();
    if (!source) return;
    if (!play) {
        source->Stop();
        Show(player, false);
        return;
    }
    source->SetLoop(true);
    // With effects at 0 the loops still start, silent: they sound as soon as the volume is raised.
    source->SetVolume(Tenths(DataMgr::Sound()));
    Show(player, true);
    // Asking for a loop that already runs refreshes its volume without sending it back to the
    // beginning.
    if (!source->IsPlaying()) source->Play();
}

void SoundMgr::Play_Siren(bool play) {
    PlayLoop(audio_Siren, play);
}

void SoundMgr::Play_Voice(bool play) {
    PlayLoop(audio_Voice, play);
}

void SoundMgr::RegisterType() {
    // The operation names are what an OperationCall in a layout refers to, so renaming one breaks
    // the layouts that use it.
    plat::Registry::Get()
        .Register<SoundMgr>("SoundMgr")
        .Field("clip_Menu", &SoundMgr::clip_Menu)
        .Field("clip_Background", &SoundMgr::clip_Background)
        .Field("clip_Select", &SoundMgr::clip_Select)
        .Field("clip_Window", &SoundMgr::clip_Window)
        .Field("clip_Door", &SoundMgr::clip_Door)
        .Field("clip_Folder", &SoundMgr::clip_Folder)
        .Field("clip_Badge", &SoundMgr::clip_Badge)
        .Field("clip_Countdown", &SoundMgr::clip_Countdown)
        .Field("audio_Bgm", &SoundMgr::audio_Bgm)
        .Field("audio_Shot", &SoundMgr::audio_Shot)
        .Field("audio_Siren", &SoundMgr::audio_Siren)
        .Field("audio_Voice", &SoundMgr::audio_Voice)
        .Operation("Change_Volime", &SoundMgr::Change_Volime)
        .Operation("Stop_Bgm", &SoundMgr::Stop_Bgm)
        .Operation("Clear_Bgm", &SoundMgr::Clear_Bgm);
}
