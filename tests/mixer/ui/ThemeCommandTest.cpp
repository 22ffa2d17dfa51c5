/*
 * Sends the theme and colour commands and follows their effects frame by frame. A theme change
 * runs its callback and notifies the host at once, then opens a TransitionPanel; the model changes
 * when that panel is opaque, and the panel then fades out. A colour change takes the same delayed
 * path in the game scene, but is immediate in the main scene and has no effect elsewhere. EventLog
 * records the model's change events, so the tests can check their order and their absence.
 */
#include "MixerUiFixture.h"
#include "mixer/ui/ThemeCommands.h"
#include "mixer/ui/TransitionPanel.h"

namespace Beatloom::testing {
namespace {

// A transition of speed 3 is opaque after 20 frames of 1/60 s.
constexpr int kTransitionFrames = 20;

using ThemeCommandTest = MixerUiFixture;

TEST_F(ThemeCommandTest, CallbackRunsAtOnceAndTheThemeChangesWhenTheTransitionIsOpaque) {
    EnterScene(SceneController::kGameScene);
    const RhythmTheme& target = Theme("Ocean");
    bool called = false;
    Proj().SendCommand(ChangeThemeCommand(&target, [&] {
        called = true;
        EXPECT_NE(Model().CurrentTheme(), &target) << "the callback comes before the change";
    }));
    EXPECT_TRUE(called);
    EXPECT_EQ(host_->Calls(), (std::vector<plat::HostCall>{{"changeState", {4}}}));
    UI::TransitionPanel* transition = UI::GameUI::Instance()->GetPanel<UI::TransitionPanel>();
    ASSERT_NE(transition, nullptr);
    plat::Handle<UI::TransitionPanel> handle(transition);

    // After 19 frames alpha is 19 * 3 / 60 = 0.95, so the change is still one frame away.
    Step(kTransitionFrames - 1);
    EXPECT_NE(Model().CurrentTheme(), &target);
    Step(1);
    EXPECT_EQ(Model().CurrentTheme(), &target);
    // The pointer is still good here because the fade-out has only begun; after the next steps
    // only the handle may be asked.
    EXPECT_FLOAT_EQ(transition->Alpha(), 1);
    EXPECT_EQ(UI::GameUI::Instance()->GetPanel<UI::TransitionPanel>(), nullptr) << "closing it began";

    Step(kTransitionFrames);
    EXPECT_FALSE(handle) << "the transition faded out and is gone";
}

TEST_F(ThemeCommandTest, ChoosingTheCurrentThemeAgainStillTransitionsAndResetsTheColour) {
    EnterScene(SceneController::kMainScene);
    const RhythmTheme& current = *Model().CurrentTheme();
    // Set before the EventLog exists, so this change is not recorded and the later reset to Light
    // is visible.
    Model().SetCurrentColor("Dark");
    EventLog events(Proj());

    Proj().SendCommand(ChangeThemeCommand(&current));
    EXPECT_TRUE(events.seen.empty());
    Step(kTransitionFrames);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"theme " + current.ID, "color Light"}));
    EXPECT_EQ(Model().CurrentColor(), "Light");
}

TEST_F(ThemeCommandTest, CommandsWithoutTheirValueDoNothing) {
    // In the game scene a valid command of either kind would open a transition, so finding none
    // means something.
    EnterScene(SceneController::kGameScene);
    EventLog events(Proj());
    Proj().SendCommand(ChangeThemeCommand(nullptr, [] { ADD_FAILURE() << "no theme, no callback"; }));
    Proj().SendCommand(ChangeThemeColorCommand(std::nullopt));
    // Covers a whole fade-in and fade-out, so a delayed change would be caught too.
    Step(kTransitionFrames * 2);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(host_->Calls().empty());
    EXPECT_EQ(UI::GameUI::Instance()->GetPanel<UI::TransitionPanel>(), nullptr);
}

TEST_F(ThemeCommandTest, ColourSwitchDependsOnTheScene) {
    struct Case {
        const char* scene;
        // 0 means the colour has changed by the time SendCommand returns.
        int framesUntilSwitch;  // -1: never
    };
    const Case cases[] = {
        {SceneController::kGameScene, kTransitionFrames},
        {SceneController::kMainScene, 0},
        {"Elsewhere", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EnterScene(c.scene);
        // The model is shared by the whole process, so the Dark left by the previous case has to
        // be undone.
        Model().SetCurrentColor("Light");
        Proj().SendCommand(ChangeThemeColorCommand(std::string("Dark")));
        if (c.framesUntilSwitch > 0) {
            EXPECT_EQ(Model().CurrentColor(), "Light");
            Step(c.framesUntilSwitch - 1);
            EXPECT_EQ(Model().CurrentColor(), "Light");
            Step(1);
        }
        if (c.framesUntilSwitch >= 0) {
            EXPECT_EQ(Model().CurrentColor(), "Dark");
        } else {
            Step(kTransitionFrames * 2);
            EXPECT_EQ(Model().CurrentColor(), "Light");
        }
        EXPECT_TRUE(host_->Calls().empty()) << "no state code for a colour";
        // Lets the transition fade out, 20 frames and one to spare, before the next case enters
        // its scene.
        Step(kTransitionFrames + 1);
    }
}

TEST_F(ThemeCommandTest, MakingAColourCommandOutsideTheGameSceneLoadsTheGameScene) {
    EnterScene("Elsewhere");
    // The command is never sent; constructing it is enough to request the game scene, which
    // becomes active on the next frame.
    ChangeThemeColorCommand made(std::string("Dark"));
    EXPECT_EQ(engine_->ActiveSceneName(), "Elsewhere") << "the command still runs in this scene";
    Step(1);
    EXPECT_EQ(engine_->ActiveSceneName(), SceneController::kGameScene);
}

}  // namespace
}  // namespace Beatloom::testing
