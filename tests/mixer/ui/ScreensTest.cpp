/*
 * Plays through the shipped scenes the way a user would: enter a scene, press buttons by object
 * path, step frames, then look at the open panels, the model, the stored tutorial flag and the
 * codes sent to the host. SetUp puts the shipped layouts over the fixture's empty scenes, so the
 * scene scripts and button wiring are exercised too. Much of this happens some frames after the
 * press that caused it, so the step counts are part of what is tested.
 */
#include "MixerUiFixture.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/ui/MixerPanels.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"

namespace Beatloom::testing {
namespace {

// A fade of speed s lasts 60 / s frames of 1/60 s, so speed 10 takes 6 frames and speed 3 takes
// 20.
constexpr int kPanelFadeFrames = 6;        // speed 10
constexpr int kTransitionFadeFrames = 20;  // speed 3

// The mixer's scenes as shipped.
class ScreensTest : public MixerUiFixture {
  protected:
    void SetUp() override {
        MixerUiFixture::SetUp();
        // The shipped layouts in place of the fixture's empty main and game scenes.
        const std::vector<std::string_view> replaced = {SceneController::kMainScene,
                                                        SceneController::kGameScene};
        for (std::string_view scene : replaced) {
            // The name is captured by value because the builder runs when the scene is loaded,
            // after this loop has ended.
            engine_->ReplaceScene(std::string(scene), [scene](plat::Scene&) {
                plat::Layout::BuildScene("Scenes/" + std::string(scene));
            });
        }
        // Also brings in the loading scene, which the fixture does not register.
        plat::Layout::RegisterScenes(*engine_, "Scenes", replaced);
    }
    UI::GameUI& Ui() { return *UI::GameUI::Instance(); }
    // A failed ASSERT leaves only this helper, so the calling test carries on after it.
    void Press(const char* path) {
        plat::SceneObject* object = engine_->Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_NE(object->GetComponent<plat::Button>(), nullptr) << path;
        object->GetComponent<plat::Button>()->Press();
    }
    // Gives an empty list when the theme list is not open.
    std::vector<UI::GameThemeItem*> ListedThemes() {
        std::vector<UI::GameThemeItem*> items;
        if (auto* list = Ui().GetPanel<UI::MiniThemePanel>())
            list->GameObject().GetComponentsInChildren(items);
        return items;
    }
};

TEST_F(ScreensTest, FirstVisitShowsTheTutorialAndMarksItSeenOnceItHasFadedIn) {
    EnterScene(SceneController::kGameScene);
    Step(1);
    ASSERT_NE(Ui().GetPanel<UI::GamePanel>(), nullptr);
    UI::TutorialPanel* tutorial = Ui().GetPanel<UI::TutorialPanel>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_GT(tutorial->GameObject().SiblingIndex(),
              Ui().GetPanel<UI::GamePanel>()->GameObject().SiblingIndex());
    // One frame in, the tutorial is open but still fading, so the flag must not be set yet.
    EXPECT_EQ(plat::Prefs::Get().GetInt("LearnTutorial"), 0);
    Step(kPanelFadeFrames);
    EXPECT_EQ(plat::Prefs::Get().GetInt("LearnTutorial"), 1) << "set without pressing agree";

    // Leaving and returning builds the game scene's panels anew, so only the stored flag can keep
    // the tutorial away.
    EnterScene(SceneController::kMainScene);
    EnterScene(SceneController::kGameScene);
    Step(1);
    EXPECT_NE(Ui().GetPanel<UI::GamePanel>(), nullptr);
    EXPECT_EQ(Ui().GetPanel<UI::TutorialPanel>(), nullptr);
}

TEST_F(ScreensTest, ThemeButtonClosesTheListWhileTheTransitionFadesIn) {
    EnterScene(SceneController::kMainScene);
    Step(2);  // the scene script opens the menu, the menu wires its buttons
    Press("GameUI/MainMenuPanel/Panel/StartBtn");
    Step(kPanelFadeFrames + 4);  // menu fades out; screen, list and its buttons come up a frame apart
    ASSERT_NE(Ui().GetPanel<UI::ThemePanel>(), nullptr);
    std::vector<UI::GameThemeItem*> items = ListedThemes();
    std::vector<std::string> listed;
    for (auto* item : items) listed.push_back(item->Theme()->ID);
    EXPECT_EQ(listed, (std::vector<std::string>{"Garden", "Ocean", "Space"}))
        << "the hidden theme has no button";
    // EnterScene cleared the recorded calls, so these are just the codes sent since then, in
    // order.
    EXPECT_EQ(host_->Calls(), (std::vector<plat::HostCall>{{"changeState", {1}}, {"changeState", {5}}}));

    // GetPanel stops finding the list as soon as closing starts, so a handle is needed to see when
    // it is really destroyed.
    plat::Handle<UI::MiniThemePanel> list(Ui().GetPanel<UI::MiniThemePanel>());
    // Index 1 is Ocean, by the order checked above.
    items[1]->GetComponent<plat::Button>()->Press();
    EXPECT_EQ(Ui().GetPanel<UI::MiniThemePanel>(), nullptr);
    Step(kPanelFadeFrames);
    EXPECT_FALSE(list) << "the list is gone after 0.1 s";
    EXPECT_NE(Model().CurrentTheme()->ID, "Ocean") << "the transition is still fading in";
    // 14 more frames make 20 since the press, when the transition is opaque and the theme changes
    // beneath it.
    Step(kTransitionFadeFrames - kPanelFadeFrames);
    EXPECT_EQ(Model().CurrentTheme()->ID, "Ocean");
    const plat::Picture* splash = Ui().GetPanel<UI::ThemePanel>()->mBackground.Get();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Sprite(), Proj().GetSystem<ResSystem>()->GetSlpash(Theme("Ocean"), "Light"));
}

TEST_F(ScreensTest, HiddenThemeIsStartedFromItsBanner) {
    EnterScene(SceneController::kMainScene);
    Step(1);
    // Goes straight to the theme screen instead of through the menu's start button.
    Ui().HidePanel<UI::MainMenuPanel>();
    Ui().ShowPanel<UI::ThemePanel>();
    Step(2);
    Press("GameUI/ThemePanel/Panel/SuperGlimbo/Panel/StartBtn");
    Step(kTransitionFadeFrames);
    EXPECT_EQ(Model().CurrentTheme()->ID, "SuperGlimbo");
    EXPECT_TRUE(Model().CurrentTheme()->IsHide);
}

TEST_F(ScreensTest, GamePanelButtons) {
    // Marks the tutorial as seen, so it does not open with the game panel.
    plat::Prefs::Get().SetInt("LearnTutorial", 1);
    EnterScene(SceneController::kGameScene);
    Step(kPanelFadeFrames + 1);
    RhythmSystem& rhythm = *Proj().GetSystem<RhythmSystem>();
    ASSERT_FALSE(rhythm.IsPaused());

    Press("GameUI/GamePanel/Top/PauseBtn");
    EXPECT_TRUE(rhythm.IsPaused()) << "an empty stage still pauses";
    Press("GameUI/GamePanel/Top/PauseBtn");
    EXPECT_FALSE(rhythm.IsPaused());

    Press("GameUI/GamePanel/Top/ThemeBtn");
    EXPECT_NE(Ui().GetPanel<UI::MiniThemePanel>(), nullptr);

    // No frame is stepped before the check, so the panel must recolour as part of the model's
    // change.
    Model().SetCurrentColor("Dark");
    const plat::Picture* top = Ui().GetPanel<UI::GamePanel>()->mTop.Get();
    EXPECT_EQ(top->GetColor(), Model().CurrentTheme()->DarkPanelColor);

    // Drops the codes sent by the earlier presses, leaving only what the home button sends.
    host_->ClearCalls();
    Press("GameUI/GamePanel/Top/HomeBtn");
    EXPECT_EQ(host_->Calls(), (std::vector<plat::HostCall>{{"changeState", {3}}}));
    // The scene has to load and its script then has to open the menu.
    Step(2);
    EXPECT_EQ(engine_->ActiveSceneName(), SceneController::kMainScene);
    EXPECT_NE(Ui().GetPanel<UI::MainMenuPanel>(), nullptr);
}

TEST_F(ScreensTest, LoadingSceneOpensTheMainSceneAfterThreeSeconds) {
    EnterScene(SceneController::kLoadingScene);
    // EnterScene has already run one frame, so this makes 179 of the 180 frames in three seconds;
    // the next 4 step past the limit.
    Step(3 * 60 - 2);
    EXPECT_EQ(engine_->ActiveSceneName(), SceneController::kLoadingScene);
    Step(4);
    EXPECT_EQ(engine_->ActiveSceneName(), SceneController::kMainScene);
}

}  // namespace
}  // namespace Beatloom::testing
