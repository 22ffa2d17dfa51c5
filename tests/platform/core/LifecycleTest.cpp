/*
 * Drives a real engine frame by frame and checks what components and scenes see: the order of
 * callbacks, changes between and during frames, game time, lookups, scene loads, templates,
 * delayed calls and component memory. Recording components write each callback into a list owned
 * by the fixture, and the tests step the engine and compare that list. Much of the engine's work
 * waits for the frame to end, so a test that destroys something or loads a scene has to step once
 * before the effect is complete. The random number test stands apart and needs no engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace plat;

namespace {

// Points at the list of the running fixture. SetUp sets it before a test body can create a
// Recorder, whose callbacks use it without a check.
std::vector<std::string>* g_events = nullptr;

// Notes each callback as "tag.Callback", for instance "r.Awake". Recorders share one list, so it
// also shows the order of calls between components.
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Note(const char* what) { g_events->push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Gives each test a fresh engine, an event list and a log capture. Stderr output is off during a
// test so that expected errors do not clutter the run; the capture still receives them.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events = &events;
        Log::SetStderrEnabled(false);
    }
    void TearDown() override { Log::SetStderrEnabled(true); }
    // Declared before the engine and therefore destroyed after it, so a callback run while the
    // engine is torn down still has a list to write to.
    std::vector<std::string> events;
    LogCapture log;
    Engine engine;
};

TEST_F(CoreTest, LifecycleRunsInOrderAndFreesAtEndOfFrame) {
    SceneObject* obj = SceneObject::Create("A");
    // Awake and OnEnable run inside this call because the object is active; Start waits for the
    // first frame.
    auto* rec = obj->AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    events.clear();
    engine.Step(0.02);  // exactly one fixed step
    EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update"}));
    events.clear();

    Handle<Recorder> handle(rec);
    Handle<SceneObject> objHandle(obj);
    SceneObject::Destroy(obj);
    EXPECT_FALSE(handle);  // empty at once
    EXPECT_FALSE(objHandle);
    EXPECT_TRUE(events.empty());  // callbacks run when the frame ends
    // The step is too short for a fixed step, and the destroyed component gets no further Update
    // either, only its two closing callbacks.
    engine.Step(0.001);
    EXPECT_EQ(events, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_TRUE(engine.ActiveScene().Roots().empty());
}

TEST_F(CoreTest, InactiveObjectAwakesOnFirstActivationAndDeactivationCascades) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", parent);
    parent->SetActive(false);
    // The parent is inactive, so even Awake is held back, although the child's own flag stays
    // true.
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    engine.Step(1.0 / 60);
    EXPECT_TRUE(events.empty());  // no Start or Update while inactive
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    events.clear();
    // Only OnDisable follows: switching off is not destroying, and the component can be enabled
    // again.
    parent->SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
}

// The frame keeps its list of components between frames; each change that adds a component to the
// frame, or takes one out, shows on the very next frame.
TEST_F(CoreTest, EachChangeBetweenFramesShowsInTheNextFrame) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", parent);
    Recorder* c = child->AddComponent<Recorder>("c");
    // Gets Start out of the way, so later frames differ only by the change under test.
    engine.StepFrames(2);
    // Steps one frame and returns just its Updates, in order. The dot in ".Update" keeps
    // "c.FixedUpdate" out.
    auto updatesOfNextFrame = [&] {
        events.clear();
        engine.Step(1.0 / 60);
        std::vector<std::string> updates;
        for (const std::string& e : events)
            if (e.ends_with(".Update")) updates.push_back(e);
        return updates;
    };
    using Updates = std::vector<std::string>;
    c->SetEnabled(false);
    EXPECT_EQ(updatesOfNextFrame(), Updates{});
    c->SetEnabled(true);
    EXPECT_EQ(updatesOfNextFrame(), Updates{"c.Update"});
    parent->SetActive(false);
    EXPECT_EQ(updatesOfNextFrame(), Updates{});
    parent->SetActive(true);
    EXPECT_EQ(updatesOfNextFrame(), Updates{"c.Update"});
    SceneObject::Create("D", parent)->AddComponent<Recorder>("d");
    // The added component comes after the one already there. The extra parentheses stop the macro
    // from splitting the list at its comma.
    EXPECT_EQ(updatesOfNextFrame(), (Updates{"c.Update", "d.Update"}));
    // The first frame after this must already skip c, though its removal is completed only as that
    // frame ends; the second looks at the list once c is gone.
    SceneObject::Destroy(c);
    EXPECT_EQ(updatesOfNextFrame(), Updates{"d.Update"});
    EXPECT_EQ(updatesOfNextFrame(), Updates{"d.Update"});
}

// Runs `act` from inside the first component's Update (or Start), once.
struct Meddler : Recorder {
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    using Recorder::Recorder;
    void Start() override {
        Recorder::Start();
        // The member is emptied before the action runs, so it runs once, and the function being
        // called lives in a temporary, not in the component.
        if (onStart) std::exchange(onStart, nullptr)();
    }
    void Update() override {
        Recorder::Update();
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

// A frame whose list holds from earlier frames still sees what its own callbacks change: a component
// switched off, taken off an active object or destroyed by one before it gets no call after that.
TEST_F(CoreTest, AChangeMadeDuringTheFrameShowsToTheComponentsAfterIt) {
    using Act = void (*)(Recorder & later);
    // Four ways to take a component out of the frame: by its own switch, by its object's, by
    // destroying it, or by destroying its object.
    const std::pair<const char*, Act> cases[] = {
        {"disabled", [](Recorder& later) { later.SetEnabled(false); }},
        {"deactivated", [](Recorder& later) { later.GameObject().SetActive(false); }},
        {"destroyed", [](Recorder& later) { SceneObject::Destroy(&later); }},
        {"object destroyed", [](Recorder& later) { SceneObject::Destroy(&later.GameObject()); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        SceneObject* root = SceneObject::Create("Root");
        // "a" is created first so that it updates first; its action then hits "b" before "b" has
        // had its turn in the same frame.
        auto* first = SceneObject::Create("A", root)->AddComponent<Meddler>("a");
        auto* later = SceneObject::Create("B", root)->AddComponent<Recorder>("b");
        engine.StepFrames(3);  // the frame's list is settled
        events.clear();
        first->onUpdate = [act, later] { act(*later); };
        engine.Step(1.0 / 60);
        EXPECT_EQ(std::count(events.begin(), events.end(), "b.Update"), 0);
        EXPECT_EQ(std::count(events.begin(), events.end(), "a.Update"), 1);
        // Clears both objects away before the next case. A leftover "a" would go on updating and
        // be counted beside the new one.
        SceneObject::Destroy(root);
        engine.Step(1.0 / 60);
    }
}

// A component switched off by an earlier one's Start, before its own, starts once it is back on, and
// gets no Update before it has started.
TEST_F(CoreTest, AComponentSwitchedOffBeforeItsStartStartsWhenBackOn) {
    auto* first = SceneObject::Create("A")->AddComponent<Meddler>("a");
    auto* later = SceneObject::Create("B")->AddComponent<Recorder>("b");
    // Runs in the first frame, after "b" has been enabled but before its Start.
    first->onStart = [later] { later->SetEnabled(false); };
    engine.StepFrames(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Start"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Update"), 0);
    later->SetEnabled(true);
    // Cleared after the switch, so the OnEnable it causes is not in the list compared below.
    events.clear();
    engine.StepFrames(2);
    std::vector<std::string> ofLater;
    // FixedUpdate is left out because a frame of 1/60 s is shorter than a fixed step of 0.02 s, so
    // some frames have one and others none.
    for (const std::string& e : events)
        if (e.starts_with("b.") && e != "b.FixedUpdate") ofLater.push_back(e);
    EXPECT_EQ(ofLater, (std::vector<std::string>{"b.Start", "b.Update", "b.Update"}));
}

TEST_F(CoreTest, FixedStepsFollowScaledGameTime) {
    SceneObject::Create("A")->AddComponent<Recorder>();
    engine.Step(1.0 / 60);
    events.clear();
    // At scale 0 game time stands still, so no fixed steps come due, yet Update still runs once a
    // frame.
    Time::SetScale(0);
    engine.StepFrames(10);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.FixedUpdate"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.Update"), 10);
    events.clear();
    Time::SetScale(2);
    engine.StepFrames(30);  // 1 s of game time: 50 fixed steps
    EXPECT_NEAR(std::count(events.begin(), events.end(), "r.FixedUpdate"), 50, 1);
    // Game time is the first frame, nothing for the ten paused ones, then 30/60 s doubled to 1 s.
    // Real time ignores the scale: 1 + 10 + 30 frames make 41/60 s.
    EXPECT_NEAR(Time::Now(), 1.0 + 1.0 / 60, 1e-6);
    EXPECT_NEAR(Time::RealNow(), 41.0 / 60, 1e-6);
}

TEST_F(CoreTest, FindByNameAndPathAndComponentsByType) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* b = SceneObject::Create("B", a);
    b->AddComponent<Recorder>("b");
    // The engine takes a full path from a root or a bare name at any depth. An object's own Find
    // follows a path from its children, while FindDeep looks further down for a name.
    EXPECT_EQ(engine.Find("Root/A/B"), b);
    EXPECT_EQ(engine.Find("B"), b);
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(root->Find("A/X"), nullptr);
    EXPECT_EQ(root->FindDeep("B"), b);
    EXPECT_EQ(b->Path(), "Root/A/B");
    EXPECT_NE(root->GetComponentInChildren<Recorder>(), nullptr);
    a->AddComponent<Recorder>("a");
    // Both searches begin with the object itself, so each finds its own recorder before that of
    // its relative.
    EXPECT_EQ(b->GetComponentInParent<Recorder>()->tag, "b");
    EXPECT_EQ(a->GetComponentInChildren<Recorder>()->tag, "a");
    // Switching off "A" also makes "B" inactive in the hierarchy, which hides both recorders from
    // a search unless it asks for inactive ones.
    a->SetActive(false);
    EXPECT_EQ(engine.Find("B"), nullptr);  // plain names find active objects only
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(CoreTest, InstanceIdsIncreaseAndSiblingOrderCanChange) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* b = SceneObject::Create("B", root);
    EXPECT_LT(a->InstanceId(), b->InstanceId());
    b->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
    // The child leaves its parent's list at once, with no step in between, so counts and indices
    // are right within the same frame.
    SceneObject::Destroy(b);
    EXPECT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->Child(0), a);
}

TEST_F(CoreTest, SceneLoadReplacesObjectsButKeepsSurvivors) {
    engine.RegisterScene("One", [](Scene&) {
        SceneObject::Create("Keeper")->AddComponent<Recorder>("k");
        SceneObject::Create("Local")->AddComponent<Recorder>("l");
    });
    engine.RegisterScene("Two", [](Scene&) { SceneObject::Create("Fresh"); });
    engine.LoadScene("One");
    EXPECT_EQ(engine.ActiveSceneName(), "");  // switches at the end of the frame
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.ActiveSceneName(), "One");
    // Exempts this object from the next load. "Local" is left unmarked and is destroyed, with its
    // OnDestroy, in the frame that switches scenes.
    engine.Find("Keeper")->MarkSurviveLoads();
    engine.LoadScene("Two");
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.ActiveSceneName(), "Two");
    EXPECT_NE(engine.Find("Keeper"), nullptr);
    EXPECT_EQ(engine.Find("Local"), nullptr);
    EXPECT_NE(engine.Find("Fresh"), nullptr);
    EXPECT_NE(std::find(events.begin(), events.end(), "l.OnDestroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "k.OnDestroy"), events.end());
}

TEST_F(CoreTest, AChildTakenOffASurvivorStaysInTheSurvivingScene) {
    engine.RegisterScene("Two", [](Scene&) {});
    SceneObject* keeper = SceneObject::Create("Keeper");
    SceneObject* child = SceneObject::Create("Child", keeper);
    keeper->MarkSurviveLoads();
    // Becoming a root does not move the child to the active scene. It stays in the scene its
    // marked parent was in, and so outlives the load without being marked itself.
    child->SetParent(nullptr);
    EXPECT_EQ(child->GetScene(), &engine.SurvivingScene());
    engine.LoadScene("Two");
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.Find("Child"), child);
}

TEST_F(CoreTest, BackgroundLoadWaitsUntilActivationIsAllowed) {
    engine.RegisterScene("Next", [](Scene&) { SceneObject::Create("N"); });
    auto load = engine.LoadSceneAsync("Next");
    // Set before the first step, so the load cannot finish. It holds at 0.9 and the scene's
    // builder has not run; once allowed, a single frame completes it.
    load->allowSceneActivation = false;
    engine.StepFrames(5);
    EXPECT_FALSE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_EQ(engine.Find("N"), nullptr);
    load->allowSceneActivation = true;
    engine.Step(1.0 / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.ActiveSceneName(), "Next");
}

TEST_F(CoreTest, FirstSceneHookRunsOncePerLaunchAfterTheFirstLoad) {
    // Static, so the hook can use them without a capture. The count is set to zero by hand because
    // a static is initialised only once per process.
    static int calls = 0;
    static std::string sceneSeen;
    calls = 0;
    Engine::AddAfterFirstSceneLoad([] {
        ++calls;
        sceneSeen = Engine::Current().ActiveSceneName();
    });
    engine.RegisterScene("S", [](Scene&) {});
    engine.LoadScene("S");
    engine.Step(1.0 / 60);
    // Loading the same scene again must not call the hook a second time.
    engine.LoadScene("S");
    engine.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sceneSeen, "S");
}

TEST_F(CoreTest, UnknownSceneIsLoggedAndIgnored) {
    // The name is not registered, so the step logs an error and the active scene stays as it was.
    engine.LoadScene("Nowhere");
    engine.Step(1.0 / 60);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' is not registered; it cannot be loaded"));
    EXPECT_EQ(engine.ActiveSceneName(), "");
}

TEST_F(CoreTest, ASceneNameIsRegisteredOnceASecondRegistrationIsRefusedNamingBoth) {
    std::string built;
    // The origin is given by hand here. RegisterScene instead reports the place it was called
    // from, which is why the message expected below holds this file's path.
    EXPECT_TRUE(engine.RegisterSceneFrom("Scenes/S.json", "S", [&built](Scene&) { built = "first"; }));
    EXPECT_FALSE(engine.RegisterScene("S", [&built](Scene&) { built = "second"; }));
    EXPECT_TRUE(
        log.ContainsText("the scene \"S\" is registered twice, by Scenes/S.json and by "
                         "tests/platform/core/LifecycleTest.cpp:"))
        << "both registrations are named";
    engine.LoadScene("S");
    engine.Step(1.0 / 60);
    EXPECT_EQ(built, "first") << "the first registration stays";

    // Emptied so that the last check covers only the replacement, which must go through without a
    // complaint.
    log.Clear();
    engine.ReplaceScene("S", [&built](Scene&) { built = "replaced"; });
    engine.LoadScene("S");
    engine.Step(1.0 / 60);
    EXPECT_EQ(built, "replaced") << "a replacement said as such is taken";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CoreTest, TemplatesMakeObjectsUnderAParent) {
    // The function gets the parent handed to Instantiate and returns the object it made, which
    // Instantiate passes back. An unknown name yields null and an error in the log.
    engine.RegisterTemplate("UI/Thing", [](SceneObject* parent) {
        SceneObject* o = SceneObject::Create("Thing", parent);
        o->AddComponent<Recorder>("t");
        return o;
    });
    SceneObject* parent = SceneObject::Create("Holder");
    SceneObject* made = SceneObject::Instantiate("UI/Thing", parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_EQ(SceneObject::Instantiate("UI/Missing", parent), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Template 'UI/Missing' is not known"));
}

// Counts calls made through the registry, where an operation is found by its name.
struct Counter : Component {
    int calls = 0;
    void Ping() { ++calls; }
};

TEST_F(CoreTest, DelayedCallsRunNamedOperationsInGameTime) {
    // Ties the text "Ping" to the method; Invoke knows only the text, so this has to come first.
    Registry::Get().Register<Counter>("Counter").Operation("Ping", &Counter::Ping);
    auto* c = SceneObject::Create("A")->AddComponent<Counter>();
    c->Invoke("Ping", 0.5f);
    c->Invoke("Ping", 1.0f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // At 0.6 s the call due at 0.5 has run and the one due at 1.0 is pending. Cancelling drops it,
    // so another second adds nothing.
    engine.StepSeconds(0.6);
    EXPECT_EQ(c->calls, 1);
    c->CancelInvoke("Ping");
    EXPECT_FALSE(c->IsInvoking("Ping"));
    engine.StepSeconds(1.0);
    EXPECT_EQ(c->calls, 1);
    c->Invoke("Ping", 0.5f);  // thirty frames of 1/60 s sum to a hair under 0.5 s
    // Frame 29 ends near 0.483 s, too early. The thirtieth has to fire although its sum falls
    // slightly short of 0.5, so the comparison must allow for rounding.
    engine.StepFrames(29);
    EXPECT_EQ(c->calls, 1);
    engine.Step(1.0 / 60);
    EXPECT_EQ(c->calls, 2);
    // Asking for an unknown operation does not stop the engine; the log names both the operation
    // and the component type.
    c->Invoke("Missing", 0);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(log.ContainsText("No operation 'Missing' on Counter"));
}

TEST(Random, SeedReproducesDrawsAndRangeIsHalfOpen) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 3));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    // Fifty draws from 0 to 3 should hit the lowest value, 0, and the highest, 2, but never the
    // bound itself.
    EXPECT_TRUE(std::count(first.begin(), first.end(), 0) > 0 &&
                std::count(first.begin(), first.end(), 2) > 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), 3), 0);
    // An empty range gives back its lower bound, and a range one wide has just that one value,
    // also below zero.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-2, -1), -2);
}

// Components of every size, over-aligned ones and ones too big for the pools included, made and freed
// in waves keep their own memory: each one's bytes stay as it wrote them while others come and go.
template <std::size_t Bytes, std::size_t Alignment = alignof(std::max_align_t)>
struct alignas(Alignment) Sized : Component {
    // Sets the component's size and holds the pattern that the test writes and later compares.
    std::array<unsigned char, Bytes> bytes{};
};

TEST_F(CoreTest, ComponentsOfAnySizeKeepTheirOwnMemoryAsOthersComeAndGo) {
    SceneObject* host = SceneObject::Create("Host");
    // Keeps what the check needs once the component's exact type is no longer known.
    struct Made {
        Component* component;
        unsigned char* bytes;
        std::size_t size;
        std::size_t alignment;
        unsigned char fill;
    };
    std::vector<Made> made;
    unsigned char fill = 0;
    // The fill value wraps round after 255, so values repeat, but components made one after the
    // other always differ, and a write that spills into a neighbour shows.
    auto add = [&]<class T>(T* c, std::size_t alignment) {
        ++fill;
        std::fill(c->bytes.begin(), c->bytes.end(), fill);
        made.push_back({c, c->bytes.data(), c->bytes.size(), alignment, fill});
    };
    // Enough of each size to use up a block of slots, so later waves take freed ones.
    for (int wave = 0; wave < 3; ++wave) {
        for (int i = 0; i < 400; ++i) {
            add(host->AddComponent<Sized<1>>(), alignof(std::max_align_t));
            add(host->AddComponent<Sized<100>>(), alignof(std::max_align_t));
            add(host->AddComponent<Sized<3000>>(), alignof(std::max_align_t));
            add(host->AddComponent<Sized<40, 64>>(), 64);
        }
        // Every other one goes.
        for (std::size_t i = 0; i < made.size(); i += 2) SceneObject::Destroy(made[i].component);
        // Destroy only marks the components; the frame's end frees them, which lets the next wave
        // reuse their slots.
        engine.Step(1.0 / 60);
        std::vector<Made> kept;
        // Keeps the odd entries, the ones not destroyed: 800 of 1600 after the first wave.
        // Pointers to freed components must be dropped before the bytes are read.
        for (std::size_t i = 1; i < made.size(); i += 2) kept.push_back(made[i]);
        made = std::move(kept);
        for (const Made& m : made) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.component) % m.alignment, 0u);
            EXPECT_TRUE(std::all_of(m.bytes, m.bytes + m.size, [&](unsigned char b) { return b == m.fill; }))
                << m.size << " bytes";
        }
    }
}

}  // namespace
