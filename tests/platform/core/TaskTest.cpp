/*
 * Pins down how coroutine tasks owned by components behave as the engine steps: when the first
 * part of a body runs, which frame ends each kind of wait, in what order tasks resume and what
 * stops them. A test starts tasks through a component, moves time by hand with Step, StepSeconds
 * or StepFrames, then reads the trace, flag or counter the body wrote. StartTask runs the body up
 * to its first wait before it returns, so some entries exist before any step. The expected frame
 * counts rest on frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace plat;

namespace {

struct Runner : Component {
    std::vector<std::string> trace;

    Task Steps() {
        trace.push_back("begin");
        co_await WaitFrame{};
        trace.push_back("frame");
        co_await WaitSeconds{1.0f};
        trace.push_back("seconds");
    }
    // The tag is taken by value so that the coroutine frame holds its own copy; a reference to the
    // temporary string made at the call would dangle after the first suspension.
    Task Forever(std::string tag) {
        for (;;) {
            trace.push_back(tag);
            co_await WaitFrame{};
        }
    }
    Task Inner() {
        trace.push_back("inner-begin");
        co_await WaitFrame{};
        trace.push_back("inner-end");
    }
    Task Outer() {
        trace.push_back("outer-begin");
        co_await Inner();
        trace.push_back("outer-end");
    }
    Task Throws() {
        co_await WaitFrame{};
        throw std::runtime_error("boom");
    }
};

class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Some tests provoke errors on purpose, so stderr is silenced for the run; they check the
        // messages through the LogCapture member instead.
        Log::SetStderrEnabled(false);
        obj = SceneObject::Create("Runner");
        runner = obj->AddComponent<Runner>();
    }
    void TearDown() override { Log::SetStderrEnabled(true); }
    // Declared ahead of the engine, so it is built first and destroyed last and is there for the
    // engine's whole life.
    LogCapture log;
    Engine engine;
    // The fixture holds these as plain pointers and deletes neither. Both are set in SetUp, once
    // the engine member exists.
    SceneObject* obj = nullptr;
    Runner* runner = nullptr;
};

TEST_F(TaskTest, StartsAtOnceAndResumesWhenEachWaitIsOver) {
    TaskHandle h = runner->StartTask(runner->Steps());
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"begin"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(runner->trace.back(), "frame");
    // The one-second wait began in the frame just stepped: 0.9 s leaves it short, and the next 0.2
    // s brings it to 1.1 s.
    engine.StepSeconds(0.9);
    EXPECT_EQ(runner->trace.back(), "frame");
    engine.StepSeconds(0.2);
    EXPECT_EQ(runner->trace.back(), "seconds");
    EXPECT_FALSE(engine.Tasks().IsRunning(h));
}

TEST_F(TaskTest, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    bool game = false, real = false;
    struct Waits : Component {
        // The coroutine keeps only a reference to the flag, so the caller's variable must outlive
        // the task. The test's locals do, as both waits end before it returns.
        Task Game(bool& flag) {
            co_await WaitSeconds{0.5f};
            flag = true;
        }
        Task Real(bool& flag) {
            co_await WaitRealSeconds{0.5f};
            flag = true;
        }
    };
    auto* w = obj->AddComponent<Waits>();
    w->StartTask(w->Game(game));
    w->StartTask(w->Real(real));
    // With the scale at zero, one real second adds nothing to game time: the real wait of 0.5 s
    // ends while the game wait has not moved. It then needs its full 0.5 s, which the later 0.6 s
    // covers.
    Time::SetScale(0);
    engine.StepSeconds(1.0);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetScale(1);
    engine.StepSeconds(0.6);
    EXPECT_TRUE(game);
}

TEST_F(TaskTest, TimedWaitsEndOnTheFrameThatReachesThem) {
    struct Timed : Component {
        Task Wait(float seconds, bool game, bool& done) {
            if (game) {
                co_await WaitSeconds{seconds};
            } else {
                co_await WaitRealSeconds{seconds};
            }
            done = true;
        }
    };
    auto* t = obj->AddComponent<Timed>();
    for (float seconds : {0.1f, 0.25f, 0.5f}) {
        for (bool game : {true, false}) {
            bool done = false;
            t->StartTask(t->Wait(seconds, game, done));
            // Adding 0.5 before the cast rounds to the nearest frame instead of cutting down: 0.1
            // s gives 6, 0.25 s gives 15 and 0.5 s gives 30. The task must still wait after one
            // frame fewer and be done on exactly that frame.
            const int frames = static_cast<int>(seconds * 60 + 0.5f);
            engine.StepFrames(frames - 1);
            EXPECT_FALSE(done) << seconds << (game ? " game" : " real");
            engine.Step(1.0 / 60);
            EXPECT_TRUE(done) << seconds << (game ? " game" : " real") << " s ended late";
        }
    }
}

TEST_F(TaskTest, WaitUntilChecksItsConditionEachFrame) {
    int value = 0;
    bool done = false;
    struct Waiter : Component {
        Task Run(int& v, bool& d) {
            co_await WaitUntil{[&v] { return v >= 3; }};
            d = true;
        }
    };
    auto* w = obj->AddComponent<Waiter>();
    w->StartTask(w->Run(value, done));
    // The value grows after each step, so the three checks in the loop see 0, 1 and 2. Only the
    // fourth step finds 3 and lets the task go on.
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0 / 60);
        EXPECT_FALSE(done);
        ++value;
    }
    engine.Step(1.0 / 60);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, StopByNameAndByHandle) {
    TaskHandle a = runner->StartTask(runner->Forever("a"), "loop");
    runner->StartTask(runner->Forever("b"), "other");
    engine.Step(1.0 / 60);
    runner->StopTask("loop");
    EXPECT_FALSE(engine.Tasks().IsRunning(a));
    runner->trace.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"b"}));
    runner->StopAllTasks();
    runner->trace.clear();
    engine.Step(1.0 / 60);
    EXPECT_TRUE(runner->trace.empty());
}

TEST_F(TaskTest, DeactivationAndDestructionStopOwnedTasks) {
    runner->StartTask(runner->Forever("x"));
    // Switching the object off ends its tasks for good; switching it on again must not bring them
    // back.
    obj->SetActive(false);
    obj->SetActive(true);
    runner->trace.clear();
    engine.StepFrames(3);
    EXPECT_TRUE(runner->trace.empty());
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);

    runner->StartTask(runner->Forever("y"));
    // The component is still touched on the next line, so the test counts on Destroy keeping its
    // memory until a later step.
    SceneObject::Destroy(obj);
    runner->trace.clear();
    engine.StepFrames(2);
    // Only the scheduler is asked here: after these steps the runner may be gone, so its trace
    // can't be read.
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

// Each component's tasks are its own: destroying some owners among many stops exactly their tasks,
// stopping by name stops only the owner's, and handles of stopped tasks read as stopped.
TEST_F(TaskTest, DestroyingSomeOwnersStopsExactlyTheirTasks) {
    std::vector<Runner*> runners;
    std::vector<std::vector<TaskHandle>> handles;
    for (int i = 0; i < 8; ++i) {
        runners.push_back(SceneObject::Create("R" + std::to_string(i))->AddComponent<Runner>());
        handles.push_back({runners.back()->StartTask(runners.back()->Forever("a"), "loop"),
                           runners.back()->StartTask(runners.back()->Forever("b"), "other")});
    }
    engine.Step(1.0 / 60);
    for (int i = 0; i < 8; i += 2) SceneObject::Destroy(&runners[std::size_t(i)]->GameObject());
    runners[1]->StopTask("loop");
    engine.Step(1.0 / 60);
    for (std::size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE(i);
        const bool destroyed = i % 2 == 0;
        EXPECT_EQ(engine.Tasks().IsRunning(handles[i][0]), !destroyed && i != 1);
        EXPECT_EQ(engine.Tasks().IsRunning(handles[i][1]), !destroyed);
    }
    // Runners 1, 3, 5 and 7 survive with two tasks each, which makes 8; runner 1 lost its \"loop\"
    // task, which leaves 7.
    EXPECT_EQ(engine.Tasks().RunningCount(), 7u);
    runners[1]->trace.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(runners[1]->trace, (std::vector<std::string>{"b"}));
}

TEST_F(TaskTest, InactiveOwnerCannotStartATask) {
    obj->SetActive(false);
    // The refused start returns a handle that tests false, and the empty trace shows that not even
    // the part before the first wait ran.
    EXPECT_FALSE(runner->StartTask(runner->Forever("z")));
    EXPECT_TRUE(runner->trace.empty());
}

TEST_F(TaskTest, NestedTaskRunsToItsEndBeforeTheOuterGoesOn) {
    runner->StartTask(runner->Outer());
    // Awaiting a child runs it at once, up to its own first wait, within the same StartTask call.
    // When the child ends, the parent goes on in that same frame, so one step completes both.
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(runner->trace,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(TaskTest, AThrowingTaskIsLoggedWithItsComponentAndStopped) {
    runner->StartTask(runner->Throws(), "bad");
    runner->StartTask(runner->Forever("ok"));
    engine.StepFrames(3);
    EXPECT_TRUE(log.ContainsText("Task 'bad' of"));
    EXPECT_TRUE(log.ContainsText("on 'Runner' failed and was stopped: boom"));
    // One entry comes from the start itself and one from each of the three frames.
    EXPECT_EQ(std::count(runner->trace.begin(), runner->trace.end(), "ok"), 4);  // the loop went on
}

TEST_F(TaskTest, ATaskCanStopItselfAndStartOthers) {
    struct Self : Component {
        TaskHandle mine;
        int after = 0;
        Task Run() {
            co_await WaitFrame{};
            // The task is executing when it stops itself, and a coroutine may only be destroyed
            // while suspended. Its frame therefore has to last until the next co_await, from which
            // it must never resume.
            StopTask(mine);
            co_await WaitFrame{};
            ++after;
        }
    };
    auto* s = obj->AddComponent<Self>();
    // The handle is stored only after StartTask returns. Run reads it after its first WaitFrame,
    // so it is set by then.
    s->mine = s->StartTask(s->Run());
    engine.StepFrames(3);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, ATaskStartedInsideAnotherTasksFirstStepLeavesBothIntact) {
    struct Chain : Component {
        std::vector<std::string> trace;
        Task Quick() {
            trace.push_back("quick");
            // With no co_await in the body, this co_return is what makes the function a coroutine.
            co_return;
        }
        Task Outer() {
            // This start happens inside another start: the scheduler is still running the first
            // step of the calling task when it takes in the new one.
            StartTask(Quick());
            trace.push_back("outer");
            co_return;
        }
        Task Waiting() {
            StartTask(Quick());
            co_await WaitFrame{};
            trace.push_back("waiting-after");
        }
    };
    auto* c = obj->AddComponent<Chain>();
    // A stopped task waits in the list to be compacted; the quick task's start must not compact it away
    // while the outer task's first step is still running.
    runner->StopTask(runner->StartTask(runner->Forever("stopped")));
    // Outer never waits, so it is over before StartTask returns and its handle already reads as
    // not running.
    EXPECT_FALSE(engine.Tasks().IsRunning(c->StartTask(c->Outer())));
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
    // A new stopped task is put in the list for the second case, where the outer task stays
    // suspended after its first step and must still be there to resume.
    runner->StopTask(runner->StartTask(runner->Forever("stopped")));
    EXPECT_TRUE(engine.Tasks().IsRunning(c->StartTask(c->Waiting())));
    engine.StepFrames(2);
    EXPECT_EQ(c->trace, (std::vector<std::string>{"quick", "outer", "quick", "waiting-after"}));
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, AChildThrowingInTheFirstStepIsLogged) {
    struct Failing : Component {
        Task Child() {
            throw std::runtime_error("at once");
            // Never reached, but its presence makes Child a coroutine. Without it the exception
            // would leave the plain call to Child rather than come out of the co_await.
            co_return;
        }
        Task Parent() { co_await Child(); }
    };
    auto* f = obj->AddComponent<Failing>();
    // The child's exception passes through co_await into the parent, which doesn't catch it. The
    // parent task therefore fails during its own start, and the log carries the parent's name.
    EXPECT_FALSE(engine.Tasks().IsRunning(f->StartTask(f->Parent(), "parent")));
    EXPECT_TRUE(log.ContainsText("Task 'parent' of"));
    EXPECT_TRUE(log.ContainsText("failed and was stopped: at once"));
}

// The documented order inside one frame: Start, FixedUpdate, Update, tasks, delayed calls, hooks.
TEST_F(TaskTest, FrameOrderIsStartFixedUpdateUpdateTasksDelayedCallsThenHooks) {
    // A local class can't use its function's automatic variables, so the callbacks reach the
    // vector through a static pointer, which has to be set before the engine steps.
    static std::vector<std::string>* order;
    std::vector<std::string> seen;
    order = &seen;
    struct Ordered : Component {
        void Start() override { order->push_back("Start"); }
        void FixedUpdate() override { order->push_back("FixedUpdate"); }
        void Update() override { order->push_back("Update"); }
        void Delayed() { order->push_back("Delayed"); }
        Task Run() {
            co_await WaitFrame{};
            order->push_back("Task");
        }
    };
    Registry::Get().Register<Ordered>("Ordered").Operation("Delayed", &Ordered::Delayed);
    engine.AddHook(Engine::Phase::Input, [&] { seen.push_back("Input"); });
    engine.AddHook(Engine::Phase::Tweens, [&] { seen.push_back("Tweens"); });
    engine.AddHook(Engine::Phase::Animators, [&] { seen.push_back("Animators"); });
    engine.AddHook(Engine::Phase::Render, [&] { seen.push_back("Render"); });
    engine.AddHook(Engine::Phase::Audio, [&] { seen.push_back("Audio"); });
    auto* o = obj->AddComponent<Ordered>();
    o->StartTask(o->Run());
    // A delay of zero still doesn't call at once: the entry is expected inside the next step,
    // after the tasks.
    o->Invoke("Delayed", 0);
    engine.Step(0.02);
    // Input is the one hook that runs ahead of Start; the other four follow the delayed calls. The
    // step of 0.02 s is long enough for exactly one FixedUpdate.
    EXPECT_EQ(seen, (std::vector<std::string>{"Input", "Start", "FixedUpdate", "Update", "Task", "Delayed",
                                              "Tweens", "Animators", "Render", "Audio"}));
}

// Tasks asleep on a clock, on a condition, on the next frame and inside a child resume in the order
// they were started, whichever way each waited; one started in the frame they wake runs its first step
// there and resumes only in the next.
TEST_F(TaskTest, TasksResumeInStartOrderWhateverTheyWaitOn) {
    std::vector<std::string> seen;
    bool flag = false;
    struct Sleepers : Component {
        std::vector<std::string>* seen = nullptr;
        bool* flag = nullptr;
        bool startLate = false;
        Task Game(std::string tag, float seconds) {
            co_await WaitSeconds{seconds};
            seen->push_back(tag);
        }
        Task Real(std::string tag) {
            co_await WaitRealSeconds{0.5f};
            seen->push_back(tag);
        }
        Task Frames(std::string tag) {
            for (;;) {
                co_await WaitFrame{};
                if (*flag) seen->push_back(tag);
            }
        }
        Task Flagged(std::string tag) {
            co_await WaitUntil{[this] { return *flag; }};
            seen->push_back(tag);
        }
        Task Parent(std::string tag) {
            co_await Game(tag + "-child", 0.5f);
            seen->push_back(tag);
        }
        void Update() override {
            if (!startLate || !*flag) return;
            // Cleared before the start so that later frames, in which the flag is still set, don't
            // start the task again.
            startLate = false;
            StartTask(Late());
        }
        Task Late() {
            seen->push_back("late-first");
            // Even a wait of zero seconds suspends until the next frame.
            co_await WaitSeconds{0};
            seen->push_back("late");
        }
    };
    auto* s = obj->AddComponent<Sleepers>();
    s->seen = &seen;
    s->flag = &flag;
    s->StartTask(s->Game("long", 0.9f));
    s->StartTask(s->Game("a", 0.5f));
    s->StartTask(s->Frames("frames"));
    s->StartTask(s->Real("real"));
    s->StartTask(s->Parent("parent"));
    s->StartTask(s->Flagged("flagged"));
    // Due after 29.4 frames, so it wakes on frame 30 together with the waits of 0.5 s. Its due
    // time is the earliest, yet it must come last because it was started last.
    s->StartTask(s->Game("b", 0.49f));
    // Frame 29 is the last one before the waits of 0.5 s end. The \"frames\" task has resumed in
    // each of these frames but records nothing while the flag is false.
    engine.StepFrames(29);
    EXPECT_TRUE(seen.empty());
    flag = true;
    s->startLate = true;
    engine.Step(1.0 / 60);
    // Update runs before the tasks, so the late task's first step heads the list. The rest follow
    // in start order, with the parent recorded right after its child. The wait of 0.9 s lasts
    // until frame 54 and is missing.
    EXPECT_EQ(seen, (std::vector<std::string>{"late-first", "a", "frames", "real", "parent-child", "parent",
                                              "flagged", "b"}));
    seen.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"frames", "late"}));
}

// A sleeping task stopped, or its owner switched off or destroyed, lets go of its frame at once (what
// it holds is released then, not when it would have woken) and never resumes; the others sleep on.
TEST_F(TaskTest, ASleepingTaskEndedAnyWayNeverWakesAndReleasesAtOnce) {
    // Counts its own destruction. As a local of the coroutine it lives in the coroutine's frame,
    // so the count shows when that frame is released.
    struct Holder {
        int* released;
        ~Holder() { ++*released; }
    };
    struct Sleeper : Component {
        int woke = 0;
        int released = 0;
        Task Sleep(float seconds) {
            Holder holder{&released};
            co_await WaitSeconds{seconds};
            ++woke;
        }
    };
    enum class Ending { StopByHandle, StopByName, StopAll, Deactivate, DestroyComponent, DestroyObject };
    for (Ending ending : {Ending::StopByHandle, Ending::StopByName, Ending::StopAll, Ending::Deactivate,
                          Ending::DestroyComponent, Ending::DestroyObject}) {
        SCOPED_TRACE(static_cast<int>(ending));
        SceneObject* host = SceneObject::Create("Host");
        auto* ended = host->AddComponent<Sleeper>();
        // A second sleeper on another object serves as the control: it has to wake on time however
        // the first one is ended.
        auto* other = obj->AddComponent<Sleeper>();
        const TaskHandle handle = ended->StartTask(ended->Sleep(0.5f), "nap");
        other->StartTask(other->Sleep(0.5f));
        engine.StepFrames(10);
        // Taken with both sleepers running, so that ending one must lower the count by exactly
        // one.
        const std::size_t before = engine.Tasks().RunningCount();
        switch (ending) {
            case Ending::StopByHandle:
                ended->StopTask(handle);
                break;
            case Ending::StopByName:
                ended->StopTask("nap");
                break;
            case Ending::StopAll:
                ended->StopAllTasks();
                break;
            case Ending::Deactivate:
                host->SetActive(false);
                break;
            case Ending::DestroyComponent:
                SceneObject::Destroy(ended);
                break;
            case Ending::DestroyObject:
                SceneObject::Destroy(host);
                break;
        }
        // Checked before any further step, which is what proves that the frame is released at
        // once. It also relies on a destroyed component staying readable until then.
        EXPECT_EQ(ended->released, 1);
        EXPECT_FALSE(engine.Tasks().IsRunning(handle));
        EXPECT_EQ(engine.Tasks().RunningCount(), before - 1);
        // Once frames have passed, a destroyed component may be freed, so its counters are read
        // only in the cases that left it alive.
        const bool destroyed = ending == Ending::DestroyComponent || ending == Ending::DestroyObject;
        // Together with the first 10 frames this makes 40, well past the 30 that a sleep of 0.5 s
        // takes.
        engine.StepFrames(30);
        if (!destroyed) {
            EXPECT_EQ(ended->woke, 0);
            EXPECT_EQ(ended->released, 1);
        }
        EXPECT_EQ(other->woke, 1);
        // Destroying only the component leaves its host behind, so the host is skipped here in
        // just the one case that already destroyed it.
        if (ending != Ending::DestroyObject) SceneObject::Destroy(host);
        SceneObject::Destroy(other);
        engine.Step(1.0 / 60);
    }
}

// Sleepers stopped among others, or all at once before new ones start, wake as their own waits say:
// the queue keeps no place of a stopped task that could wake another or hold one back.
TEST_F(TaskTest, SleepersAmongStoppedOnesWakeOnTime) {
    struct Sleeper : Component {
        std::vector<int>* woke = nullptr;
        Task Sleep(int tag, float seconds) {
            co_await WaitSeconds{seconds};
            woke->push_back(tag);
        }
    };
    std::vector<int> woke;
    auto* s = obj->AddComponent<Sleeper>();
    s->woke = &woke;
    std::vector<TaskHandle> handles;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        // The waits run from 0.10 to 0.16 s, seven lengths mixed through the start order, so they
        // end between frames 6 and 10 and the 12 frames stepped below cover them all.
        handles.push_back(s->StartTask(s->Sleep(i, 0.1f + 0.01f * float(i % 7))));
        if (i % 3 != 0) expected.push_back(i);
    }
    // Stops tasks 0, 3, 6 and so on, 67 of the 200, which leaves the 133 tags gathered in
    // `expected`.
    for (std::size_t i = 0; i < handles.size(); i += 3) s->StopTask(handles[i]);
    engine.StepFrames(12);
    // Tags arrive frame by frame according to their waits, not in rising order. Sorting limits the
    // check to which tasks woke, each exactly once.
    std::sort(woke.begin(), woke.end());
    EXPECT_EQ(woke, expected);

    woke.clear();
    for (int i = 0; i < 200; ++i) s->StartTask(s->Sleep(-1, 10.0f));
    engine.Step(1.0 / 60);
    // Empties a queue of 200 long sleepers in one go. If a place of theirs were kept, the short
    // waits started next could be held back behind a wait of 10 s.
    s->StopAllTasks();
    // Later tags get shorter waits: 0.5, 0.4, 0.3 and 0.2 s, which end on frames 30, 24, 18 and
    // 12. Nothing may wake in the first 11 frames, tag 3 wakes on the next, and 18 more bring the
    // rest in reverse start order.
    for (int i = 0; i < 4; ++i) s->StartTask(s->Sleep(i, 0.5f - 0.1f * float(i)));
    engine.StepFrames(11);
    EXPECT_TRUE(woke.empty());
    engine.Step(1.0 / 60);
    EXPECT_EQ(woke, (std::vector<int>{3}));
    engine.StepFrames(18);
    EXPECT_EQ(woke, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

// A sleep on game time follows the time scale, also when the scale changes while it sleeps.
TEST_F(TaskTest, GameSecondsSleepFollowsTheTimeScaleItMeets) {
    struct Case {
        float scaleFirst;
        float scaleThen;  // from frame 30 on
        int wokeOnFrame;  // 0: still asleep after 240 frames
    };
    // For {1, 2}, 30 frames at normal speed cover 0.5 s and the other half passes at double speed
    // in 15 more, so it wakes on frame 45. For {0, 1}, the first 30 frames add nothing and 60
    // follow, which gives 90. For {1, 0}, the sleep stands still halfway.
    const Case cases[] = {{1, 1, 60}, {2, 2, 30}, {0.5f, 0.5f, 120}, {0, 0, 0},
                          {1, 2, 45}, {1, 0, 0},  {0, 1, 90}};
    struct Sleeper : Component {
        bool woke = false;
        Task Sleep() {
            co_await WaitSeconds{1.0f};
            woke = true;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleFirst << " then " << c.scaleThen);
        auto* s = obj->AddComponent<Sleeper>();
        s->StartTask(s->Sleep());
        Time::SetScale(c.scaleFirst);
        int wokeOnFrame = 0;
        for (int frame = 1; frame <= 240 && !s->woke; ++frame) {
            // Set just before the step of frame 31, so exactly 30 frames run at the first scale.
            if (frame == 31) Time::SetScale(c.scaleThen);
            engine.Step(1.0 / 60);
            if (s->woke) wokeOnFrame = frame;
        }
        EXPECT_EQ(wokeOnFrame, c.wokeOnFrame);
        // The scale is set through a static call and not per component, so it is put back before
        // the next case and for the tests that follow.
        Time::SetScale(1);
        SceneObject::Destroy(s);
        engine.Step(1.0 / 60);
    }
}

// A task woken in the walk may start many others (the task lists grow under the walk): those after it
// still resume in this frame, the new ones from the next.
TEST_F(TaskTest, ATaskWokenInTheWalkMayStartManyOthers) {
    struct Spawner : Component {
        std::vector<std::string> trace;
        int spawnedRuns = 0;
        Task Spawn() {
            co_await WaitFrame{};
            trace.push_back("spawner");
            // Each start runs the new task up to its WaitFrame at once, so 500 entries are added
            // while the scheduler is still resuming this one.
            for (int i = 0; i < 500; ++i) StartTask(Spawned());
        }
        Task Spawned() {
            co_await WaitFrame{};
            ++spawnedRuns;
        }
        Task After() {
            co_await WaitSeconds{0};
            trace.push_back("after");
        }
    };
    auto* s = obj->AddComponent<Spawner>();
    s->StartTask(s->Spawn());
    s->StartTask(s->After());
    engine.Step(1.0 / 60);
    EXPECT_EQ(s->trace, (std::vector<std::string>{"spawner", "after"}));
    // The spawned tasks were started during this frame's walk. Their WaitFrame must not end in the
    // same walk, or the counter would already be above zero.
    EXPECT_EQ(s->spawnedRuns, 0);
    engine.Step(1.0 / 60);
    EXPECT_EQ(s->spawnedRuns, 500);
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

}  // namespace
