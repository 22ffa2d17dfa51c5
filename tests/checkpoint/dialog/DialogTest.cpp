// The dialog box: the typewriter's pace with and without the first-day guide, spoken lines closing by
// themselves, tips waiting for "Continue", and the continue action.
#include "checkpoint/DayFixture.h"

namespace {

// Drives the scene's real dialog box frame by frame, at sixty frames to the second, and reads back
// its text, buttons, voice and host calls. Each fixture test starts from a hidden box and an empty
// host log, shows a text, then either lets time pass or presses Continue. The stored action and
// the static guiding flag are the state that can leak from one step to the next. The code point
// test needs no scene.
class DialogTest : public DayFixture {
  protected:
    void SetUp() override {
        OpenDay();
        box_ = &Dialog();
        // Opening the day may leave a box or an action behind; hiding clears both. The log is
        // emptied last, so the host calls counted later come from the test itself.
        box_->HideDialog();
        Step();
        host_->ClearCalls();
    }
    // The flag is static and the pacing test ends with it true, which would speed up the typing in
    // later tests.
    void TearDown() override { GuideMgr::guiding = false; }
    // Frames until the box hides (or `limit`).
    int FramesUntilClosed(int limit) {
        // Counting from 1 makes the result the number of frames stepped. A box that stays open
        // gives -1, which matches no expected count.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (!DialogShown()) return frame;
        }
        return -1;
    }
    DialogMgr* box_ = nullptr;
};

TEST_F(DialogTest, ASpokenLineTypesOneCodePointAtATimeAndClosesByItself) {
    struct Case {
        bool guiding;
        int closesAfterFrames;  // n = 5 characters
    };
    // 5 x 0.1 + 0.5 = 1.0 s; guided 5 x 0.05 + 1.0 = 1.25 s.
    for (const Case c : {Case{false, 60}, Case{true, 75}}) {
        GuideMgr::guiding = c.guiding;
        box_->ShowDialog(Dialog_Type::Dialogue, "是的，是今", false);
        EXPECT_EQ(box_->dialog_Text->Text(), "是") << "the first glyph shows at once";
        // 0.05 s is 3 frames and 0.1 s is 6. These frames are stepped before the count starts, so
        // they are added back below.
        const int perCharacter = c.guiding ? 3 : 6;
        Step(perCharacter);
        EXPECT_EQ(box_->dialog_Text->Text(), "是的");
        EXPECT_EQ(FramesUntilClosed(200) + perCharacter, c.closesAfterFrames) << "guiding " << c.guiding;
    }
}

TEST_F(DialogTest, ATipWaitsForContinueAndRunsItsActionBeforeHiding) {
    bool seenShown = false;
    int runs = 0;
    box_->SetAction([&] {
        ++runs;
        seenShown = DialogShown();
    });
    box_->ShowDialog(Dialog_Type::Tip, "成功抓捕到一名伪人，你可以继续工作了", true);
    EXPECT_TRUE(box_->tipBtns->ActiveSelf());
    EXPECT_FALSE(box_->guideBtns->ActiveSelf());
    EXPECT_TRUE(box_->mask->ActiveSelf());
    // Eighteen characters at 0.1 s plus the 0.5 s pause would have closed a spoken line after 2.3
    // s.
    StepSeconds(10);
    EXPECT_TRUE(DialogShown()) << "a tip never closes by itself";
    EXPECT_EQ(runs, 0);
    Continue();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(seenShown) << "the action runs before the box hides";
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(box_->continueAction) << "closing clears the action";
}

TEST_F(DialogTest, TheActionIsKeptAcrossANewDialogAndClearedByHiding) {
    int runs = 0;
    box_->SetAction([&] { ++runs; });
    box_->ShowDialog(Dialog_Type::Dialogue, "第一句", false);
    Step(4);
    box_->ShowDialog(Dialog_Type::Dialogue, "第二", false);
    EXPECT_EQ(box_->dialog_Text->Text(), "第") << "the new text replaces the old one's typing";
    // Two characters: 2 x 0.1 + 0.5 = 0.7 s, counted from the second dialog.
    StepSeconds(0.7);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(runs, 1) << "the action set before the first dialog runs once, when the second closes";

    // Adding 10 tells the two actions apart: 11 would mean this one ran, 2 that the first ran
    // again.
    box_->SetAction([&] { runs += 10; });
    box_->ShowDialog(Dialog_Type::Dialogue, "再见", false);
    box_->HideDialog();
    StepSeconds(2);
    EXPECT_EQ(runs, 1) << "hiding drops the action without running it";
}

TEST_F(DialogTest, EveryDialogReportsItsScreenAndOnlyTipsAndGuideTextsTalk) {
    box_->ShowDialog(Dialog_Type::Guide, "祝你好运!", true);
    EXPECT_TRUE(box_->guideBtns->ActiveSelf());
    EXPECT_TRUE(SoundMgr::Instance->audio_Voice->IsPlaying());
    // Five characters take 0.5 s to type, so the voice has just ended.
    StepSeconds(0.6);
    EXPECT_FALSE(SoundMgr::Instance->audio_Voice->IsPlaying()) << "the voice stops with the last character";
    EXPECT_TRUE(DialogShown()) << "a guide text waits for next or skip";
    // Same third argument as the guide text above, so the silence comes from the dialog type.
    box_->ShowDialog(Dialog_Type::Dialogue, "有什么不对的地方吗?", true);
    EXPECT_FALSE(SoundMgr::Instance->audio_Voice->IsPlaying());
    EXPECT_EQ(host_->CountOf("changeState"), 2);
    EXPECT_EQ(host_->Calls().back(), (plat::HostCall{"changeState", {9}}));
}

TEST(DialogCharacters, UTF8IsSplitIntoCodePointsAndABrokenByteStandsAlone) {
    EXPECT_EQ(DialogMgr::Characters("a是!"), (std::vector<std::string_view>{"a", "是", "!"}));
    EXPECT_EQ(DialogMgr::Characters("😀x"), (std::vector<std::string_view>{"😀", "x"}));
    // These are the first two of the three bytes of 是. With the last one cut off, each byte
    // becomes its own piece instead of being read past the end.
    EXPECT_EQ(DialogMgr::Characters("\xE6\x98"), (std::vector<std::string_view>{"\xE6", "\x98"}));
}

}  // namespace
