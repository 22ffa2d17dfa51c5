// The first-day walkthrough on the real desk, driven through pointer events as a new player would:
// each step that points at a control waits for a tap on it (and on nothing else), each comparison line
// closes by itself and leads to the next step 1.25 s later, and the end stores "FirstTime" as 0.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "checkpoint/desk/DeskFixture.h"
#include "checkpoint/desk/Highlight.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/guide/GuideMask.h"
#include "platform/ui/Canvas.h"

namespace {

// Hole waits for a tap on one control, Line shows a text that closes by itself, OverlayOnly has
// neither and lasts until the next visitor is being checked, and End is the state after the last
// tap.
enum class Kind { Hole, Line, OverlayOnly, End };

struct WalkStep {
    Kind kind;
    const char* target;  // the control a hole opens over, tapped to go on
    // Null in the two rows where the guide says nothing, and the test then skips its checks of the
    // dialog.
    const char* text;
};

const char* const kToday = "GameCanvas/Desk/obj_Today";
const char* const kTodayClose = "GameCanvas/view_Todays/Board/BtnTodayClose";
const char* const kFloor = "GameCanvas/Desk/BtnFloor";
const char* const kFloorClose = "GameCanvas/view_Info/Book/BtnFloorClose";
const char* const kID = "GameCanvas/Desk/obj_ID";
const char* const kIDClose = "GameCanvas/view_ID/Card/BtnIDClose";
const char* const kRequest = "GameCanvas/Desk/obj_Request";
const char* const kRequestClose = "GameCanvas/view_Request/Paper/BtnRequestClose";

// Step n of the guide is kWalk[n - 1], so the order of the rows is the order of play. Rows 1 to 13
// go through the papers of a real neighbour and row 14 lets him in. Rows 16 to 28 repeat the round
// for a double with errors in them, and row 29 raises the alarm. A row added or removed shifts the
// step numbers 7, 14, 22 and 30 that the test names directly.
const WalkStep kWalk[] = {
    {Kind::Hole, kToday, "查看人物是否在每日名单上"},
    {Kind::Line, nullptr, "查看名单信息"},
    {Kind::Hole, kTodayClose, "点击关闭名单"},
    {Kind::Hole, kFloor, "查看人物登记的正确信息"},
    {Kind::Line, nullptr, "人物正确信息如下"},
    {Kind::Hole, kFloorClose, "点击关闭文件夹"},
    {Kind::Line, nullptr, "对比人物形象....................正确"},
    {Kind::Hole, kID, "查看人物身份证件"},
    {Kind::Line, nullptr, "对比人物身份证件信息....................正确"},
    {Kind::Hole, kIDClose, "点击关闭身份证件"},
    {Kind::Hole, kRequest, "查看人物出入请求书"},
    {Kind::Line, nullptr, "对比人物信息....................正确"},
    {Kind::Hole, kRequestClose, "点击关闭出入请求书"},
    {Kind::Hole, "GameCanvas/Desk/DoorControl/Unlock", "人物信息均正确，开门放行"},
    {Kind::OverlayOnly, nullptr, nullptr},
    {Kind::Hole, kToday, "查看人物是否在每日名单上"},
    {Kind::Line, nullptr, "查看名单信息"},
    {Kind::Hole, kTodayClose, "点击关闭名单"},
    {Kind::Hole, kFloor, "查看人物登记的正确信息"},
    {Kind::Line, nullptr, "人物正确信息如下"},
    {Kind::Hole, kFloorClose, "点击关闭文件夹"},
    {Kind::Line, nullptr, "对比人物形象....................容貌错误"},
    {Kind::Hole, kID, "查看人物身份证件"},
    {Kind::Line, nullptr, "对比人物身份证件信息....................姓名/ID错误"},
    {Kind::Hole, kIDClose, "点击关闭身份证件"},
    {Kind::Hole, kRequest, "查看人物出入请求书"},
    {Kind::Line, nullptr, "对比人物信息....................姓名错误"},
    {Kind::Hole, kRequestClose, "点击关闭出入请求书"},
    {Kind::Hole, "GameCanvas/Desk/DoorControl/Panic", "人物信息出现错误，判断为伪人，报警!"},
    {Kind::End, nullptr, nullptr},
};

class WalkthroughTest : public DeskFixture {
  protected:
    // A first run: the store is empty, so "FirstTime" reads 1.
    void OpenFirstDay() {
        // Class-wide, so a value left by another test would survive the load below.
        GuideMgr::guiding = false;
        engine().LoadScene("Game");
        Step(3);
        Constant::Instance().isTest = false;
        // Skip passes over the opening texts; the opening then reads "FirstTime" and starts the
        // walkthrough unless it is 0.
        Dialog().guideBtns->FindDeep("Skip")->GetComponent<plat::Button>()->Press();
    }
    GuideMgr& Guide() { return *GuideMgr::Instance; }
    GuideMask& Mask() { return *Guide().mask; }
    // Frames until the guide's step changes (at most `limit`).
    int FramesUntilNextStep(int limit) {
        // Taken before the first frame, so a change that happened before the call is not seen. A
        // result equal to limit can mean that nothing changed, and callers compare it with the
        // frames they expect.
        const int from = GuideMgr::guide_Index;
        int frames = 0;
        while (GuideMgr::guide_Index == from && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
    // The lowest and highest y of an object's rect in the interface.
    static std::pair<float, float> Span(const plat::SceneObject& object) {
        // Corners 0 and 1 are the two ends of one upright side, so for a rect that is not turned
        // their y values span its height. Taking the lower and higher of them makes their order
        // irrelevant.
        const auto corners = plat::Rect::Of(object)->WorldCorners();
        return {std::min(corners[0].y, corners[1].y), std::max(corners[0].y, corners[1].y)};
    }
    // The line's box leaves the open view the player is reading uncovered.
    void ExpectBoxClearOfOpenView() {
        const auto [boxLow, boxHigh] = Span(*Dialog().content);
        for (const char* board : {"GameCanvas/view_Todays/Board", "GameCanvas/view_Info/Book",
                                  "GameCanvas/view_ID/Card", "GameCanvas/view_Request/Paper"}) {
            const plat::SceneObject* view = engine().Find(board);
            // Views that are absent or closed cannot be covered.
            if (!view || !view->ActiveInHierarchy()) continue;
            const auto [low, high] = Span(*view);
            // Only heights are compared, so the box must lie wholly below or wholly above the
            // view. Half a unit of slack lets edges touch: over a view that starts at 400, the box
            // may reach up to 400.5.
            EXPECT_TRUE(boxHigh <= low + 0.5f || boxLow >= high - 0.5f)
                << "the box (" << boxLow << "-" << boxHigh << ") covers " << board << " (" << low << "-"
                << high << ")";
        }
    }
    // The hand lies wholly on the screen.
    void ExpectHandOnScreen() {
        // Tests all corners, with half a unit of tolerance for rounding at the edges.
        for (const plat::Vec2 corner : plat::Rect::Of(*Guide().hand)->WorldCorners()) {
            EXPECT_GE(corner.x, -0.5f);
            EXPECT_LE(corner.x, plat::Canvas::kReferenceSize.x + 0.5f);
            EXPECT_GE(corner.y, -0.5f);
            EXPECT_LE(corner.y, plat::Canvas::kReferenceSize.y + 0.5f);
        }
    }
    int FramesUntilChecking(int limit) {
        int frames = 0;
        // The visitor is tested first because there is none until he arrives. If one is already
        // being checked, the result is 0 at once.
        while (!(Visitor() && Visitor()->checking) && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(WalkthroughTest, EveryStepPointsAtItsControlOrSaysItsLineAndTheEndIsStored) {
    OpenFirstDay();
    // Reaching the limit counts as failure, and the ASSERT ends the test before the lines below
    // use a visitor who never came.
    ASSERT_LT(FramesUntilChecking(10 * kFramesPerSecond), 10 * kFramesPerSecond);
    ASSERT_TRUE(GuideMgr::guiding);
    EXPECT_EQ(Visitor()->name, CharacterMgr::Instance->characterInfos[0].neighbor.name);
    // 0.75 s is 45 frames, with one frame allowed either way.
    EXPECT_NEAR(FramesUntilNextStep(2 * kFramesPerSecond), 0.75 * kFramesPerSecond, 1)
        << "the first step comes 0.75 s after the check begins";

    for (int step = 1; step <= 30; ++step) {
        const WalkStep& s = kWalk[step - 1];
        SCOPED_TRACE("step " + std::to_string(step));
        // Stops the test when guide and table drift apart, since each later row would otherwise be
        // compared with the wrong step.
        ASSERT_EQ(GuideMgr::guide_Index, step);
        if (s.text) {
            EXPECT_EQ(DialogText(), s.text);
            EXPECT_EQ(Dialog().currentType, Dialog_Type::Dialogue);
            EXPECT_FALSE(Dialog().mask->ActiveSelf()) << "the guide's lines have no dimmer of their own";
            ExpectBoxClearOfOpenView();
        }
        // The two steps that compare the visitor's looks: blue marks the match on the neighbour,
        // red the mismatch on the double.
        if (step == 7 || step == 22) {
            const plat::Handle<plat::SceneObject>& marker =
                step == 7 ? Guide().highlight_Blue : Guide().highlight_Red;
            EXPECT_TRUE(marker->ActiveSelf());
            EXPECT_TRUE(marker->GetComponent<Highlight>()->image->Enabled());
        }
        switch (s.kind) {
            case Kind::Hole: {
                plat::Rect* target = plat::Rect::Of(*engine().Find(s.target));
                EXPECT_TRUE(Mask().GameObject().ActiveInHierarchy());
                // The same object, not merely an equal rect, so the hole keeps following the
                // control.
                EXPECT_EQ(Mask()._target.Get(), target);
                // 24 indices are eight triangles, the frame with a hole; a plain quad would have
                // 6.
                EXPECT_EQ(Mask().Triangles().size(), 24u);
                EXPECT_TRUE(Guide().hand->ActiveSelf());
                plat::testing::ExpectNear(plat::Rect::Of(*Guide().hand)->WorldPosition(),
                                          target->WorldCorners()[3]);
                ExpectHandOnScreen();
                // This image holds every touch while a line is shown. Left on here, it would also
                // block the one tap the step waits for.
                EXPECT_FALSE(Guide().guideMask->Enabled());
                // Anything but the pointed control stays untouched: the pause button, the lock, another
                // paper.
                TapOn("GameCanvas/Wall/obj_Pause");
                TapOn("GameCanvas/Desk/DoorControl/Lock");
                // Picks a paper other than the target. The paths are compared as strings because
                // == on two char pointers compares addresses, not text.
                TapOn(std::string(s.target) == kToday ? kFloor : kToday);
                // Gives a wrongly accepted tap half a second to show an effect before the step is
                // checked.
                StepSeconds(0.5);
                EXPECT_EQ(GuideMgr::guide_Index, step) << "waits for its control";
                EXPECT_TRUE(Desk().OpenViews().empty() || Desk().OpenViews().size() == 1);
                EXPECT_TRUE(Desk().obj_Pause->ActiveSelf()) << "no pause during the walkthrough";
                TapOn(s.target);
                // Step 14 is checked below the switch instead, together with the unlocked door.
                if (step != 14) {
                    EXPECT_EQ(GuideMgr::guide_Index, step + 1);
                }
                break;
            }
            case Kind::Line: {
                EXPECT_FALSE(Mask().GameObject().ActiveInHierarchy());
                EXPECT_FALSE(Guide().hand->ActiveSelf());
                EXPECT_TRUE(Guide().guideMask->Enabled()) << "every touch is held";
                // Three frames per character, 60 for holding the full text and 75 until the next
                // step. The six characters of step 2 give 18 + 60 + 75 = 153 frames.
                const int expected = static_cast<int>(DialogMgr::Characters(s.text).size() * 3 + 60 + 75);
                // Taps on two desk controls while the line is up; they must neither close it early
                // nor move the guide on.
                TapOn(kFloor);
                TapOn(kToday);
                // The added 2 makes up for the frames spent on the two taps.
                const int frames = 2 + FramesUntilNextStep(10 * kFramesPerSecond);
                EXPECT_NEAR(frames, expected, 2) << "n·0.05 + 1.0 + 1.25 s after the line starts";
                break;
            }
            case Kind::OverlayOnly: {
                EXPECT_FALSE(Mask().GameObject().ActiveInHierarchy());
                EXPECT_TRUE(Guide().guideMask->Enabled());
                // The neighbour walks in; the double comes to the window and his check starts step 16.
                StepSeconds(1.0);
                // The second of waiting has to come first: with the neighbour still in his check,
                // this would return 0 and the lines below would look at the wrong visitor.
                ASSERT_LT(FramesUntilChecking(10 * kFramesPerSecond), 10 * kFramesPerSecond);
                EXPECT_FALSE(Visitor()->really);
                EXPECT_EQ(Visitor()->name, CharacterMgr::Instance->characterInfos[1].neighbor.name);
                // Moves the guide from 15 to 16, the step the next pass of the loop asserts.
                EXPECT_NEAR(FramesUntilNextStep(2 * kFramesPerSecond), 0.75 * kFramesPerSecond, 1);
                break;
            }
            case Kind::End:
                EXPECT_FALSE(GuideMgr::guiding);
                // The fallback of -1 tells a stored 0 from a key that was never written.
                EXPECT_EQ(plat::Prefs::Get().GetInt("FirstTime", -1), 0);
                EXPECT_FALSE(Guide().guide->ActiveSelf());
                break;
        }
        if (step == 14) {  // the neighbour is let in
            EXPECT_EQ(GuideMgr::guide_Index, 15);
            EXPECT_FALSE(Door().locked);
        }
    }
    // The double's arrest, 1.5 s after the alarm, already counts: the walkthrough is over.
    StepSeconds(1.6);
    EXPECT_EQ(GameManager::capture_Count, 1);
}

TEST_F(WalkthroughTest, WithFirstTimeZeroTheOverlayStaysHiddenAndTheDeskAnswersAsUsual) {
    // Has to precede OpenFirstDay, whose Skip press makes the opening read it.
    plat::Prefs::Get().SetInt("FirstTime", 0);
    OpenFirstDay();
    StepSeconds(2.1);
    EXPECT_FALSE(GuideMgr::guiding);
    EXPECT_FALSE(Guide().guide->ActiveSelf());
    ASSERT_LT(FramesUntilChecking(10 * kFramesPerSecond), 10 * kFramesPerSecond);
    // Longer than the 0.75 s after which a walkthrough would have started its first step.
    StepSeconds(1.0);
    EXPECT_EQ(GuideMgr::guide_Index, 0) << "no step is started";
    TapOn(kFloor);
    // The whole list is compared, so the tap must open this view and no other.
    EXPECT_EQ(Desk().OpenViews(), (std::vector<std::string>{"view_Info"}));
}

TEST_F(WalkthroughTest, LeavingInTheMiddleKeepsTheWalkthroughForTheNextDay) {
    OpenFirstDay();
    FramesUntilChecking(10 * kFramesPerSecond);
    FramesUntilNextStep(2 * kFramesPerSecond);
    ASSERT_EQ(GuideMgr::guide_Index, 1);
    // Called directly because in step 1 the mask lets taps through to the pointed control only.
    Desk().Button_Click("Home");
    // Covers the way through the loading screen, which alone takes about 2.1 s.
    StepSeconds(3.0);
    EXPECT_EQ(engine().ActiveSceneName(), "Main");
    EXPECT_TRUE(GuideMgr::guiding) << "still set when the next day opens";
    EXPECT_EQ(plat::Prefs::Get().GetInt("FirstTime", 1), 1);
    engine().LoadScene("Game");
    Step(3);
    // Its guide texts type at the walkthrough's pace until the opening sets the flag again.
    const int typed = static_cast<int>(DialogMgr::Characters(GuideMgr::guides[0]).size());
    int frames = 0;
    while (Dialog().dialog_Text->Text() != GuideMgr::guides[0] && frames < 300) {
        Step();
        ++frames;
    }
    // The first character needs no wait and each further one takes 0.05 s, or three frames: a text
    // of 21 would take 60.
    EXPECT_NEAR(frames, (typed - 1) * 3, 3);
}

}  // namespace
