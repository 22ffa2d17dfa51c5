/*
 * Keeps stage roles in step by counting the main mixer's output samples and acting on the shared
 * zeros of one looping countdown task. Register puts the first role straight on the clock and
 * starts it, while later ones wait in mTempRoleControllers until InvokeRhythm merges them at the
 * next zero. CountdownSync is that task: on each frame it either handles a zero or refreshes what
 * is left. Pause stores the remainder in mSamplesLeft and stops the task; Resume starts a new one
 * that picks the remainder up. When a removal leaves both lists empty, the countdown stops and
 * refills, and a pause ends.
 */
#include "mixer/model/RhythmSystem.h"

#include <algorithm>
#include <cmath>

#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/MonoSingleton.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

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
    // The model chose its theme and colour before the clock listened: take that variant's loop now,
    // or a player who never picks a theme hears the loops cut at a length that is not theirs.
    UpdateSystem();
    // The reset inside Init used the gap held before the theme was read, so the countdown is
    // filled again from the new one.
    ResetCountdown();
}

void RhythmSystem::Init() {
    mRoleControllers.clear();
    mTempRoleControllers.clear();
    mIsPaused = false;
    ResetCountdown();
    StopCountdown();
}

void RhythmSystem::UpdateSystem() {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!theme) return;
    // Any colour other than exactly "Light" takes the dark loop length. mNextZeroSample is left
    // alone, so a running period ends where it was due and the new length counts from that zero
    // on.
    mCountdownGap = mGameModel->CurrentColor() == "Light" ? theme->LightRhythmGap : theme->DarkRhythmGap;
    mNeedReStartAudio = mCountdownGap > 0;
}

void RhythmSystem::StartRhythm() {
    SendEvent(StartRhythmEvent{});
    ResetCountdown();
    // Set before Register calls InvokeRhythm, so the first role has a start sample without waiting
    // for a zero.
    mZeroSample = plat::Mixer::Main().NextSample();
    MonoSingleton::Instance().RunSync(CountdownSync(), kTaskKey);
}

std::int64_t RhythmSystem::GapSamples() const {
    // The product is taken in double because a float holds whole numbers exactly only up to
    // 16777216, less than six minutes at 48000 Hz.
    return std::llround(double(mCountdownGap) * plat::Mixer::Main().OutputRate());
}

void RhythmSystem::ResetCountdown() {
    mCountdown = mCountdownGap;
    mSamplesLeft = std::max<std::int64_t>(0, GapSamples());
}

plat::Task RhythmSystem::CountdownSync() {
    const plat::Mixer& mixer = plat::Mixer::Main();
    // The first step finishes the period a pause interrupted (or a whole one from a start).
    mNextZeroSample = mixer.NextSample() + mSamplesLeft;
    while (true) {
        const std::int64_t now = mixer.NextSample();
        // A zero before the first sample the next frame can reach is handled now, on its own sample.
        if (mNextZeroSample < mixer.NextFrameSample()) {
            mZeroSample = mNextZeroSample;
            mSamplesLeft = 0;
            mCountdown = 0;
            InvokeRhythm();
            const std::int64_t gap = GapSamples();
            if (gap <= 0) {
                mNextZeroSample = mixer.NextFrameSample();  // a zero on every frame
            } else {
                // Counting from the old zero, not from now, keeps late frames from adding up to
                // drift. With a gap of 100, a next zero of 250 and now at 480, the skip adds (230
                // + 99) / 100 = 3 gaps and lands on 550, still in phase.
                mNextZeroSample += gap;
                // After a stall longer than a loop, zeros that have passed are skipped, keeping the phase.
                if (mNextZeroSample < now) mNextZeroSample += (now - mNextZeroSample + gap - 1) / gap * gap;
            }
        } else {
            mSamplesLeft = mNextZeroSample - now;
            mCountdown = static_cast<float>(double(mSamplesLeft) / mixer.OutputRate());
        }
        co_await plat::WaitFrame{};
    }
}

