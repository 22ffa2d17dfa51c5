// What the desk adds to help the guard read a visitor: the rewarded hint button, the card that keeps
// the visitor's answers, the large comparison of a paper's photo with the register's, and the sign a tap
// gets while a line is typing.
#include <algorithm>
#include <string>

#include "checkpoint/desk/AnswersCard.h"
#include "checkpoint/desk/DeskFixture.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/PhotoCompare.h"
#include "platform/data/Resources.h"

namespace {

class DeskAidsTest : public DeskFixture {
  protected:
    Character* VisitorWithPapers(int neighbor, int variant) {
        Character* visitor = SendToWindow(neighbor, variant);
        visitor->showID = visitor->showRequest = true;
        Desk().obj_ID->SetActive(true);
        Desk().obj_Request->SetActive(true);
        return visitor;
    }
    AnswersCard& Answers() { return *AnswersCard::Instance; }
    PhotoCompare& Compare() { return *engine().FindComponent<PhotoCompare>(); }
    ChecklistItem& Checklist() { return *GameManager::Instance->checklist; }
    void Ask(const plat::Handle<plat::Toggle>& question) {
        Checklist().Init();
        question->SetIsOn(true);
        Checklist().Click_Inquiry();
    }
    int Plays(const char* clip) {
        const std::vector<std::string> played = Played();
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }
};

TEST_F(DeskAidsTest, TheHintButtonOpensForANeighbourAndRaisesTheAlarmOnceForADouble) {
    OpenDayToFirstVisitor();
    Constant::Instance().isTest = true;  // the video counts as watched at once
    Character* neighbour = SendToWindow(8, -1);
    TapOn("GameCanvas/Desk/BtnHint");
    EXPECT_FALSE(Door().locked);
    EXPECT_FALSE(neighbour->checking) << "he walks in";
    StepSeconds(2.7 + 2.1);

    SendToWindow(9, 0);
    ClearRecords();
    TapOn("GameCanvas/Desk/BtnHint");
    EXPECT_TRUE(Door().toggle_Panic->IsOn());
    EXPECT_TRUE(Shown(Door().alarm_Light));
    // Switching the toggle on runs the alarm through its own handler; the hint's call after it finds
    // the switch locked, so the window shuts and the siren starts once.
    EXPECT_EQ(Plays("Checkpoint/Sounds/Window"), 1);
    StepSeconds(1.55);
    EXPECT_EQ(GameManager::capture_Count, 1);
}

TEST_F(DeskAidsTest, TheVisitorsAnswersStayOnTheCardUntilHeLeaves) {
    OpenDayToFirstVisitor();
    VisitorWithPapers(3, 0);
    Ask(Checklist().option_Look);
    Step();
    EXPECT_FALSE(Shown(Answers().card)) << "not under the line while it is typed";
    StepSeconds(DialogMgr::Characters(ChecklistItem::kLooksLaughText).size() * 0.1 + 0.6);
    ASSERT_FALSE(DialogShown()) << "the spoken line keeps its timing";
    EXPECT_TRUE(Shown(Answers().card));
    EXPECT_EQ(Answers().Written(), ChecklistItem::kLooksLaughText);

    Ask(Checklist().option_Todays);
    StepSeconds(4);
    Ask(Checklist().option_Look);  // asked again: the answer stays once
    StepSeconds(4);
    EXPECT_EQ(Answers().Written(),
              std::string(ChecklistItem::kLooksLaughText) + "\n" + ChecklistItem::kTodayText);

    Panic(true);  // he is taken away; the next visitor starts a clean card
    StepSeconds(1.6);
    EXPECT_FALSE(Shown(Answers().card));
    EXPECT_EQ(Answers().Written(), "");
}

TEST_F(DeskAidsTest, APapersPhotoOpensBesideTheRegistersPhotoAndATapClosesIt) {
    OpenDayToFirstVisitor();
    VisitorWithPapers(10, 1);
    for (const char* paper : {"ID", "Request"}) {
        SCOPED_TRACE(paper);
        Desk().Button_Click(paper);
        Step();
        ClearRecords();
        const std::string photo = std::string(paper) == "ID" ? "GameCanvas/view_ID/Card/Photo"
                                                             : "GameCanvas/view_Request/Paper/Photo";
        TapOn(photo);
        ASSERT_TRUE(Shown(Compare().view));
        EXPECT_EQ(Compare().paperPhoto->Sprite(), Object(photo).GetComponent<plat::Picture>()->Sprite());
        EXPECT_EQ(
            Compare().registerPhoto->Sprite(),
            plat::Resources::Get().LoadSprite(CharacterMgr::Instance->characterInfos[10].neighbor.face));
        EXPECT_NE(Compare().paperPhoto->Sprite(), Compare().registerPhoto->Sprite()) << "a double's own face";
        TapOn("GameCanvas/Compare/view_Compare");
        EXPECT_FALSE(Shown(Compare().view));
        EXPECT_TRUE(Codes().empty()) << "part of the paper's view: no screen code of its own";
        Desk().Button_Click(std::string(paper) + "Close");
    }
}

TEST_F(DeskAidsTest, ATapWhileALineTypesCompletesAGuideTextAndPulsesASpokenLine) {
    OpenDay();  // the first guide text is typing
    ASSERT_TRUE(Dialog().Typing());
    TapOn("GameCanvas/DialogMgr/Box/Text");
    EXPECT_FALSE(Dialog().Typing());
    EXPECT_EQ(Dialog().dialog_Text->Text(), DialogText()) << "the whole text at once";
    EXPECT_TRUE(Dialog().content->ActiveSelf()) << "it waits for next or skip as before";

    Dialog().guideBtns->FindDeep("Skip")->GetComponent<plat::Button>()->Press();
    StepSeconds(4.1);
    VisitorWithPapers(3, -1);
    Ask(Checklist().option_Look);
    Step(2);
    TapOn("GameCanvas/DialogMgr/Mask");
    Step(4);
    EXPECT_GT(plat::Rect::Of(*Dialog().content)->LocalScale().x, 1.0f) << "the box swells";
    EXPECT_TRUE(Dialog().Typing()) << "the spoken line types on at its pace";
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(plat::Rect::Of(*Dialog().content)->LocalScale().x, 1.0f);
}

}  // namespace
