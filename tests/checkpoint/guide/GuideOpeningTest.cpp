// The day's opening: the guide texts, skip, the opening sequence that asks for the first visitor, and
// the rewarded recognition hint at the window.
#include "checkpoint/DayFixture.h"
#include "platform/anim/Animator.h"

namespace {

// GuideMgr keeps guiding and guide_Index as class-wide state, which a scene load does not reset.
class GuideOpeningTest : public DayFixture {
  protected:
    // Without this reset a test that stops inside the walkthrough would hand its step to the next
    // one.
    void TearDown() override {
        GuideMgr::guiding = false;
        GuideMgr::guide_Index = 0;
    }
    plat::Button& GuideButton(const char* name) {
        return *Dialog().guideBtns->FindDeep(name)->GetComponent<plat::Button>();
    }
};

TEST_F(GuideOpeningTest, NextWalksTheNineTextsAndTheLastOneStartsTheOpening) {
    OpenDay();
    EXPECT_EQ(Dialog().currentType, Dialog_Type::Guide);
    // Text 0 is up when the day opens, so eight presses reach text 8 and the ninth, below the
    // loop, ends the texts.
    for (int i = 1; i <= 8; ++i) {
        GuideButton("Next").Press();
        EXPECT_EQ(GuideMgr::guide_Index, i);
        EXPECT_EQ(DialogText(), GuideMgr::guides[static_cast<std::size_t>(i)]);
        if (i == 2) {
            EXPECT_TRUE(Shown(Desk().view_Todays)) << "the third text shows today's list";
        } else if (i == 4) {
            EXPECT_FALSE(Shown(Desk().view_Todays)) << "and the fifth puts it back";
        }
    }
    GuideButton("Next").Press();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(GuideMgr::guide_Index, 0);
    EXPECT_FALSE(GuideMgr::guiding) << "FirstTime 0: no walkthrough";
    EXPECT_FALSE(Shown(GuideMgr::Instance->guide)) << "and no overlay";
}

TEST_F(GuideOpeningTest, SkipOnTheFirstTextAsksForTheFirstVisitorTwoSecondsLater) {
    OpenDay();
    GuideButton("Skip").Press();
    EXPECT_TRUE(GameManager::Instance->ddd->GameObject().ActiveSelf());
    Step(30);
    EXPECT_FALSE(GameManager::Instance->ddd->GameObject().ActiveSelf())
        << "the patrol leaves behind the shutter";
    // 30 + 89 = 119 frames, one short of two seconds; the next step is the 120th.
    Step(89);
    EXPECT_FALSE(Visitor());
    Step(1);
    EXPECT_TRUE(Visitor()) << "the first visitor, 2 s after skip";
}

TEST_F(GuideOpeningTest, TheFirstDayWalksThroughAndTheGuideStateOutlivesTheScene) {
    // Must be stored before the scene loads and Skip is pressed, since the opening goes by it when
    // it decides on the walkthrough.
    plat::Prefs::Get().SetInt("FirstTime", 1);
    engine().LoadScene("Game");
    Step(3);
    GuideButton("Skip").Press();
    EXPECT_TRUE(GuideMgr::guiding);
    EXPECT_TRUE(Shown(GuideMgr::Instance->guide));
    // Just over the two seconds until the visitor is asked for, then time for him to appear.
    StepSeconds(2.1 + 2.0);
    ASSERT_TRUE(Visitor());
    EXPECT_EQ(Visitor()->neighbor, 0);
    EXPECT_TRUE(Visitor()->really);
    EXPECT_TRUE(Visitor()->showID && Visitor()->showRequest) << "the guided visitor hands over both papers";
    // Slightly more than the 0.75 s after which the first step starts.
    StepSeconds(0.8);
    EXPECT_EQ(GuideMgr::guide_Index, 1) << "the walkthrough's first step, 0.75 s into the check";

    // Leaving mid-walkthrough keeps the class-wide state: the next day's texts type at the guided pace.
    engine().LoadScene("Game");
    Step(3);
    EXPECT_TRUE(GuideMgr::guiding);
    EXPECT_EQ(Dialog().waitSecond, DialogMgr::kGuidedCharSeconds);
    // Still 1, because breaking off does not count as finishing the walkthrough.
    EXPECT_EQ(plat::Prefs::Get().GetInt("FirstTime", -1), 1);
}

TEST_F(GuideOpeningTest, TheRecognitionHintOpensForANeighbourAndArrestsADouble) {
    OpenDayToFirstVisitor();
    Constant::Instance().isTest = true;  // the video counts as watched at once
    // With -1 the visitor is the real neighbour, who is let in; the 0 used further down makes him
    // a double.
    Character* neighbour = SendToWindow(8, -1);
    CharacterMgr::Instance->recognition();
    EXPECT_FALSE(Door().locked);
    EXPECT_FALSE(neighbour->checking) << "he walks in";
    // Time for the neighbour to leave the window and for another visitor to take his place, so
    // that there is someone to replace.
    StepSeconds(2.7 + 2.1);

    ASSERT_TRUE(Visitor());
    SendToWindow(9, 0);
    // Called on the visitor this time, not through the manager; for a double it switches the alarm
    // on instead of opening the door.
    Visitor()->recognition();
    EXPECT_TRUE(Door().toggle_Panic->IsOn());
    EXPECT_TRUE(Shown(Door().alarm_Light));
    // The arrest comes 1.5 s after the alarm, so this looks just behind it.
    StepSeconds(1.55);
    EXPECT_EQ(GameManager::capture_Count, 1) << "the arrest follows as after the player's own alarm";
    // Also shows that the neighbour let in earlier was not counted as an escape.
    EXPECT_EQ(GameManager::escape_Count, 0);
}

}  // namespace
