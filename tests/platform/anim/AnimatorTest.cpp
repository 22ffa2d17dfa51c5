/*
 * Runs an Animator from controller JSON through whole engine frames and checks what reaches the
 * scene: positions, scales, pictures, active flags, operation calls and log messages. The fixture
 * writes JSON and pictures into a scratch directory used as the resource root, and installs
 * setters that store animated values in a Pose, where the tests read them back. Frame counts
 * assume 60 frames a second, and the frame that enters a state shows it at time 0, so a key at 0.5
 * s is due 30 frames later. Setters, resource roots, time scale and stderr logging are global, so
 * TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

using namespace plat;

namespace {

// Stands in for the UI rect and picture the real bindings write to.
struct Pose : Component {
    Vec3 position;
    Vec3 scale{1, 1, 1};
    SpritePtr sprite;
    // Counts setter calls rather than changes of sprite, so setting the same picture again would
    // still show up.
    int pictureSets = 0;
};

// SetUp points this at the running test's own list. The components below are registered by type
// and know nothing of the fixture, so they record through this pointer.
std::vector<std::string>* g_calls = nullptr;

// OnArrive adds the frame number to its entry, which lets a test pin the exact frame on which a
// clip event fired.
struct Walker : Component {
    void OnArrive() { g_calls->push_back("OnArrive@" + std::to_string(Time::FrameCount())); }
    void Step() { g_calls->push_back("Step"); }
};

// Shares the operation name OnArrive with Walker but records different text, so a test can tell
// which of the two components was called, and in which order.
struct Listener : Component {
    void OnArrive() { g_calls->push_back("Listener.OnArrive"); }
};

class AnimatorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // GoogleTest runs this function again on every pass of --gtest_repeat, so the flag keeps
        // the types from being registered twice in one process.
        static bool registered = false;
        if (registered) return;
        registered = true;
        RegisterAnimTypes();
        Registry::Get()
            .Register<Walker>("Walker")
            .Operation("OnArrive", &Walker::OnArrive)
            .Operation("Step", &Walker::Step);
        Registry::Get().Register<Listener>("Listener").Operation("OnArrive", &Listener::OnArrive);
    }

    void SetUp() override {
        Log::SetStderrEnabled(false);
        g_calls = &calls;
        Resources::Get().SetRoots({dir.Path()});
        // The pictures must be in place before a controller that names them is set, because a
        // picture that cannot be found makes SetController fail. The widths 10 and 30 tell the two
        // apart.
        dir.Write("Pics/walk_0.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"></svg>)");
        dir.Write("Pics/walk_1.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="40"></svg>)");
        AnimationBindings& b = AnimationBindings::Get();
        // The setters capture nothing and look up the Pose on the object they are handed. An
        // object without one, such as Shadow, is passed over instead of being dereferenced as
        // null.
        b.position = [](SceneObject& o, Vec3 v) {
            if (auto* p = o.GetComponent<Pose>()) p->position = v;
        };
        b.scale = [](SceneObject& o, Vec3 v) {
            if (auto* p = o.GetComponent<Pose>()) p->scale = v;
        };
        b.picture = [](SceneObject& o, const SpritePtr& s) {
            if (auto* p = o.GetComponent<Pose>()) {
                p->sprite = s;
                ++p->pictureSets;
            }
        };
        root = SceneObject::Create("Visitor");
        rootPose = root->AddComponent<Pose>();
        body = SceneObject::Create("Body", root);
        bodyPose = body->AddComponent<Pose>();
        shadow = SceneObject::Create("Shadow", root);
    }

    void TearDown() override {
        Time::SetScale(1);
        // Replaces the setters as a whole, which also clears away the null position setter that
        // MissingSetterIsReported leaves behind.
        AnimationBindings::Get() = AnimationBindings{};
        Resources::Get().SetRoots(Resources::DefaultRoots());
        Log::SetStderrEnabled(true);
    }

    // The file has to be written first, since SetController loads it at once: tests see its log
    // messages before a frame has run. The controller is named without its .json ending. The
    // result of SetController is not passed on, so tests that check it make the call themselves.
    Animator* MakeAnimator(const std::string& name, const std::string& json) {
        dir.Write("Anim/" + name + ".json", json);
        auto* animator = root->AddComponent<Animator>();
        animator->SetController("Anim/" + name);
        return animator;
    }

    plat::testing::ScratchDir dir;
    LogCapture log;
    std::vector<std::string> calls;
    // Members are destroyed in reverse order, so the engine goes while the call list, the log
    // capture and the scratch directory still exist. The raw pointers below are only for looking
    // things up; the fixture never deletes them.
    Engine engine;
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* shadow = nullptr;
    Pose* rootPose = nullptr;
    Pose* bodyPose = nullptr;
};

// A visitor: hidden until "Enter", walks for one second and arrives; "Out" leaves from the window.
const char* kVisitor = R"({
  "entry": "Hidden",
  "states": [
    {"name": "Hidden", "tracks": [{"path": "Shadow", "property": "active", "keys": [{"time": 0, "value": false}]}],
     "transitions": [{"trigger": "Enter", "to": "Walk"}]},
    {"name": "Walk", "length": 1, "next": "Window",
     "tracks": [
       {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [100, 50, 2]},
                                          {"time": 1, "value": [100, 100]}]},
       {"path": "Body", "property": "picture", "keys": [{"time": 0, "value": "Pics/walk_0"},
                                                          {"time": 0.5, "value": "Pics/walk_1"}]},
       {"path": "Shadow", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]}],
     "events": [{"time": 1, "call": "OnArrive"}]},
    {"name": "Window", "transitions": [{"trigger": "Out", "to": "Hidden"}]}
  ],
  "anyState": [{"trigger": "Reset", "to": "Hidden"}]
})";

// Frame 1 enters Hidden and frame 32 enters Walk, so time t of the walk falls on frame 32 + 60t:
// the key at 0.5 s on frame 62, the one at 0.75 s on frame 77, and the event and the end at 1 s on
// frame 92.
TEST_F(AnimatorTest, EntryStateThenTriggerWalksWithKeysAndArrives) {
    root->AddComponent<Walker>();
    Animator* animator = MakeAnimator("Visitor", kVisitor);
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FALSE(shadow->ActiveSelf());
    engine.StepFrames(30);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");  // waits for its trigger

    animator->SetTrigger("Enter");
    EXPECT_TRUE(animator->IsTriggerSet("Enter"));
    engine.StepFrames(1);  // frame 32: the walk shows its first key
    EXPECT_FALSE(animator->IsTriggerSet("Enter"));
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_EQ(rootPose->position, (Vec3{0, 0, 0}));
    EXPECT_TRUE(shadow->ActiveSelf());
    ASSERT_TRUE(bodyPose->sprite);
    EXPECT_EQ(bodyPose->sprite->width, 10);

    engine.StepFrames(15);  // 0.25 s: halfway to the middle key
    // The outer position keys give two values and so have z 0, while the middle key has z 2.
    // Halfway between the first two keys that makes 50, 25 and 1.
    EXPECT_NEAR(rootPose->position.x, 50, 1e-3);
    EXPECT_NEAR(rootPose->position.y, 25, 1e-3);
    EXPECT_NEAR(rootPose->position.z, 1, 1e-4);
    EXPECT_EQ(bodyPose->sprite->width, 10);

    engine.StepFrames(15);  // 0.5 s: the second picture
    EXPECT_EQ(bodyPose->sprite->width, 30);
    EXPECT_EQ(bodyPose->pictureSets, 2);  // a picture is set once per key, not each frame
    // 0.75 s: the shadow's second key is due, but the event at 1 s is still ahead.
    engine.StepFrames(15);
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_TRUE(calls.empty());

    engine.StepFrames(15);  // 1 s: arrives, the clip ends and goes on to the window
    // The last key and the event both take effect in the same frame that moves on to Window, so
    // neither is lost in the change of state.
    EXPECT_EQ(rootPose->position, (Vec3{100, 100, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"OnArrive@92"}));
    EXPECT_EQ(animator->CurrentStateName(), "Window");
    // Another second in Window must not bring the call a second time.
    engine.StepFrames(60);
    EXPECT_EQ(calls.size(), 1u);

    animator->SetTrigger("Out");
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
}

TEST_F(AnimatorTest, AnyStateTriggerAndResetTrigger) {
    Animator* animator = MakeAnimator("Visitor", kVisitor);
    animator->SetTrigger("Out");  // no transition from Hidden takes it: it waits, set
    animator->SetTrigger("Enter");
    // Both triggers were set before the first frame. That one frame enters Hidden and also takes
    // Enter, so Hidden is never seen from outside.
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_TRUE(animator->IsTriggerSet("Out"));
    animator->ResetTrigger("Out");
    EXPECT_FALSE(animator->IsTriggerSet("Out"));
    // Walk lists no transitions of its own, so only the anyState entry can take this trigger.
    animator->SetTrigger("Reset");
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");

    // A trigger that no transition uses is reported by the call itself, without a frame being
    // stepped.
    animator->SetTrigger("Nope");
    EXPECT_TRUE(log.ContainsText("no transition on trigger 'Nope'"));
}

TEST_F(AnimatorTest, ClipEventCallsEveryComponentWithTheOperation) {
    root->AddComponent<Walker>();
    root->AddComponent<Listener>();
    Animator* animator =
        MakeAnimator("Arrive", R"({"states": [{"name": "A", "events": [{"time": 0.5, "call": "OnArrive"}]},
                                                               {"name": "B", "events": [{"time": 0, "call": "Missing"}]}]})");
    // Frame 1 is time 0 of the first state, so 0.5 s falls on frame 31. The calls come in the
    // order in which the components were added.
    engine.StepFrames(31);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnArrive@31", "Listener.OnArrive"}));
    // No transition leads to B, so Play is the only way in. Its event at time 0 is due on the next
    // frame, whereas the unknown state C below is reported by Play itself.
    animator->Play("B");
    engine.StepFrames(1);
    EXPECT_TRUE(log.ContainsText("no component has the operation 'Missing'"));
    animator->Play("C");
    EXPECT_TRUE(log.ContainsText("has no state 'C'"));
}

// The clip lasts 30 frames: frame 1 is time 0, frame 16 is 0.25 s, frame 31 wraps to the start and
// frame 91 is 1.5 s. On the wrap the first key's scale of 1 shows, not the last key's 2.
TEST_F(AnimatorTest, LoopingClipRepeatsKeysAndEvents) {
    root->AddComponent<Walker>();
    MakeAnimator("Bounce", R"({"states": [{"name": "Bounce", "loop": true, "length": 0.5,
        "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.5, "value": [2, 2]}]}],
        "events": [{"time": 0, "call": "Step"}]}]})");
    engine.StepFrames(1);
    EXPECT_EQ(rootPose->scale, (Vec3{1, 1, 1}));
    engine.StepFrames(15);
    EXPECT_NEAR(rootPose->scale.x, 1.5, 1e-3);
    EXPECT_EQ(rootPose->scale.z, 1);  // two-value scale keys keep depth 1
    engine.StepFrames(15);            // wrapped: back at the start
    EXPECT_NEAR(rootPose->scale.x, 1, 1e-3);
    engine.StepFrames(60);
    EXPECT_EQ(calls.size(), 4u);  // at 0, 0.5, 1.0 and 1.5 s
}

TEST_F(AnimatorTest, RealTimeModeAndDisabledAnimatorHold) {
    const char* kSlide = R"({"states": [{"name": "S", "length": 1,
        "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [60, 0]}]}]}]})";
    Animator* animator = MakeAnimator("Slide", kSlide);
    Time::SetScale(0);
    engine.StepFrames(31);
    EXPECT_EQ(rootPose->position.x, 0);  // game time stands still
    // The 31 frames spent at scale 0 are not made up after the switch. The slide moves 60 units a
    // second, one per frame, so 30 more frames give 30.
    animator->SetUpdateMode(true);
    engine.StepFrames(30);
    EXPECT_NEAR(rootPose->position.x, 30, 1e-3);
    animator->SetEnabled(false);
    engine.StepFrames(15);
    EXPECT_NEAR(rootPose->position.x, 30, 1e-3);
    animator->SetEnabled(true);
    // Time spent disabled is dropped: 15 frames on from 30 give 45, where catching up would have
    // given 60.
    engine.StepFrames(15);
    EXPECT_NEAR(rootPose->position.x, 45, 1e-3);
}

TEST_F(AnimatorTest, ControllerAssignedAtRunTimeRestartsAtItsEntry) {
    Animator* animator = MakeAnimator("Visitor", kVisitor);
    animator->SetTrigger("Enter");
    engine.StepFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    // The entry is the second state, so a controller that simply began with its first state would
    // fail here.
    dir.Write("Anim/Other.json", R"({"entry": "Two", "states": [{"name": "One"}, {"name": "Two"}]})");
    EXPECT_TRUE(animator->SetController("Anim/Other"));
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Two");
    // A failed load also drops the controller that was running: the state name becomes empty
    // instead of staying at Two.
    EXPECT_FALSE(animator->SetController("Anim/Absent"));
    engine.StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "");
}

// A message holds the file's path and a JSON pointer to the bad value. Indexes count from 0, so
// keys/1 is the second key.
TEST_F(AnimatorTest, MalformedControllersAreNamedAndLeaveTheAnimatorIdle) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"Syntax", R"({"states": [)", "Invalid JSON in"},
        {"UnknownTarget", R"({"states": [{"name": "A", "transitions": [{"trigger": "Go", "to": "B"}]}]})",
         "at /states/0/transitions/0/to: unknown state \"B\""},
        {"UnknownEntry", R"({"entry": "X", "states": [{"name": "A"}]})", "at /entry: unknown state \"X\""},
        {"UnknownNext", R"({"states": [{"name": "A", "next": "Z"}]})",
         "at /states/0/next: unknown state \"Z\""},
        {"BackwardKeys",
         R"({"states": [{"name": "A", "tracks": [{"property": "position", "keys": [{"time": 1, "value": [0, 0]}, {"time": 0.5, "value": [1, 1]}]}]}]})",
         "at /states/0/tracks/0/keys/1/time: keys must go forward"},
        {"BadVector",
         R"({"states": [{"name": "A", "tracks": [{"property": "position", "keys": [{"time": 0, "value": [1]}]}]}]})",
         "at /states/0/tracks/0/keys/0/value: expected [x, y]"},
        {"MissingPicture",
         R"({"states": [{"name": "A", "tracks": [{"property": "picture", "keys": [{"time": 0, "value": "Pics/none"}]}]}]})",
         "at /states/0/tracks/0/keys/0/value: picture \"Pics/none\" not found"},
        {"BadProperty",
         R"({"states": [{"name": "A", "tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]}]})",
         "at /states/0/tracks/0/property: unknown property \"colour\""},
        {"NoStates", R"({"states": []})", "at /states: a controller needs at least one state"},
        {"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "at /states/1/name: state \"A\" is defined twice"},
        {"NegativeEventTime", R"({"states": [{"name": "A", "events": [{"time": -1, "call": "X"}]}]})",
         "at /states/0/events/0/time: expected a time"},
    };
    for (const Case& c : cases) {
        // Without this, a message logged by an earlier case could satisfy the checks of this one.
        log.Clear();
        dir.Write(std::string("Anim/") + c.name + ".json", c.json);
        auto* animator = root->AddComponent<Animator>();
        EXPECT_FALSE(animator->SetController(std::string("Anim/") + c.name)) << c.name;
        // Frames must run without trouble on an animator whose controller was refused.
        engine.StepFrames(2);
        EXPECT_EQ(animator->CurrentStateName(), "") << c.name;
        EXPECT_TRUE(log.ContainsText(c.message)) << c.name;
        EXPECT_TRUE(log.ContainsText((dir.Path() / "Anim" / (std::string(c.name) + ".json")).string()))
            << c.name;
        // The cases share one root object, so an animator is removed before the next case adds its
        // own.
        SceneObject::Destroy(animator);
    }
}

TEST_F(AnimatorTest, MissingSetterIsReported) {
    // Has to come after SetUp installed the setter and before the controller is set, because the
    // check is made on loading and no frame is stepped here.
    AnimationBindings::Get().position = nullptr;
    MakeAnimator("Visitor", kVisitor);
    EXPECT_TRUE(log.ContainsText("animates position, but no position setter is installed"));
}

}  // namespace
