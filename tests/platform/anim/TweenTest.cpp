/*
 * Checks tweens, easing curves and sequences by stepping an engine at 60 frames a second and
 * comparing values at exact frame counts. A tween reads its start through a getter, writes through
 * a setter and is controlled through a handle; a sequence plays tweens, waits and callbacks on one
 * timeline. A tween made between frames moves on the very next step, so one of 0.5 s ends on the
 * 30th step after it. Getters and setters mostly capture test locals by reference, so frames may
 * only be stepped while those locals live or after the tween has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Sequence.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace plat;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override {
        Time::SetScale(1);
        Log::SetStderrEnabled(true);
    }

    // Animates the fixture's x from whatever it holds when the tween starts, not when this is
    // called. The tween is linear and runs on game time unless the caller changes that on the
    // handle.
    TweenHandle MoveX(float target, float duration) {
        return Tween::To([this] { return x; }, [this](float v) { x = v; }, target, duration);
    }

    LogCapture log;
    Engine engine;
    float x = 0;
};

// 0.5 s is 30 steps: x is halfway from 3 to 13 after 15, still short after 29, and exactly 13
// after 30. The further 5 steps show that completion is not reported again.
TEST_F(TweenTest, ReachesTargetExactlyWhenDurationHasPassed) {
    x = 3;
    int completions = 0;
    TweenHandle t = MoveX(13, 0.5f).OnComplete([&] { ++completions; });
    engine.StepFrames(15);
    EXPECT_NEAR(x, 8, 1e-4);  // linear by default
    EXPECT_TRUE(t.IsActive());
    engine.StepFrames(14);
    EXPECT_LT(x, 13);
    EXPECT_EQ(completions, 0);
    engine.StepFrames(1);
    EXPECT_EQ(x, 13.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    engine.StepFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ReadsStartValueWhenItStartsAfterDelay) {
    TweenHandle t = MoveX(10, 1).SetDelay(0.5f);
    x = 4;  // changed before the tween starts: the tween must start from here
    // These 30 steps use up the delay. The next 30 are half of the 1 s tween from 4 to 10, which
    // gives 7; a start value read on creation would have been 0 and given 5.
    engine.StepFrames(30);
    EXPECT_EQ(x, 4);
    engine.StepFrames(30);
    EXPECT_NEAR(x, 7, 1e-3);
    engine.StepFrames(30);
    EXPECT_EQ(x, 10);
}

TEST_F(TweenTest, MadeDuringFrameCountsFromThatFrame) {
    // Made inside the frame's tween phase: the frame it was made in adds no time.
    TweenHandle t;
    // Made on frame 3 with a length of 10 frames, the tween must end on frame 13: 9 more steps are
    // too few, the tenth is enough.
    int hook = engine.AddHook(Engine::Phase::Tweens, [&] {
        if (Time::FrameCount() == 3) t = MoveX(1, 10 * kFrame);
    });
    engine.StepFrames(3);
    EXPECT_EQ(x, 0);
    engine.StepFrames(9);
    EXPECT_LT(x, 1);
    engine.StepFrames(1);
    EXPECT_EQ(x, 1);
    engine.RemoveHook(hook);
}

TEST_F(TweenTest, EasesMapEndsExactlyAndShapeTheMiddle) {
    struct Case {
        Ease ease;
        float atQuarter;
    };
    // Expected values at t = 0.25. InQuad is t squared, 0.0625; OutQuad is 1 - 0.75 squared,
    // 0.4375; InOutQuad is 2 times t squared, 0.125; InOutSine is (1 - cos(pi/4)) / 2, about
    // 0.1464.
    const Case cases[] = {{Ease::Linear, 0.25f},         {Ease::InQuad, 0.0625f},
                          {Ease::OutQuad, 0.4375f},      {Ease::InOutQuad, 0.125f},
                          {Ease::InOutSine, 0.1464466f}, {Ease::OutBack, 0.8174098f}};
    for (const Case& c : cases) {
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5) << static_cast<int>(c.ease);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

TEST_F(TweenTest, YoyoAndRestartLoops) {
    struct Case {
        LoopType type;
        int loops;
        // Value at 1.5 s, in the middle of the second loop. It is 5 whether that loop runs
        // backward or starts over, so only atEnd tells the loop types apart.
        float afterOneAndHalf;
        // Compared only when ends is true. A yoyo of 2 loops finishes back at 0, one of 3 loops
        // finishes at 10.
        float atEnd;
        bool ends;
    };
    const Case cases[] = {
        {LoopType::Yoyo, 2, 5, 0, true},       {LoopType::Restart, 2, 5, 10, true},
        {LoopType::Yoyo, 3, 5, 10, true},      {LoopType::Yoyo, -1, 5, 10, false},
        {LoopType::Restart, -1, 5, 10, false},
    };
    for (const Case& c : cases) {
        x = 0;
        int completions = 0;
        TweenHandle t = MoveX(10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        engine.StepFrames(90);
        EXPECT_NEAR(x, c.afterOneAndHalf, 1e-3);
        // Brings the total to 60 steps per loop: 30 more for 2 loops, 90 more for 3. Endless
        // tweens get 90 as well, which takes them to 3 s.
        engine.StepFrames(c.loops < 0 ? 90 : 60 * c.loops - 90);
        if (c.ends) {
            EXPECT_EQ(x, c.atEnd);
            EXPECT_FALSE(t.IsActive());
            EXPECT_EQ(completions, 1);
        } else {
            EXPECT_TRUE(t.IsActive());
            EXPECT_EQ(completions, 0);
            engine.StepFrames(600);
            EXPECT_TRUE(t.IsActive());
            // An endless tween left alive would go on writing x during the cases that follow.
            t.Kill();
        }
    }
}

TEST_F(TweenTest, EndlessYoyoOfOneAxisOfAPosition) {
    Vec3 position{5, 0, 7};
    TweenHandle bob = Tween::To([&] { return position.y; }, [&](float y) { position.y = y; }, -20.0f, 0.3f)
                          .SetLoops(-1, LoopType::Yoyo);
    // One leg of 0.3 s is 18 steps, so this lands exactly on the turning point. After 9 more the
    // value is halfway back, after 18 it is at its start again.
    engine.StepFrames(18);
    EXPECT_EQ(position.y, -20);
    engine.StepFrames(9);
    EXPECT_NEAR(position.y, -10, 1e-3);
    engine.StepFrames(9);
    EXPECT_NEAR(position.y, 0, 1e-4);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.z, 7);
    EXPECT_TRUE(bob.IsPlaying());
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    // Half of the way to (100, 50) is (50, 25). A plain Kill leaves the value there and reports
    // nothing; Kill(true) jumps to the target and reports completion once.
    for (bool complete : {false, true}) {
        Vec2 pos{0, 0};
        int completions = 0;
        TweenHandle t =
            Tween::To([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{100, 50}, 1).OnComplete([&] {
                ++completions;
            });
        engine.StepFrames(30);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        // Steps well past the planned end, so a killed tween that still wrote or completed would
        // be caught.
        engine.StepFrames(60);
        if (complete) {
            EXPECT_EQ(pos, (Vec2{100, 50}));
            EXPECT_EQ(completions, 1);
        } else {
            EXPECT_NEAR(pos.x, 50, 1e-3);
            EXPECT_NEAR(pos.y, 25, 1e-3);
            EXPECT_EQ(completions, 0);
        }
    }
}

TEST_F(TweenTest, PausedTweenHoldsAndPlayGoesOn) {
    TweenHandle t = MoveX(10, 1);
    engine.StepFrames(30);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // Two seconds of pause add nothing to the tween's own time: 15 steps after Play it stands at
    // 0.75 s, which is 7.5.
    engine.StepFrames(120);
    EXPECT_NEAR(x, 5, 1e-3);
    t.Play();
    engine.StepFrames(15);
    EXPECT_NEAR(x, 7.5, 1e-3);
    engine.StepFrames(15);
    EXPECT_EQ(x, 10);
}

TEST_F(TweenTest, TweenTiedToDestroyedObjectStopsWithoutCompleting) {
    SceneObject* obj = SceneObject::Create("Mover");
    int completions = 0;
    int updates = 0;
    TweenHandle t =
        MoveX(10, 1).SetTarget(obj).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
    engine.StepFrames(30);
    // Taken before the object is destroyed, so a single update after that point would show.
    const int updatesBefore = updates;
    SceneObject::Destroy(obj);
    engine.StepFrames(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBefore);
}

TEST_F(TweenTest, KillTweensOfTargetLeavesOthers) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    float y = 0;
    TweenHandle ta = MoveX(10, 1).SetTarget(a);
    TweenHandle tb = Tween::To([&] { return y; }, [&](float v) { y = v; }, 10.0f, 1).SetTarget(b);
    // Returns how many tweens it stopped. Only the one tied to a counts, although both are
    // running.
    EXPECT_EQ(engine.Service<TweenRunner>().KillTweensOf(*a), 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
}

TEST_F(TweenTest, RealTimeRunsWhileGameTimeIsStopped) {
    float real = 0;
    TweenHandle game = MoveX(1, 0.5f);
    TweenHandle unscaled =
        Tween::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f).SetUpdate(true);
    Time::SetScale(0);
    engine.StepFrames(30);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(real, 1);
    EXPECT_TRUE(game.IsActive());
    EXPECT_FALSE(unscaled.IsActive());
    // At double speed the 0.5 s of game time pass in 15 steps. The game tween kept its place at
    // zero while time stood still.
    Time::SetScale(2);
    engine.StepFrames(15);
    EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, SequenceRunsTweenCallbackWaitCallbackInOrder) {
    std::vector<std::string> events;
    Sequence seq = Sequence::Create();
    seq.Append(MoveX(10, 0.5f).OnComplete(
                   [&] { events.push_back("tween " + std::to_string(Time::FrameCount())); }))
        .AppendCallback([&] { events.push_back("first " + std::to_string(Time::FrameCount())); })
        .AppendInterval(0.25f)
        .AppendCallback([&] { events.push_back("second " + std::to_string(Time::FrameCount())); })
        .OnComplete([&] { events.push_back("done"); });
    // The tween ends on frame 30, and the callback after it runs in that same frame, behind the
    // tween's own completion. The wait of 0.25 s adds 15 frames, so the second callback comes on
    // frame 45.
    engine.StepFrames(15);
    EXPECT_NEAR(x, 5, 1e-3);
    engine.StepFrames(60);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"tween 30", "first 30", "second 45", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceJoinRunsInParallelAndKillStopsChildren) {
    float y = 0;
    Sequence seq = Sequence::Create();
    // Join starts its tween together with the one just appended. The joined tween is half as long,
    // so it is finished when x is only at 5.
    seq.Append(MoveX(10, 1)).Join(Tween::To([&] { return y; }, [&](float v) { y = v; }, 20.0f, 0.5f));
    engine.StepFrames(30);
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_EQ(y, 20);
    // Pausing the sequence also holds the tweens inside it, and so does killing it below: x stays
    // at 5 for 30 steps and later at 7.5.
    seq.Pause();
    engine.StepFrames(30);
    EXPECT_NEAR(x, 5, 1e-3);
    seq.Play();
    engine.StepFrames(15);
    EXPECT_NEAR(x, 7.5, 1e-3);
    seq.Kill();
    engine.StepFrames(30);
    EXPECT_NEAR(x, 7.5, 1e-3);
}

TEST_F(TweenTest, EndlessFrameSequenceShowsEveryFrameEachLoop) {
    // A frame animation: show a frame, wait, show the next; each loop starts again at frame 0.
    std::vector<int> shown;
    Sequence seq = Sequence::Create();
    for (int frame = 0; frame < 3; ++frame) {
        // frame is captured by value because the callbacks run after this loop has finished; a
        // reference to the loop variable would dangle.
        seq.AppendCallback([&shown, frame] { shown.push_back(frame); }).AppendInterval(0.1f);
    }
    seq.SetLoops(-1);
    engine.StepFrames(6 * 3 * 2 + 1);  // two loops of three 0.1 s frames, then into the third
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(TweenTest, SequenceRestartLoopRewindsChildTweens) {
    Sequence seq = Sequence::Create();
    seq.AppendInterval(0.5f).Append(MoveX(10, 0.5f)).SetLoops(2);
    // One loop is 0.5 s of waiting and 0.5 s of tween. Step 45 is 0.75 s, halfway through the
    // tween; step 75 is 1.25 s, in the wait of the second loop; step 120 ends that loop.
    engine.StepFrames(45);
    EXPECT_NEAR(x, 5, 1e-3);
    engine.StepFrames(30);
    EXPECT_EQ(x, 0);  // back at its start value while the new loop waits
    engine.StepFrames(45);
    EXPECT_EQ(x, 10);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, StartedSequenceRejectsNewItems) {
    Sequence seq = Sequence::Create();
    seq.AppendInterval(1);
    // One step is enough to start the sequence, and from then on adding to it is reported in the
    // log.
    engine.StepFrames(1);
    seq.AppendCallback([] {});
    EXPECT_TRUE(log.ContainsText("sequence that has started"));
}

// A callback of one tween that kills tweens behind and ahead of it, destroys another's target and
// makes new tweens (the storage grows while the walk is on it) changes only those it touched.
TEST_F(TweenTest, ATweenKilledWhileAnotherStepsStopsWhereItWas) {
    constexpr int kTweens = 40;
    std::vector<float> values(kTweens, 0);
    std::vector<SceneObject*> targets;
    std::vector<TweenHandle> tweens;
    for (int i = 0; i < kTweens; ++i) {
        targets.push_back(SceneObject::Create("T" + std::to_string(i)));
        // A linear 60 units in 1 s is one unit per step, so a value tells how many steps its tween
        // was given.
        tweens.push_back(Tween::To([&values, i] { return values[std::size_t(i)]; },
                                   [&values, i](float v) { values[std::size_t(i)] = v; }, 60.0f, 1)
                             .SetTarget(targets.back()));
    }
    std::vector<float> made(kTweens, 0);
    int frame = 0;
    tweens[5].OnUpdate([&] {
        // frame is the counter of the stepping loop below, read by reference, so the disturbance
        // happens once, in step 10.
        if (frame != 10) return;
        tweens[2].Kill();
        tweens[30].Kill();
        SceneObject::Destroy(targets[35]);
        for (std::size_t i = 0; i < made.size(); ++i)
            Tween::To([&made, i] { return made[i]; }, [&made, i](float v) { made[i] = v; }, 60.0f, 1);
    });
    for (frame = 1; frame <= 20; ++frame) engine.Step(kFrame);
    for (int i = 0; i < kTweens; ++i) {
        SCOPED_TRACE(i);
        // Tween 2 had already taken step 10 when tween 5 killed it, so it stops at 10. Tweens 30
        // and 35 were still waiting for their turn and stop at 9. The others take all 20 steps.
        const float expected = i == 2 ? 10.0f : (i == 30 || i == 35) ? 9.0f : 20.0f;
        EXPECT_NEAR(values[std::size_t(i)], expected, 1e-3);
        EXPECT_EQ(tweens[std::size_t(i)].IsActive(), expected == 20.0f);
    }
    // Tweens made during step 10 gain nothing from that step and then take the remaining 10.
    EXPECT_NEAR(made.front(), 10.0f, 1e-3);
    EXPECT_NEAR(made.back(), 10.0f, 1e-3);
}

}  // namespace
