// The quiet loop under the screens where nothing else plays: one piece across the shell's screens,
// the mixer's own from its loading screen to its tutorial, nothing once the player is on the stage or
// in the other game (which has its own music).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Ambience.h"
#include "support/HeadlessFixture.h"

namespace {

// Each test gets the platform and both games registered on a headless engine, without opening a
// scene, so the test picks its own first screen.
class AmbienceTest : public plat::testing::HeadlessFixture {
  protected:
    AmbienceTest() {
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
    }
    // This body runs before the base fixture is torn down, so engine_ can still change scenes and
    // step. The empty scene replaces whichever one the test ended in.
    ~AmbienceTest() override {
        engine_->RegisterScene("Quiet", [](plat::Scene&) {});
        engine_->LoadScene("Quiet");
        Step(30);
    }
    // The scene is compared only after two steps, since LoadScene does not switch on the spot. A
    // failed ASSERT leaves this helper only; the test itself runs on.
    void Open(const char* scene) {
        engine_->LoadScene(scene);
        Step(2);
        ASSERT_EQ(engine_->ActiveSceneName(), scene);
    }
    // No clip reads as an empty string, so comparing with "" checks for silence.
    std::string Playing() {
        const plat::AudioClip* clip = AmbiencePlayer::Get().Playing();
        return clip ? clip->name : "";
    }
    // Lists the starts recorded so far, oldest first. The suffix matches the shell's piece and the
    // mixer's alike, and a restart of the same piece would show as a second entry, which Playing()
    // cannot tell.
    std::vector<std::string> AmbiencePlays() {
        std::vector<std::string> clips;
        for (const plat::MixerCommandRecord& play : MixerCommands(plat::MixerCommandType::Play))
            if (play.clip.ends_with("Music/Ambience")) clips.push_back(play.clip);
        return clips;
    }
};

TEST_F(AmbienceTest, EachGameKeepsItsPieceAcrossItsScreensAndTheStageEndsIt) {
    Open("health");
    EXPECT_EQ(Playing(), "Shell/Music/Ambience");
    Open("ModeSelect");
    EXPECT_EQ(Playing(), "Shell/Music/Ambience");
    EXPECT_EQ(AmbiencePlays(), std::vector<std::string>{"Shell/Music/Ambience"})
        << "one piece, not restarted";

    Open("BeatloomLoading");
    EXPECT_EQ(Playing(), "UI/Music/Ambience");
    Open("BeatloomMain");
    EXPECT_EQ(Playing(), "UI/Music/Ambience");
    // Stored before the scene opens, so that the tutorial panel is there to press through.
    plat::Prefs::Get().SetInt("LearnTutorial", 0);
    Open("BeatloomGame");
    StepSeconds(0.5);
    EXPECT_EQ(Playing(), "UI/Music/Ambience") << "under the tutorial";
    EXPECT_EQ(AmbiencePlays(), (std::vector<std::string>{"Shell/Music/Ambience", "UI/Music/Ambience"}));

    engine_->Find("GameUI/TutorialPanel/Background/Page_1/NextBtn")->GetComponent<plat::Button>()->Press();
    engine_->Find("GameUI/TutorialPanel/Background/Page_2/AgreeBtn")->GetComponent<plat::Button>()->Press();
    StepSeconds(0.5);
    EXPECT_EQ(Playing(), "") << "the stage is the player's";
    // Opened a second time with the tutorial already agreed to, so the silence here does not come
    // from a button press.
    Open("BeatloomGame");
    EXPECT_EQ(engine_->Find("GameUI/TutorialPanel"), nullptr);
    EXPECT_EQ(Playing(), "") << "no tutorial, no ambience";

    Open("ModeSelect");
    EXPECT_EQ(Playing(), "Shell/Music/Ambience");
    Open("Main");
    EXPECT_EQ(Playing(), "") << "the door game plays its own menu music";
}

TEST_F(AmbienceTest, TheSoundsAWindowDecodesAheadAreTheOnesTheLaunchsFirstScreensPlay) {
    doorbeat::LaunchGame(*engine_);
    StepSeconds(3.5);
    ASSERT_EQ(engine_->ActiveSceneName(), "ModeSelect");
    // The current piece is wrapped in a list, so LaunchSounds() must name exactly that one clip;
    // the next check also demands that it was started just once.
    EXPECT_EQ(std::vector<std::string>{Playing()}, doorbeat::LaunchSounds());
    EXPECT_EQ(AmbiencePlays(), doorbeat::LaunchSounds());
}

}  // namespace
