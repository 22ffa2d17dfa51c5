#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MixerFixture.h"
#include "mixer/model/Events.h"
#include "mixer/model/MonoSingleton.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace Beatloom {
namespace {

using plat::LogLevel;

// When a role was told to start: the game time of the frame, and the output sample its sound starts on.
struct Call {
    double time;
    std::int64_t sample;
    bool operator==(const Call&) const = default;
};

// A stage role reduced to what the clock sees; it notes every start and restart.
class TestRole : public RhythmRole {
  public:
    RhythmSystem* clock = nullptr;
    std::vector<Call> plays;
    std::vector<Call> restarts;
    int pauses = 0;
    int resumes = 0;
    int removes = 0;

    void Play() override {
        mRoleState = RoleState::Playing;
        plays.push_back({plat::Time::Now(), clock->ZeroSample()});
    }
    void ReStartAudio() override { restarts.push_back({plat::Time::Now(), clock->ZeroSample()}); }
    void Pause() override {
        mRoleState = RoleState::Paused;
        ++pauses;
    }
    void Resume() override {
        mRoleState = RoleState::Playing;
        ++resumes;
    }
    void RemoveSkin() override {
        ++removes;
        mRoleState = RoleState::Idle;
        mRhythmName.clear();
        clock->TryUnRegister(*this, false);
    }
};

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kRate = 48000;

class RhythmSystemTest : public testing::MixerFixture {
  protected:
    RhythmSystemTest() {
        Tables(
            "Eight,Eight,false,EightL,EightD,1-1,0-0,8,2.5,White,Black\n"
            "Six,Six,false,SixL,SixD,1-1,0-0,6,3,White,Black\n"
            "Zero,Zero,false,ZeroL,ZeroD,1-1,0-0,0,-1,White,Black\n",
            "");
        Start();
        proj_->RegisterEvent<StartRhythmEvent>(
            [this](const StartRhythmEvent&) { clockEvents_.push_back("start"); });
        proj_->RegisterEvent<PauseRhythmEvent>(
            [this](const PauseRhythmEvent&) { clockEvents_.push_back("pause"); });
        proj_->RegisterEvent<ResumeRhythmEvent>(
            [this](const ResumeRhythmEvent&) { clockEvents_.push_back("resume"); });
    }

    // A role that takes a sound: it waits, then registers.
    TestRole& Take(const std::string& name) {
        TestRole* role = plat::SceneObject::Create("Role" + name)->AddComponent<TestRole>();
        role->clock = &Rhythm();
        role->mRhythmName = name;
        role->mRoleState = RoleState::Waiting;
        Rhythm().Register(*role);
        return *role;
    }
    void Use(const char* themeId) { Model().SetCurrentTheme(Theme(themeId)); }
    bool CountdownRuns() const {
        MonoSingleton* runner = MonoSingleton::Existing();
        return runner && runner->IsRunning(RhythmSystem::kTaskKey);
    }

