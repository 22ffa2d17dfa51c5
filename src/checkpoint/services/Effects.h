#pragma once
#include "checkpoint/services/SoundMgr.h"

// The sound calls the game's parts make; a scene without a sound manager stays silent.
inline void PlayEffect(SoundClips clip) {
    if (SoundMgr* sound = SoundMgr::Instance.Get()) sound->Play_OneShot(clip);
}
inline void PlaySiren(bool play) {
    if (SoundMgr* sound = SoundMgr::Instance.Get()) sound->Play_Siren(play);
}
inline void PlayVoice(bool play) {
    if (SoundMgr* sound = SoundMgr::Instance.Get()) sound->Play_Voice(play);
}
inline void PlayMusic(MusicClips clip) {
    if (SoundMgr* sound = SoundMgr::Instance.Get()) sound->Play_Bgm(clip);
}
