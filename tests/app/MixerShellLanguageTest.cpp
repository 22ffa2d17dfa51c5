// Every screen of the start-up shell and the mixer, in both languages: a label the player reads either
// comes from the label table or is filled in by the game, and an English screen shows no Chinese.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerPanels.h"
#include "mixer/ui/MixesPanel.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
#include "platform/host/DesktopHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Localization.h"
#include "support/HeadlessFixture.h"
#include "support/MixFiles.h"

namespace {

using Beatloom::UI::GameUI;

using plat::testing::WriteMix;

// Runs the start-up and mixer scenes on a headless engine, once per language, and inspects the
// labels shown after each step. The constructor prepares the host answers, registers the games and
// picks the language before any scene is opened. Open then changes scene and
// ExpectScreenInLanguage judges whatever is showing at that moment, so each panel change needs its
// frames stepped before the check.
class MixerShellLanguage : public plat::testing::HeadlessFixture,
                           public ::testing::WithParamInterface<const char*> {
  protected:
    MixerShellLanguage() {
        setenv("XDG_MUSIC_DIR", (Scratch() / "Music").c_str(), 1);
        mixes_ = Scratch() / "Music" / "Doorbeat";
        // The channel that shows the most: the notice, the language button, rewards, privacy, service.
        host_->AnswerString("getChannel", "hw");
        host_->AnswerBool("getReward", true);
        host_->AnswerInt("getAge", 12);
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
        LocalizationManager::GetInstance().setLang(GetParam());
    }
    // The engine belongs to the base fixture and still exists while this body runs, so the last
    // screen can be swapped for an empty scene and given 30 frames to go. The variable is
    // process-wide and would otherwise reach later tests.
    ~MixerShellLanguage() override {
        unsetenv("XDG_MUSIC_DIR");
        engine_->RegisterScene("Quiet", [](plat::Scene&) {});
        engine_->LoadScene("Quiet");
        Step(30);
    }

    // Wrapping the parameter in a string compares the text; two plain char pointers would compare
    // addresses.
    bool English() const { return std::string(GetParam()) == LocalizationManager::english; }

    // The ASSERT needs a void function, and a failure returns from this helper only, not from the
    // test that called it.
    void Open(const char* scene) {
        engine_->LoadScene(scene);
        Step(2);
        ASSERT_EQ(engine_->ActiveSceneName(), scene);
        StepSeconds(0.5);  // panels fade in
    }

    // What is on screen now, checked label by label.
    void ExpectScreenInLanguage(const std::string& screen) {
        const std::vector<ShownLabel> labels = LocalizationManager::ShownLabels();
        // With an empty list the loop below would check nothing and the screen would pass.
        EXPECT_FALSE(labels.empty()) << screen << " shows no text at all";
        for (const ShownLabel& label : labels) {
            const std::string where = screen + ": " + label.path + " '" + label.text + "'";
            EXPECT_NE(label.source, LabelTextSource::Layout) << where << " is a fixed text with no table key";
            if (label.source == LabelTextSource::Table) {
                EXPECT_TRUE(label.keyInTable)
                    << where << ": the key '" << label.key << "' is not in the table";
            }
            // The check runs one way only: Latin text on a Chinese screen is accepted. It covers
            // text filled in by the game as well as text from the table.
            if (English()) {
                EXPECT_FALSE(LocalizationManager::HasCjk(label.text)) << where << " on an English screen";
            }
        }
    }

    std::filesystem::path mixes_;
};

TEST_P(MixerShellLanguage, EveryScreenReadsInTheLanguage) {
    Open("health");
    ASSERT_NE(engine_->Find("Canvas/Notice"), nullptr);
    ExpectScreenInLanguage("the health notice");
    Open("ModeSelect");
    ExpectScreenInLanguage("the mode selection");
    {
        // This host lives only inside the block, so it is destroyed before the frame stepped below
        // and before the mixer opens.
        plat::DesktopHost desktop;
        desktop.Call("exit");
        ASSERT_TRUE(desktop.QuitConfirmShowing());
        Step();
        ExpectScreenInLanguage("the question before quitting");
    }
    Step();

    Open("BeatloomLoading");
    ExpectScreenInLanguage("the mixer's loading screen");
    Open("BeatloomMain");
    ExpectScreenInLanguage("the mixer's main menu");
    GameUI::Instance()->ShowPanel<Beatloom::UI::MixesPanel>();
    StepSeconds(0.5);
    ExpectScreenInLanguage("my mixes, empty");
    GameUI::Instance()->HidePanel<Beatloom::UI::MixesPanel>();
    StepSeconds(0.5);

    std::filesystem::create_directories(mixes_);
    // Files 0 to 3 already cover both texts with both colours: 0 and 3 are Dark, 1 and 2 Light.
    // The Chinese text in them must not reach a label in the English run.
    for (int i = 0; i < 9; ++i)
        WriteMix(mixes_ / ("mix" + std::to_string(i) + ".flac"), i % 2 ? "海底派对" : "超级咕噜宝", 0.1,
                 i % 3 ? "Light" : "Dark");
    // Shown anew after the files are written; nine of them must spill onto a second page.
    Beatloom::UI::MixesPanel* mixes = GameUI::Instance()->ShowPanel<Beatloom::UI::MixesPanel>();
    StepSeconds(0.5);
    ASSERT_EQ(mixes->PageCount(), 2);
    ExpectScreenInLanguage("my mixes, first page");
    mixes->Click_Delete(0);
    Step();
    ExpectScreenInLanguage("my mixes, asking before a delete");
    mixes->ConfirmDelete(false);
    mixes->Click_Rename(1);
    Step();
    ExpectScreenInLanguage("my mixes, naming a mix");
    mixes->ConfirmRename(false);
    // Both panels are hidden first, so the labels checked next are those of the theme screen.
    GameUI::Instance()->HidePanel<Beatloom::UI::MixesPanel>();
    GameUI::Instance()->HidePanel<Beatloom::UI::MainMenuPanel>();
    GameUI::Instance()->ShowPanel<Beatloom::UI::ThemePanel>();
    StepSeconds(0.8);
    ExpectScreenInLanguage("the theme screen with its list");

    // Must come before the scene opens: the tutorial has to be showing for its button to be found
    // below.
    plat::Prefs::Get().SetInt("LearnTutorial", 0);
    Open("BeatloomGame");
    ExpectScreenInLanguage("the stage with the tutorial's first page");
    plat::SceneObject* next = engine_->Find("GameUI/TutorialPanel/Background/Page_1/NextBtn");
    ASSERT_NE(next, nullptr);
    next->GetComponent<plat::Button>()->Press();
    Step();
    ExpectScreenInLanguage("the tutorial's second page");
}

// The lambda makes the language the test name's suffix, zh or en.
INSTANTIATE_TEST_SUITE_P(BothLanguages, MixerShellLanguage, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