    std::vector<std::string> clockEvents_;
};

// The model picks its theme before the clock listens; the clock takes that variant's loop length at
// once, not a fixed 6 s without restarts until the player picks a theme.
TEST_F(RhythmSystemTest, LoopLengthIsTheCurrentVariantsFromTheStart) {
    const plat::TypeInfo* type = plat::Registry::Get().Find<RhythmSystem>();
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(Model().CurrentTheme()->ID, "Eight");
    nlohmann::json dump = type->Dump(&Rhythm());
    EXPECT_EQ(dump["mCountdownGap"], 8.0);
    EXPECT_EQ(dump["mCountdown"], 8.0);
    EXPECT_EQ(dump["mNeedReStartAudio"], true);
    EXPECT_EQ(dump["mRoleControllers"], nlohmann::json::array());

    Model().SetCurrentColor("Dark");
    EXPECT_FLOAT_EQ(type->Dump(&Rhythm())["mCountdownGap"].get<float>(), 2.5f);
    Use("Zero");
    EXPECT_EQ(type->Dump(&Rhythm())["mCountdownGap"], 0.0);
    EXPECT_EQ(type->Dump(&Rhythm())["mNeedReStartAudio"], false);
}

TEST_F(RhythmSystemTest, SixSecondGapFirstPlaysAtOnceLaterOnesWaitForTheZero) {
    Use("Six");
    TestRole& first = Take("A");
    ASSERT_EQ(first.plays.size(), 1u);
    EXPECT_EQ(first.plays[0].time, 0.0);
    // The first role starts where the next frame's sound begins.
    const std::int64_t start = first.plays[0].sample;
    EXPECT_EQ(start, plat::Mixer::Main().MixedFrames());
    EXPECT_EQ(clockEvents_, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_EQ(Rhythm().CountdownProgress(), 1.0f);

    StepSeconds(2.0);
    TestRole& second = Take("B");
    EXPECT_TRUE(second.plays.empty());
    EXPECT_TRUE(Rhythm().CheckRole(second));
    // Read on the audio clock: the last frame's sound had not been mixed yet.
    EXPECT_NEAR(Rhythm().Countdown(), 4.0, kFrame + 1e-3);

    StepSeconds(3.9);
    EXPECT_TRUE(second.plays.empty());
    EXPECT_NEAR(Rhythm().CountdownProgress(), 0.1f / 6.0f, kFrame / 6 + 2e-3);

    StepSeconds(0.2);
    ASSERT_EQ(second.plays.size(), 1u);
    // The zero is the sample six seconds after the start, and the first role is restarted on it.
    EXPECT_EQ(second.plays[0].sample, start + 6 * kRate);
    EXPECT_GE(second.plays[0].time, 6.0 - 1e-9);
    EXPECT_LT(second.plays[0].time, 6.0 + kFrame + 1e-9);
    EXPECT_EQ(first.restarts, second.plays);
    EXPECT_EQ(first.plays.size(), 1u);
    EXPECT_TRUE(second.restarts.empty());

    StepSeconds(6.0);
    ASSERT_EQ(first.restarts.size(), 2u);
    EXPECT_EQ(first.restarts[1].sample - first.restarts[0].sample, 6 * kRate);
    EXPECT_EQ(second.restarts, (std::vector<Call>{first.restarts[1]}));
    EXPECT_EQ(clockEvents_, (std::vector<std::string>{"start"}));
}

// Every zero is a whole number of loops from the start on the audio clock, however the frames fall.
TEST_F(RhythmSystemTest, ZerosAreExactSamplesForManyPeriods) {
    Use("Six");
    TestRole& role = Take("A");
    const std::int64_t start = role.plays.at(0).sample;
    StepSeconds(60.0 + kFrame / 2);
    ASSERT_EQ(role.restarts.size(), 10u);
    for (std::size_t k = 0; k < role.restarts.size(); ++k) {
        EXPECT_EQ(role.restarts[k].sample - start, 6 * kRate * std::int64_t(k + 1)) << "zero " << k + 1;
        EXPECT_NEAR(role.restarts[k].time, 6.0 * double(k + 1), kFrame + 1e-6) << "zero " << k + 1;
    }
}

TEST_F(RhythmSystemTest, NewLoopLengthTakesEffectAfterTheRunningPeriod) {
    Use("Six");
    TestRole& role = Take("A");
    StepSeconds(1.0);
    Model().SetCurrentColor("Dark");  // three seconds from the next period on
    StepSeconds(4.9);
    EXPECT_TRUE(role.restarts.empty());
    StepSeconds(0.2);
    ASSERT_EQ(role.restarts.size(), 1u);
    StepSeconds(3.0);
    ASSERT_EQ(role.restarts.size(), 2u);
    EXPECT_EQ(role.restarts[1].sample - role.restarts[0].sample, 3 * kRate);
}

TEST_F(RhythmSystemTest, ZeroGapStartsEveryNewRoleOnTheNextFrameAndNeverRestarts) {
    Use("Zero");
    TestRole& first = Take("A");
    EXPECT_EQ(first.plays.size(), 1u);
    engine_->StepFrames(3);
    TestRole& second = Take("B");
    double registeredAt = plat::Time::Now();
    EXPECT_TRUE(second.plays.empty());
    engine_->StepFrames(1);
    ASSERT_EQ(second.plays.size(), 1u);
    EXPECT_NEAR(second.plays[0].time, registeredAt + kFrame, 1e-9);
    StepSeconds(2.0);
    EXPECT_TRUE(first.restarts.empty());
    EXPECT_TRUE(second.restarts.empty());
    EXPECT_EQ(first.plays.size(), 1u);
    // Nothing to count down: the progress reads full, for a negative loop length too.
    EXPECT_FLOAT_EQ(Rhythm().CountdownProgress(), 1.0f);
    Model().SetCurrentColor("Dark");
    EXPECT_FLOAT_EQ(Rhythm().CountdownProgress(), 1.0f);
}

TEST_F(RhythmSystemTest, RoleRegisteredDuringAPauseStartsWhenTheInterruptedPeriodEnds) {
    Use("Six");
    TestRole& first = Take("A");
    StepSeconds(1.0);
    Rhythm().Pause();
    Rhythm().Pause();  // a second press while paused does nothing
    EXPECT_TRUE(Rhythm().IsPaused());
    EXPECT_EQ(first.mRoleState, RoleState::Paused);
    EXPECT_FALSE(CountdownRuns());
    float left = Rhythm().Countdown();
    EXPECT_NEAR(left, 5.0, 1e-3);
    const std::int64_t pausedAt = plat::Mixer::Main().NextSample();

    TestRole& late = Take("B");
    StepSeconds(10.0);
    EXPECT_TRUE(late.plays.empty());
    EXPECT_EQ(late.mRoleState, RoleState::Waiting);
    EXPECT_FLOAT_EQ(Rhythm().Countdown(), left);

    Rhythm().Resume();
    double resumedAt = plat::Time::Now();
    const std::int64_t resumedSample = plat::Mixer::Main().NextSample();
    EXPECT_FALSE(Rhythm().IsPaused());
    EXPECT_EQ(first.resumes, 1);
    EXPECT_EQ(first.mRoleState, RoleState::Playing);
    StepSeconds(4.9);
    EXPECT_TRUE(late.plays.empty());
    StepSeconds(0.2);
    ASSERT_EQ(late.plays.size(), 1u);
    EXPECT_NEAR(late.plays[0].time - resumedAt, left, kFrame + 1e-6);
    // The pause moved the zero by exactly its own length.
    EXPECT_EQ(late.plays[0].sample - resumedSample, first.plays[0].sample + 6 * kRate - pausedAt);
    EXPECT_EQ(clockEvents_, (std::vector<std::string>{"start", "pause", "resume"}));
}

TEST_F(RhythmSystemTest, RemovingTheOnlyRoleStopsTheClockAndTheNextStartsFresh) {
    Use("Six");
    TestRole& only = Take("A");
    StepSeconds(2.0);
    only.RemoveSkin();
    EXPECT_FALSE(CountdownRuns());
    EXPECT_FLOAT_EQ(Rhythm().Countdown(), 6.0f);
    EXPECT_FALSE(Rhythm().CheckRole(only));

    TestRole& next = Take("B");
    ASSERT_EQ(next.plays.size(), 1u);
    EXPECT_EQ(next.plays[0].time, plat::Time::Now());
    EXPECT_EQ(clockEvents_, (std::vector<std::string>{"start", "start"}));
    EXPECT_TRUE(CountdownRuns());

    // A role on no list is not removed, but the clock still holds its own.
    EXPECT_FALSE(Rhythm().TryUnRegister(only, false));
    EXPECT_TRUE(CountdownRuns());
}

TEST_F(RhythmSystemTest, CheckRhythmFindsWaitingAndPlayingNames) {
    Use("Six");
    TestRole& playing = Take("Drum");
    TestRole& waiting = Take("Bass");
    EXPECT_EQ(playing.mRoleState, RoleState::Playing);
    EXPECT_EQ(waiting.mRoleState, RoleState::Waiting);
    EXPECT_TRUE(Rhythm().CheckRhythm("Drum"));
    EXPECT_TRUE(Rhythm().CheckRhythm("Bass"));
    EXPECT_FALSE(Rhythm().CheckRhythm("Keys"));
    EXPECT_TRUE(Rhythm().CheckRole(waiting));
}

TEST_F(RhythmSystemTest, PrintControllerListsEachListWithLineBreaks) {
    Use("Zero");
    Take("A");
    Take("B");
    engine_->StepFrames(1);
    log_.Clear();
    Rhythm().PrintController();
    EXPECT_TRUE(log_.Contains(LogLevel::Info,
                              "RoleControllers:\nA\nB\nTempRoleControllers:\nExcludeRoleControllers:\n"));

    Use("Six");
    Take("C");
    log_.Clear();
    Rhythm().PrintController();
    EXPECT_TRUE(log_.Contains(LogLevel::Info,
                              "RoleControllers:\nA\nB\nTempRoleControllers:\nC\nExcludeRoleControllers:\n"));
}

// An empty stage is never paused: the next role would sing under a paused button and the next press
// would do nothing. Clearing the stage or taking its last role off ends the pause.
TEST_F(RhythmSystemTest, ClearingTheStageOrRemovingItsLastRoleEndsThePause) {
    Use("Six");
    TestRole& a = Take("A");
    TestRole& b = Take("B");
    Rhythm().Pause();
    Rhythm().CleanAllRole(false);
    EXPECT_EQ(a.removes, 1);
    EXPECT_EQ(b.removes, 1);
    EXPECT_FALSE(Rhythm().CheckRole(a) || Rhythm().CheckRole(b));
    EXPECT_FALSE(CountdownRuns());
    EXPECT_FALSE(Rhythm().IsPaused());
    EXPECT_EQ(clockEvents_, (std::vector<std::string>{"start", "pause", "resume"}));

    TestRole& c = Take("C");
    EXPECT_EQ(c.plays.size(), 1u);
    log_.Clear();
    Rhythm().Pause();
    EXPECT_TRUE(Rhythm().IsPaused());
    EXPECT_EQ(c.mRoleState, RoleState::Paused);
    c.RemoveSkin();
    EXPECT_FALSE(Rhythm().IsPaused());
    EXPECT_FALSE(CountdownRuns());
    EXPECT_FALSE(LogHas("already running"));
    EXPECT_EQ(clockEvents_,
              (std::vector<std::string>{"start", "pause", "resume", "start", "pause", "resume"}));
}

class MonoSingletonTest : public testing::MixerFixture {};

TEST_F(MonoSingletonTest, OneRunnerSurvivesSceneLoadsAndKeysStayUntilStopped) {
    MonoSingleton& runner = MonoSingleton::Instance();
    EXPECT_EQ(&runner, &MonoSingleton::Instance());
    EXPECT_EQ(runner.GameObject().Name(), "MonoSingleton");
    EXPECT_EQ(runner.GameObject().GetScene(), &engine_->SurvivingScene());

    // A second runner removes itself.
    plat::SceneObject* extra = plat::SceneObject::Create("Extra");
    extra->AddComponent<MonoSingleton>();
    EXPECT_FALSE(extra->IsAlive());
    EXPECT_EQ(&MonoSingleton::Instance(), &runner);

    int steps = 0;
    auto counting = [&steps]() -> plat::Task {
        for (int i = 0; i < 3; ++i) {
            ++steps;
            co_await plat::WaitFrame{};
        }
    };
    runner.RunSync(counting(), "42");
    EXPECT_EQ(steps, 1);  // the first step runs inside RunSync
    log_.Clear();
    runner.RunSync(counting(), "42");
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Coroutine with key '42' is already running."));
    EXPECT_EQ(steps, 1);

    engine_->RegisterScene("Other", [](plat::Scene&) {});
    engine_->LoadScene("Other");
    engine_->StepFrames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(runner.IsAlive());
    EXPECT_TRUE(runner.IsRunning("42"));  // ended by itself, still taken

    runner.TryStopSync("42");
    runner.TryStopSync("unknown");
    EXPECT_FALSE(runner.IsRunning("42"));
    runner.RunSync(counting(), "42");
    EXPECT_EQ(steps, 4);
}

}  // namespace
}  // namespace Beatloom
