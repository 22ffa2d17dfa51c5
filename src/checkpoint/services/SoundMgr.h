#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

enum class SoundClips { Select = 0, Window = 1, Door = 2, Folder = 3, Badge = 4, Countdown = 5 };
enum class MusicClips { Menu = 0, Background = 1 };

// The checkpoint game's sound: one music player, one player of overlapping effects, and the looping
// siren and talking sound. The music, siren and voice players each sit on their own object, shown
// while that player is in use. Volumes come from the player data (tenths). A second copy removes
// itself.
class SoundMgr : public plat::Component, public plat::SingleInstance<SoundMgr> {
  public:
    using Clip = std::shared_ptr<const plat::AudioClip>;

    void Change_Volime();
    void Play_Bgm(MusicClips clip);
    void Stop_Bgm();
    void Clear_Bgm();
    void Play_OneShot(SoundClips clip);
    void Play_Siren(bool play);
    void Play_Voice(bool play);

    void Awake() override;
    void OnDestroy() override;
    static void RegisterType();

    Clip clip_Menu;
    Clip clip_Background;
    Clip clip_Select;
    Clip clip_Window;
    Clip clip_Door;
    Clip clip_Folder;
    Clip clip_Badge;
    Clip clip_Countdown;
    plat::Handle<plat::AudioSource> audio_Bgm;
    plat::Handle<plat::AudioSource> audio_Shot;
    plat::Handle<plat::AudioSource> audio_Siren;
    plat::Handle<plat::AudioSource> audio_Voice;

  private:
    static void PlayLoop(const plat::Handle<plat::AudioSource>& player, bool play);

    // The frame each effect last started in, by its value.
    std::array<std::int64_t, 6> startedFrame_{-1, -1, -1, -1, -1, -1};
    // Its handler on DataMgr::MusicChanged (0: none).
    int musicListener_ = 0;
};
