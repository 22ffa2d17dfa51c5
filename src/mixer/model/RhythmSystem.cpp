#include "mixer/model/RhythmSystem.h"

#include <algorithm>

#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/MonoSingleton.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace Beatloom {

namespace {

bool Holds(const std::vector<plat::Handle<RhythmRole>>& list, const RhythmRole* role) {
    return std::find(list.begin(), list.end(), role) != list.end();
}

bool RemoveFrom(std::vector<plat::Handle<RhythmRole>>& list, const RhythmRole* role) {
    auto found = std::find(list.begin(), list.end(), role);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

void RhythmSystem::OnInit() {
    Init();
    mGameModel = GetModel<GameModel>();
    RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { UpdateSystem(); });
    RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent&) { UpdateSystem(); });
}

void RhythmSystem::Init() {
    mRoleControllers.clear();
    mTempRoleControllers.clear();
    mIsPaused = false;
    mCountdown = mCountdownGap;
    StopCountdown();
}

void RhythmSystem::UpdateSystem() {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!theme) return;
    mCountdownGap = mGameModel->CurrentColor() == "Light" ? theme->LightRhythmGap : theme->DarkRhythmGap;
    mNeedReStartAudio = mCountdownGap > 0;
}

void RhythmSystem::StartRhythm() {
    SendEvent(StartRhythmEvent{});
    mCountdown = mCountdownGap;
    MonoSingleton::Instance().RunSync(CountdownSync(), kTaskKey);
}

plat::Task RhythmSystem::CountdownSync() {
    double target = plat::Time::Now() + mCountdown;
    while (true) {
        double now = plat::Time::Now();
        // Game time is a running sum of frame times; a boundary that falls on a frame can come out a
        // hair after it, so what is left within the engine's time tolerance counts as reached.
        const double left = target - now;
        mCountdown = left < plat::kTimeTolerance ? 0.0f : static_cast<float>(left);
        if (mCountdown <= 0) {
            InvokeRhythm();
            target = now + mCountdownGap;
        }
        co_await plat::WaitFrame{};
    }
}

void RhythmSystem::Register(RhythmRole& role) {
    if (!mRoleControllers.empty() || !mTempRoleControllers.empty()) {
        mTempRoleControllers.emplace_back(&role);
        return;
    }
    mRoleControllers.emplace_back(&role);
    StartRhythm();
    InvokeRhythm();
}

void RhythmSystem::InvokeRhythm() {
    if (!mTempRoleControllers.empty()) {
        mRoleControllers.insert(mRoleControllers.end(), mTempRoleControllers.begin(),
                                mTempRoleControllers.end());
        mTempRoleControllers.clear();
    }
    // A role may leave the lists while it starts; walk the roles as they were. A boundary reached
    // from inside the walk takes a fresh list.
    RoleList roles = std::move(mBoundaryRoles);
    roles.assign(mRoleControllers.begin(), mRoleControllers.end());
    for (const plat::Handle<RhythmRole>& handle : roles) {
        RhythmRole* role = handle.Get();
        if (!role) continue;
        if (role->mRoleState == RoleState::Waiting) {
            role->Play();
        } else if (mNeedReStartAudio) {
            role->ReStartAudio();
        }
    }
    roles.clear();
    mBoundaryRoles = std::move(roles);
}

bool RhythmSystem::TryUnRegister(RhythmRole& role, bool containExclude) {
    bool removed = RemoveFrom(mTempRoleControllers, &role) || RemoveFrom(mRoleControllers, &role) ||
                   (containExclude && RemoveFrom(excludeRoleControllers, &role));
    if (mRoleControllers.empty() && mTempRoleControllers.empty()) {
        StopCountdown();
        mCountdown = mCountdownGap;
    }
    return removed;
}

