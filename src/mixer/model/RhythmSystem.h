#pragma once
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
    // The loop length: what the countdown is reset to.
    float CountdownGap() const { return mCountdownGap; }
    // 1 at the start of a period, falling to 0 at the zero. A loop length of 0 or less has nothing
    // to count down, so it reads full.
    float CountdownProgress() const { return mCountdownGap > 0 ? mCountdown / mCountdownGap : 1.0f; }
    bool IsPaused() const { return mIsPaused; }

    static void RegisterType();

  private:
    using RoleList = std::vector<plat::Handle<RhythmRole>>;

    void StopCountdown();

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
};

}  // namespace Beatloom
