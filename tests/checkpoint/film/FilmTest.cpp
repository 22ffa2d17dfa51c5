/*
 * Drives the tutorial film one frame at a time and compares what is on screen with the manager's
 * stepIndex. A test opens the scene, lets frames pass with Step, then either waits for the film to
 * advance by itself or calls Next_Step to jump ahead. Captions are measured in code points, so
 * typing speed can be checked to the frame. Leaving the film shows in two places: the active scene
 * becomes "Loading", and the stored key "Scene" names where that screen goes next.
 */
#include <string>
#include <vector>

#include "checkpoint/CheckpointFixture.h"
#include "checkpoint/film/TutorialMgr.h"
#include "checkpoint/services/SoundMgr.h"
#include "platform/data/Prefs.h"
#include "platform/ui/FontService.h"

using plat::AudioClip;
using plat::MixerCommandType;

namespace {

// The loop header does not move i itself: NextCodePoint carries it past one whole code point, so n
// counts characters and not bytes. A Chinese character fills several bytes but adds 1; an empty
// text gives 0.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) plat::NextCodePoint(text, i);
    return n;
}

class FilmTest : public CheckpointFixture {
  protected:
    void OpenFilm() {
        Open("Tutorial");
        // Swapped in before the countdown starts, so its ticks reach the mixer under a name the
        // test can count.
        SoundMgr::Instance->clip_Countdown = AudioClip::Load("Sounds/TestClick");
    }
    TutorialMgr& Film() { return *TutorialMgr::Instance; }
    // Hands back a reference, so a test that needs the old text after a later step has to copy it
    // first.
    const std::string& Caption() { return Get<plat::Label>("Canvas/Content/Text").Text(); }
    bool Shown(std::string_view path) { return Object(path).ActiveSelf(); }
};

TEST_F(FilmTest, TheFirstCaptionComesOneFrameAfterTheCountdownWhichComesOneFrameAfterTheStart) {
    OpenFilm();
    Step();  // first frame
    EXPECT_EQ(Film().stepIndex, -1);
    EXPECT_FALSE(Shown("Canvas/Countdown"));
    Step();
    ASSERT_TRUE(Shown("Canvas/Countdown"));
    EXPECT_FALSE(Shown("Canvas/Content"));
    Countdown& countdown = Get<Countdown>("Canvas/Countdown");

    std::vector<int> numbers;
    std::vector<int> changedOnFrame;
    // Two frames have already run, so the count continues from there.
    int frame = 2;
    // The first pass records 4 on frame 3, then the changes fall on 63, 123, 183 and 243, and the
    // film moves on at 303. The cap of 400 only ends a countdown that is stuck.
    while (Film().stepIndex < 0 && frame < 400) {
        Step();
        ++frame;
        if (numbers.empty() || numbers.back() != countdown.index) {
            numbers.push_back(countdown.index);
            changedOnFrame.push_back(frame);
        }
    }
    EXPECT_EQ(numbers, (std::vector<int>{4, 3, 2, 1, 0}));
    for (std::size_t i = 1; i < changedOnFrame.size(); ++i) {
        EXPECT_EQ(changedOnFrame[i] - changedOnFrame[i - 1], 60) << "about one second a number";
    }
    int ticks = 0;
    for (const auto& play : MixerCommands(MixerCommandType::Play))
        ticks += play.clip == "Sounds/TestClick" ? 1 : 0;
    EXPECT_EQ(ticks, 4) << "four ticks";
    EXPECT_EQ(frame - changedOnFrame.back(), 60) << "the fifth call moves on";
    EXPECT_EQ(Film().stepIndex, 0);
    // The step has begun, but its first character is written one frame later.
    EXPECT_TRUE(Caption().empty());

    Step();
    EXPECT_FALSE(Shown("Canvas/Countdown"));
    EXPECT_TRUE(Shown("Canvas/Content"));
    EXPECT_EQ(Caption(), "该");
    EXPECT_TRUE(Shown("Canvas/Steps/Emblem"));
}

TEST_F(FilmTest, ACaptionReplacedMidTypingShowsNothingOfTheOldOne) {
    OpenFilm();
    Step(2);
    Film().Next_Step();
    // The first character comes on frame 1 and the next on frame 6, so ten frames leave two on
    // screen.
    Step(10);
    const std::string& first = Film().tutorials[0];
    ASSERT_GT(CodePoints(Caption()), 1u);
    ASSERT_LT(CodePoints(Caption()), CodePoints(first)) << "still typing";

    Film().Next_Step();
    Step();
    const std::string& second = Film().tutorials[1];
    EXPECT_EQ(Caption(), "你");
    std::size_t shown = 1;
    while (CodePoints(Caption()) < CodePoints(second)) {
        Step();
        // rfind with position 0 tests for a prefix, so one character from the old caption mixed
        // into the new one fails here.
        ASSERT_EQ(second.rfind(Caption(), 0), 0u)
            << "only the new caption, one code point at a time: " << Caption();
        const std::size_t now = CodePoints(Caption());
        // The difference is unsigned: a caption that shrank would wrap to a huge number and fail
        // as well.
        ASSERT_LE(now - shown, 1u);
        shown = now;
    }
    Step(60);
    EXPECT_EQ(Caption(), second) << "the old typewriter never comes back";
}