void RhythmSystem::CleanAllRole(bool containExclude) {
    RoleList gathered = std::move(mRoleControllers);
    gathered.insert(gathered.end(), mTempRoleControllers.begin(), mTempRoleControllers.end());
    mRoleControllers.clear();
    mTempRoleControllers.clear();
    if (containExclude) {
        gathered.insert(gathered.end(), excludeRoleControllers.begin(), excludeRoleControllers.end());
        excludeRoleControllers.clear();
    }
    std::erase_if(gathered, [this](const plat::Handle<RhythmRole>& r) {
        return Holds(excludeRoleControllers, r.Raw());
    });
    for (const plat::Handle<RhythmRole>& handle : gathered) {
        if (RhythmRole* role = handle.Get()) role->RemoveSkin();
    }
    StopCountdown();
    mCountdown = mCountdownGap;
}

void RhythmSystem::Pause() {
    if (mIsPaused) return;
    SendEvent(PauseRhythmEvent{});
    StopCountdown();
    mIsPaused = true;
    const RoleList roles = mRoleControllers;
    for (const plat::Handle<RhythmRole>& handle : roles) {
        RhythmRole* role = handle.Get();
        if (role && role->mRoleState == RoleState::Playing) role->Pause();
    }
}

void RhythmSystem::Resume() {
    if (!mIsPaused) return;
    SendEvent(ResumeRhythmEvent{});
    if (!mRoleControllers.empty() || !mTempRoleControllers.empty()) {
        MonoSingleton::Instance().RunSync(CountdownSync(), kTaskKey);
    }
    mIsPaused = false;
    const RoleList roles = mRoleControllers;
    for (const plat::Handle<RhythmRole>& handle : roles) {
        RhythmRole* role = handle.Get();
        if (role && role->mRoleState == RoleState::Paused) role->Resume();
    }
}

bool RhythmSystem::CheckRhythm(std::string_view name) const {
    auto holdsName = [name](const plat::Handle<RhythmRole>& handle) {
        const RhythmRole* role = handle.Get();
        return role && role->mRhythmName == name;
    };
    return std::any_of(mRoleControllers.begin(), mRoleControllers.end(), holdsName) ||
           std::any_of(mTempRoleControllers.begin(), mTempRoleControllers.end(), holdsName);
}

bool RhythmSystem::CheckRole(const RhythmRole& role) const {
    return Holds(mRoleControllers, &role) || Holds(mTempRoleControllers, &role);
}

void RhythmSystem::PrintController() const {
    std::string text;
    auto addList = [&text](const char* title, const RoleList& roles) {
        text += title;
        text += '\n';
        for (const plat::Handle<RhythmRole>& handle : roles) {
            if (const RhythmRole* role = handle.Get()) text += role->mRhythmName + '\n';
        }
    };
    addList("RoleControllers:", mRoleControllers);
    addList("TempRoleControllers:", mTempRoleControllers);
    addList("ExcludeRoleControllers:", excludeRoleControllers);
    plat::Log::Info(text);
}

void RhythmSystem::StopCountdown() {
    // Without a runner no countdown can be running; do not make one just to stop nothing.
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(kTaskKey);
}

void RhythmSystem::RegisterType() {
    plat::Registry::Get()
        .Register<RhythmSystem>("RhythmSystem")
        .Field("mRoleControllers", &RhythmSystem::mRoleControllers)
        .Field("mTempRoleControllers", &RhythmSystem::mTempRoleControllers)
        .Field("mCountdownGap", &RhythmSystem::mCountdownGap)
        .Field("mCountdown", &RhythmSystem::mCountdown)
        .Field("mIsPaused", &RhythmSystem::mIsPaused)
        .Field("excludeRoleControllers", &RhythmSystem::excludeRoleControllers)
        .ReadOnly("mGameModel",
                  [](const RhythmSystem& s) { return std::string(s.mGameModel ? "GameModel" : ""); })
        .Field("mNeedReStartAudio", &RhythmSystem::mNeedReStartAudio)
        .ReadOnly("CountdownProgress", [](const RhythmSystem& s) { return s.CountdownProgress(); });
}

}  // namespace Beatloom
