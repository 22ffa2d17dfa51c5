// The day's record of mistakes and its review: what goes on the record (doubles let in, neighbours
// arrested, with the papers as shown), what stays off it, and the review's pages with their rings.
#include "checkpoint/DayFixture.h"
#include "checkpoint/day/DayModel.h"
#include "checkpoint/desk/NightReview.h"
#include "checkpoint/services/GameText.h"

namespace {

class NightReviewTest : public DayFixture {
  protected:
    NightReview& Review() { return *engine().Find("GameCanvas/view_Review")->GetComponent<NightReview>(); }
    const std::vector<Mistake>& Mistakes() { return DayModel::current.mistakes; }
};

TEST_F(NightReviewTest, EveryDoubleLetInAndNeighbourArrestedIsReviewedWithItsTellRinged) {
    OpenDayToFirstVisitor();
    // A double who walks in before reaching the window: on the record, without papers.
    Send(4, 0);
    Step(30);
    Door().Click_Unlock();
    StepSeconds(3.8);
    ASSERT_EQ(Mistakes().size(), 1u);
    EXPECT_EQ(Mistakes()[0].kind, Mistake::Kind::DoubleLetIn);
    EXPECT_FALSE(Mistakes()[0].visitor.papersShown);

    // A double with a moved mole and a wrong room, let in at the window.
    SendToWindow(1, 1);
    Door().Click_Unlock();
    StepSeconds(1.8);
    ASSERT_EQ(Mistakes().size(), 2u);
    const VisitorRecord& moved = Mistakes()[1].visitor;
    EXPECT_EQ(moved.neighbor, 1);
    EXPECT_FALSE(moved.really);
    EXPECT_TRUE(moved.papersShown);
    EXPECT_EQ(moved.papers.apartment, "103室");
    EXPECT_EQ(moved.marks.size(), 1u) << "the mole";
    EXPECT_EQ(moved.face, "Checkpoint/Faces/N01/Doppel1");
    StepSeconds(1.0);

    // A double arrested is no mistake; a neighbour arrested is.
    SendToWindow(2, 0);
    Panic(true);
    StepSeconds(2.05);
    EXPECT_EQ(Mistakes().size(), 2u);
    Continue();
    StepSeconds(1.2);
    SendToWindow(3, -1);
    Panic(true);
    StepSeconds(2.05);
    ASSERT_EQ(Mistakes().size(), 3u);
    EXPECT_EQ(Mistakes()[2].kind, Mistake::Kind::NeighbourArrested);
    EXPECT_TRUE(Mistakes()[2].visitor.really);
    EXPECT_EQ(GameManager::wrong_Count + GameManager::escape_Count, 3)
        << "the record agrees with the counters";

    NightReview& review = Review();
    review.Open();
    EXPECT_TRUE(Shown(review.view));
    EXPECT_FALSE(Shown(review.none));
    EXPECT_FALSE(Shown(review.prev));
    EXPECT_EQ(review.pageText->Text(), "1/3");
    EXPECT_EQ(review.RingedRows(), "") << "no papers were shown";
    EXPECT_NE(review.tell->Text().find(GameText::Label("door.review.walkedin")), std::string::npos);

    review.Click_Next();
    EXPECT_EQ(review.kind->Text(), GameText::Label("door.review.letin"));
    EXPECT_EQ(review.RingedRows().find("Apartment") != std::string::npos, true) << review.RingedRows();
    EXPECT_NE(review.RingedRows().find("Stamp"), std::string::npos);
    EXPECT_EQ(review.RingsShown(), 1);
    EXPECT_EQ(review.tell->Text(), "眼下的痣换到了右边；申请书上的房间号不对");

    review.Click_Next();
    EXPECT_EQ(review.kind->Text(), GameText::Label("door.review.arrested"));
    EXPECT_EQ(review.RingedRows(), "");
    EXPECT_EQ(review.RingsShown(), 0);
    EXPECT_EQ(review.tell->Text(), GameText::Label("door.review.real"));
    EXPECT_FALSE(Shown(review.next));
    review.Click_Next();
    EXPECT_EQ(review.pageIndex, 2) << "the last page stays";

    review.Close();
    EXPECT_FALSE(Shown(review.view));
}

TEST_F(NightReviewTest, ADayWithoutAMistakeSaysSoAndANewDayStartsWithAnEmptyRecord) {
    OpenDay();
    DayModel::current.mistakes.push_back({});
    OpenDay();
    EXPECT_TRUE(Mistakes().empty());
    NightReview& review = Review();
    review.Open();
    EXPECT_TRUE(Shown(review.none));
    EXPECT_FALSE(Shown(review.page));
    EXPECT_FALSE(Shown(review.prev));
    EXPECT_FALSE(Shown(review.next));
}

}  // namespace