TEST_F(FilmTest, TypingTakesThreeQuartersOfATenthOfASecondPerCodePoint) {
    OpenFilm();
    Step(2);
    Film().Next_Step();
    Step();
    const std::string& caption = Film().tutorials[0];  // 21 code points, Chinese and Latin mixed
    int frames = 0;
    // The step above has already shown one code point. The other 20 take five frames each, 100 in
    // all, far below the cap.
    while (Caption() != caption && frames < 600) {
        Step();
        ++frames;
    }
    // Each wait of 0.075 s ends on the first frame that reaches it: the fifth of 1/60 s.
    EXPECT_EQ(frames, static_cast<int>(CodePoints(caption) - 1) * 5);
}

TEST_F(FilmTest, TheFilmPlaysItselfThroughEveryCaptionOnceAndLeavesForTheDay) {
    OpenFilm();
    std::vector<int> steps;
    int frames = 0;
    while (engine().ActiveSceneName() == "Tutorial" && frames < 120 * 60) {
        Step();
        ++frames;
        // The manager may be gone once the scene changes, hence the null test. Indices are noted
        // on change only, so a skipped or repeated caption would show in the list.
        if (TutorialMgr* film = TutorialMgr::Instance.Get();
            film && film->stepIndex >= 0 && (steps.empty() || steps.back() != film->stepIndex)) {
            steps.push_back(film->stepIndex);
        }
    }
    std::vector<int> expected;
    for (int i = 0; i <= TutorialMgr::kLeaveStep; ++i) expected.push_back(i);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(engine().ActiveSceneName(), "Loading");
    EXPECT_EQ(plat::Prefs::Get().GetString("Scene"), "Game");
    EXPECT_LT(frames, 90 * 60) << "a short film";
}

TEST_F(FilmTest, AfterTheLastCaptionTheNextStepLeavesWithoutShowingACaptionAgain) {
    OpenFilm();
    Step(2);
    // From -1, seventeen calls end on index 16.
    for (int i = 0; i < 17; ++i) Film().Next_Step();
    // Fifteen characters are complete after 1 + 14 * 5 = 71 frames, which leaves 29 of holding.
    Step(100);  // typed in full, not yet held long enough to move on by itself
    ASSERT_EQ(Film().stepIndex, 16);
    const std::string last = Caption();
    EXPECT_EQ(last, "你的工作很重要，所以一定要做好");
    Film().Next_Step();
    EXPECT_EQ(Caption(), last);
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Loading");
    EXPECT_EQ(plat::Prefs::Get().GetString("Scene"), "Game");
}

TEST_F(FilmTest, SkipLeavesForTheDayThroughTheLoadingScreen) {
    plat::Prefs::Get().SetInt("SkipButtonState", 1);
    OpenFilm();
    Step(2);
    ASSERT_TRUE(Shown("Canvas/BtnSkip"));
    Tap(ScreenPoint("Canvas/BtnSkip"));
    // No Step is needed: the scene has already changed when Tap returns.
    EXPECT_EQ(plat::Prefs::Get().GetString("Scene"), "Game");
    EXPECT_EQ(engine().ActiveSceneName(), "Loading");
}

TEST_F(FilmTest, TheSkipButtonKeepersByTheirTwoKeys) {
    struct Case {
        int buttonState;  // "SkipButtonState"; -1: absent
        int visited;      // "skipData"; -1: absent
        bool shownAtStart;
    };
    // On a first visit the button stays as the scene has it (hidden until revealed); from the
    // second visit on it is shown.
    for (const Case c : {Case{-1, -1, false}, Case{1, -1, true}, Case{-1, 1, true}, Case{1, 1, true}}) {
        // Each run writes "skipData", so without this a case would inherit the visit of the one
        // before.
        plat::Prefs::Get().DeleteAll();
        if (c.buttonState >= 0) plat::Prefs::Get().SetInt("SkipButtonState", c.buttonState);
        if (c.visited >= 0) plat::Prefs::Get().SetInt("skipData", c.visited);
        OpenFilm();
        Step();
        EXPECT_EQ(Shown("Canvas/BtnSkip"), c.shownAtStart) << c.buttonState << " " << c.visited;
        // In the first case the key is already 1 while the button is still hidden: that visit is
        // judged by the value from before it.
        EXPECT_EQ(plat::Prefs::Get().GetInt("skipData", -1), 1);
    }

    // A first visit: the first caption reveals the button for good.
    plat::Prefs::Get().DeleteAll();
    OpenFilm();
    Step(2);
    Film().Next_Step();
    Step();
    EXPECT_TRUE(Shown("Canvas/BtnSkip"));
    EXPECT_EQ(plat::Prefs::Get().GetInt("SkipButtonState", -1), 1);
}

}  // namespace
