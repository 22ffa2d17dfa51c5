#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "mixer/model/RhythmRole.h"
#include "platform/arch/Architecture.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace Beatloom {

class GameModel;

// The loop clock that keeps every sounding stage role in step. The first role starts it and plays
// at once; later roles wait for the next zero of the countdown, when all waiting roles start together
// and, with a positive loop length, the playing ones restart their loops.
//
// The clock reads the audio clock, the main mixer's count of output samples: a zero is a sample, and
// the roles that start or restart there are scheduled on that very sample, on the last frame that can
// still schedule it. A loop that wraps on the zero by itself is left to play on.
class RhythmSystem : public plat::ISystem {
  public:
    static constexpr const char* kTaskKey = "RhythmSystem";

    void OnInit() override;
    void Init();
    // Takes the loop length of the current theme and colour; a running period keeps its target.
    void UpdateSystem();
    void StartRhythm();
    plat::Task CountdownSync();

    void Register(RhythmRole& role);
    void InvokeRhythm();
    bool TryUnRegister(RhythmRole& role, bool containExclude);
    void CleanAllRole(bool containExclude);
    void Pause();
    void Resume();
    bool CheckRhythm(std::string_view name) const;
    bool CheckRole(const RhythmRole& role) const;
    void PrintController() const;

    float Countdown() const { return mCountdown; }
    // The output sample of the zero being handled (or of the clock's start): where the roles that the
    // zero starts or restarts begin.
    std::int64_t ZeroSample() const { return mZeroSample; }
    // The output sample of the coming zero while the clock runs.
    std::int64_t NextZeroSample() const { return mNextZeroSample; }
    // The loop length: what the countdown is reset to.
    float CountdownGap() const { return mCountdownGap; }
    // 1 at the start of a period, falling to 0 at the zero. A loop length of 0 or less has nothing
    // to count down, so it reads full.
    float CountdownProgress() const { return mCountdownGap > 0 ? mCountdown / mCountdownGap : 1.0f; }
    bool IsPaused() const { return mIsPaused; }
    // Whether the countdown runs: roles are on stage and the clock is not paused.
    bool IsRunning() const;

    static void RegisterType();

  private:
    using RoleList = std::vector<plat::Handle<RhythmRole>>;

    void StopCountdown();
    // The countdown back at a whole loop.
    void ResetCountdown();
    std::int64_t GapSamples() const;
    // A stage with no roles is never paused: the next role would sing under a paused button.
    void EndPauseOfEmptyStage();

    RoleList mRoleControllers;
    RoleList mTempRoleControllers;
    float mCountdownGap = 6.0f;
    float mCountdown = 6.0f;
    bool mIsPaused = false;
    // Roles a stage clear without containExclude spares; nothing adds to it yet.
    RoleList excludeRoleControllers;
    GameModel* mGameModel = nullptr;
    bool mNeedReStartAudio = false;
    // The roles a boundary walks, kept between boundaries so the walk allocates nothing.
    RoleList mBoundaryRoles;
    // mCountdown in output samples, exact.
    std::int64_t mSamplesLeft = 0;
    std::int64_t mZeroSample = 0;
    std::int64_t mNextZeroSample = 0;
};

}  // namespace Beatloom