void RhythmSystem::Register(RhythmRole& role) {
    // Roles waiting in the second list count too: the clock is already running or paused for them,
    // so a newcomer joins their next zero instead of restarting it.
    if (!mRoleControllers.empty() || !mTempRoleControllers.empty()) {
        mTempRoleControllers.emplace_back(&role);
        return;
    }
    // Must come before the role is added, since it ends a pause only while both lists are empty.
    // Resume then starts no countdown, which leaves that to StartRhythm.
    EndPauseOfEmptyStage();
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
    // The search stops at the first list that holds the role. Without containExclude, a role found
    // only among the excluded ones stays there and the result is false.
    bool removed = RemoveFrom(mTempRoleControllers, &role) || RemoveFrom(mRoleControllers, &role) ||
                   (containExclude && RemoveFrom(excludeRoleControllers, &role));
    // If the last playing role leaves while another still waits, the clock runs on and the waiting
    // one starts at the coming zero.
    if (mRoleControllers.empty() && mTempRoleControllers.empty()) {
        StopCountdown();
        ResetCountdown();
        EndPauseOfEmptyStage();
    }
    return removed;
}

void RhythmSystem::CleanAllRole(bool containExclude) {
    // Both lists are emptied before any RemoveSkin call, because that call unregisters the role
    // and would otherwise change a list during the walk.
    RoleList gathered = std::move(mRoleControllers);
    gathered.insert(gathered.end(), mTempRoleControllers.begin(), mTempRoleControllers.end());
    mRoleControllers.clear();
    mTempRoleControllers.clear();
    if (containExclude) {
        gathered.insert(gathered.end(), excludeRoleControllers.begin(), excludeRoleControllers.end());
        excludeRoleControllers.clear();
    }
    // Excluded roles leave the clock's lists but keep their skin. With containExclude the exclude
    // list was just emptied, so nothing is filtered out.
    std::erase_if(gathered, [this](const plat::Handle<RhythmRole>& r) {
        return Holds(excludeRoleControllers, r.Raw());
    });
    for (const plat::Handle<RhythmRole>& handle : gathered) {
        if (RhythmRole* role = handle.Get()) role->RemoveSkin();
    }
    // Needed even after the walk: with no role to remove, nothing has unregistered and stopped the
    // clock.
    StopCountdown();
    ResetCountdown();
    EndPauseOfEmptyStage();
}

void RhythmSystem::EndPauseOfEmptyStage() {
    if (mIsPaused && mRoleControllers.empty() && mTempRoleControllers.empty()) Resume();
}

void RhythmSystem::Pause() {
    if (mIsPaused) return;
    SendEvent(PauseRhythmEvent{});
    // The countdown holds what is left from the sample where the roles pause.
    if (MonoSingleton* runner = MonoSingleton::Existing(); runner && runner->IsRunning(kTaskKey)) {
        // Measured before StopCountdown, while the task still counts as running. With the next
        // zero at 300000 and the mixer at 100000, 200000 samples are left; a resume at 900000 puts
        // the zero at 1100000.
        mSamplesLeft = std::max<std::int64_t>(0, mNextZeroSample - plat::Mixer::Main().NextSample());
        mCountdown = static_cast<float>(double(mSamplesLeft) / plat::Mixer::Main().OutputRate());
    }
    StopCountdown();
    mIsPaused = true;
    const RoleList roles = mRoleControllers;
    for (const plat::Handle<RhythmRole>& handle : roles) {
        RhythmRole* role = handle.Get();
        // Waiting roles have no sound to pause; they keep their state and start at the first zero
        // after the resume.
        if (role && role->mRoleState == RoleState::Playing) role->Pause();
    }
}

void RhythmSystem::Resume() {
    if (!mIsPaused) return;
    SendEvent(ResumeRhythmEvent{});
    // An empty stage only loses its paused flag here; the countdown waits for the next Register.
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

// Waiting roles count as well as playing ones, while handles whose role is gone are skipped.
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

// Looks the runner up without creating one, so asking has no side effect.
bool RhythmSystem::IsRunning() const {
    const MonoSingleton* runner = MonoSingleton::Existing();
    return runner && runner->IsRunning(kTaskKey);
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
        .ReadOnly("CountdownProgress", [](const RhythmSystem& s) { return s.CountdownProgress(); })
        .ReadOnly("ZeroSample", [](const RhythmSystem& s) { return s.ZeroSample(); })
        .ReadOnly("NextZeroSample", [](const RhythmSystem& s) { return s.NextZeroSample(); });
}

}  // namespace Beatloom
