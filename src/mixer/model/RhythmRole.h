#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Beatloom {

enum class RoleState { Idle = 0, Waiting = 1, Playing = 2, Paused = 3 };

// What the rhythm clock needs of a stage role. The stage's role component derives from it.
class RhythmRole : public plat::Component {
  public:
    // A role sets Waiting before it registers with the clock.
    RoleState mRoleState = RoleState::Idle;
    // The role (sound) it holds; empty when idle.
    std::string mRhythmName;

    // Becomes Playing: the progress ring hides, the skin animation and the sound loop start.
    virtual void Play() = 0;
    // The sound goes back to its start and plays.
    virtual void ReStartAudio() = 0;
    // Becomes Paused: the skin animation and the sound pause.
    virtual void Pause() = 0;
    // Becomes Playing again: the animation and the sound continue at full volume.
    virtual void Resume() = 0;
    // Gives the sound back; on the way it unregisters from the clock.
    virtual void RemoveSkin() = 0;
};

}  // namespace Beatloom
