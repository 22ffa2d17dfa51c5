// The visitor at the door in the real day scene: letting in, the arrest and its timeline, the end of
// the day and its grade.
#include <cstdint>
#include <limits>

#include "checkpoint/DayFixture.h"
#include "checkpoint/door/ControlButton.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/anim/Animator.h"

namespace {

// Plays whole visits in the day scene: a visitor is sent, the alarm or the unlock button is
// pressed, time is stepped, and the static counters, the desk and the dialog are read. An arrest
// runs from the alarm through the door's reset to a tip, and Continue brings the next visitor.
// Letting someone in runs through his walk and his removal a second later, which is also when the
// day can end. Tests near a limit preset a counter instead of playing many visits. The grade and
// button tables at the end need no scene.
class DoorTest : public DayFixture {};

TEST_F(DoorTest, AnArrestFollowsTheAlarmAtHalfASecondOneAndAHalfAndTwo) {
    OpenDayToFirstVisitor();
    Character* visitor = SendToWindow(2, 0);
    ASSERT_TRUE(visitor->checking);
    // The arrest destroys the visitor, so the raw pointer must not be used after it. The handle
    // turns false instead and can be asked at any time.
    const plat::Handle<Character> watched(visitor);

    Panic(true);
    EXPECT_TRUE(Shown(Door().alarm_Light));
    EXPECT_TRUE(Door().panic_Disable) << "the switch is locked while the alarm starts";
    // The two buttons differ because disabling keeps the picture: the door is locked, so Lock was
    // pressed and becomes Disable, while Unlock was active and becomes Active_Disable.
    EXPECT_EQ(Door().button_Lock->state, ButtonState::Disable);
    EXPECT_EQ(Door().button_Unlock->state, ButtonState::Active_Disable);
    EXPECT_TRUE(SoundMgr::Instance->audio_Siren->IsPlaying());

    // Thirty frames are 0.5 s. Stopping one frame short and then stepping one more pins each
    // moment of the timeline to a single frame.
    Step(29);
    EXPECT_FALSE(Door().IsInvoking("Arrseting"));
    Step(1);  // 0.5 s: Arrest books the arrest
    EXPECT_TRUE(Door().IsInvoking("Arrseting"));
    Step(59);
    EXPECT_TRUE(watched) << "still at the window just before 1.5 s";
    Step(1);  // 1.5 s: arrested, the door reset
    EXPECT_FALSE(watched);
    EXPECT_EQ(GameManager::capture_Count, 1);
    EXPECT_EQ(GameManager::passes_Count, 1);
    EXPECT_EQ(GameManager::wrong_Count, 0);
    EXPECT_FALSE(Door().toggle_Panic->IsOn());
    EXPECT_FALSE(Shown(Door().alarm_Light));
    EXPECT_EQ(Door().button_Lock->state, ButtonState::Pressed);
    EXPECT_FALSE(SoundMgr::Instance->audio_Siren->IsPlaying());
    EXPECT_TRUE(GameManager::Instance->ddd->GameObject().ActiveSelf()) << "the patrol shows at the window";
    EXPECT_FALSE(Shown(Desk().obj_ID));
    EXPECT_FALSE(Shown(Desk().obj_Request));
    EXPECT_FALSE(DialogShown());

    Step(29);
    EXPECT_FALSE(DialogShown());
    Step(1);  // 2.0 s: the outcome
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Dialog().currentType, Dialog_Type::Tip);
    EXPECT_EQ(DialogText(), DoorControl::kCaptureText);
    EXPECT_TRUE(Dialog().mask->ActiveSelf());
    EXPECT_FALSE(Visitor()) << "nobody comes while the tip is up";

    // Continue: the patrol leaves ("Out", 1 s) and its end brings the next visitor.
    StepSeconds(3);
    // The three seconds before this show that the wait has no time limit: the patrol is still
    // there until Continue is pressed.
    Continue();
    plat::Animator& interlude = *GameManager::Instance->ddd;
    EXPECT_TRUE(interlude.GameObject().ActiveSelf());
    // The exit takes 1 s; the extra 0.1 s lets its end be handled and the next visitor be sent.
    StepSeconds(1.1);
    EXPECT_FALSE(interlude.GameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(plat::Rect::Of(interlude.GameObject())->AnchoredPosition().x, 0);
    ASSERT_TRUE(Visitor());
    EXPECT_FALSE(Visitor()->checking) << "the next visitor walks up";
}

TEST_F(DoorTest, ArrestingARealNeighbourCountsAWrongArrestAndSaysSo) {
    OpenDayToFirstVisitor();
    // With -1 as the second argument the real neighbour comes; 0 or more picks a double, as in the
    // arrest test above.
    SendToWindow(3, -1);
    Panic(true);
    StepSeconds(2.05);
    EXPECT_EQ(GameManager::wrong_Count, 1);
    EXPECT_EQ(GameManager::capture_Count, 0);
    EXPECT_EQ(GameManager::passes_Count, 1);
    EXPECT_EQ(DialogText(), DoorControl::kWrongArrestText);
    EXPECT_EQ(Door().goal->Text(), "1") << "the switch turned off by the reset shows the new count";
}

TEST_F(DoorTest, AnAlarmWithNobodyAtTheWindowArrestsNobodyAndStaysOnUntilSwitchedOff) {
    OpenDayToFirstVisitor();
    // Leaves the window empty while the day goes on. The step lets the removal take effect before
    // the alarm is raised.
    plat::SceneObject::Destroy(&Visitor()->GameObject());
    Step();
    Panic(true);
    StepSeconds(0.55);
    EXPECT_FALSE(Door().panic_Disable) << "free again after 0.5 s";
    // 2.55 s after the alarm, past both the arrest at 1.5 s and the tip at 2.0 s, so a booked
    // arrest would have shown in the counter.
    StepSeconds(2);
    EXPECT_TRUE(Shown(Door().alarm_Light));
    EXPECT_EQ(GameManager::passes_Count, 0);
    Panic(false);
    EXPECT_FALSE(Shown(Door().alarm_Light));
    // Switching off locks the switch for half a second too, just as switching on does.
    EXPECT_TRUE(Door().panic_Disable);
    StepSeconds(0.55);
    EXPECT_FALSE(Door().panic_Disable);
}

TEST_F(DoorTest, UnlockingBeforeArrivalLetsHimStraightInWithoutPapersAndCountsTheEscape) {
    OpenDayToFirstVisitor();
    // Send leaves him walking, unlike SendToWindow. Half a second later he is still on his way
    // when the door opens.
    Send(4, 0);
    Step(30);
    Door().Click_Unlock();
    EXPECT_FALSE(Door().locked);
    StepSeconds(2.0);  // arrives at the open door
    ASSERT_TRUE(Visitor());
    EXPECT_FALSE(Visitor()->checking);
    EXPECT_FALSE(Shown(Desk().obj_ID));
    EXPECT_FALSE(Shown(Desk().obj_Request));
    StepSeconds(1.7);  // through the door
    EXPECT_EQ(GameManager::escape_Count, 1);
    EXPECT_EQ(Desk().escapeCount->Text(), "1");
    // Taken while he is still the current visitor; a second later Visitor() already returns the
    // next one.
    const plat::Handle<Character> gone(Visitor());
    StepSeconds(1.0);
    EXPECT_FALSE(gone) << "removed a second after his walk";
    ASSERT_TRUE(Visitor()) << "the next one is on his way";
    EXPECT_TRUE(Door().locked) << "and the door is locked again";
}

TEST_F(DoorTest, UnlockingTwiceOrLockingALockedDoorDoesNothingMore) {
    OpenDayToFirstVisitor();
    host_->ClearCalls();
    const auto& shot = *SoundMgr::Instance->audio_Shot;
    Door().Click_Lock();
    EXPECT_FALSE(shot.IsPlaying()) << "a locked door plays nothing";
    Door().Click_Unlock();
    EXPECT_EQ(Door().button_Unlock->state, ButtonState::Pressed);
    EXPECT_EQ(Door().button_Lock->state, ButtonState::Active);
    // Gives the first unlock's sound time to end. Otherwise the check below could not tell it from
    // a sound started by the second click.
    Step(40);
    Door().Click_Unlock();
    Step();
    EXPECT_FALSE(shot.IsPlaying()) << "the second unlock plays nothing";
}

TEST_F(DoorTest, TheFifteenthArrestDoesNotEndTheDayTheNextVisitorGoingInDoes) {
    OpenDayToFirstVisitor();
    // One short of the fifteen that end a day, so the arrest below reaches the limit by itself.
    GameManager::passes_Count = 14;
    SendToWindow(5, 0);
    Panic(true);
    StepSeconds(2.1);
    EXPECT_EQ(GameManager::passes_Count, 15);
    EXPECT_FALSE(Shown(Desk().view_Result)) << "an arrest never ends the day";
    Continue();
    StepSeconds(1.1 + 2.1);
    ASSERT_TRUE(Visitor());
    // A real neighbour, so letting him in adds no escape and the grade stays at its best.
    SendToWindow(6, -1);
    Door().Click_Unlock();
    StepSeconds(1.7);
    EXPECT_FALSE(Shown(Desk().view_Result)) << "the end waits a second after the walk";
    StepSeconds(1.0);
    ASSERT_TRUE(Shown(Desk().view_Result));
    // One, not fifteen: the preset raised the passes alone, and a single arrest was really made.
    EXPECT_EQ(Desk().capture_Text->Text(), "1");
    EXPECT_EQ(Desk().escape_Text->Text(), "0");
    EXPECT_EQ(Desk().wrong_Text->Text(), "0");
    EXPECT_EQ(Desk().score_Text->Text(), "SSS");
    // No escapes and no wrong arrests give SSS and 90 points, added to an album that stood at 0.
    EXPECT_EQ(DataMgr::PhotoProgress(), 90);
    EXPECT_FALSE(Visitor()) << "nobody comes after the day has ended";
    EXPECT_EQ(host_->Calls().back(), (plat::HostCall{"changeState", {3}}));
}

TEST_F(DoorTest, TheTenthDoubleLetInEndsTheDay) {
    OpenDayToFirstVisitor();
    // The passes are left low, so it is the tenth escape that ends the day here.
    GameManager::escape_Count = 9;
    SendToWindow(7, 0);
    Door().Click_Unlock();
    StepSeconds(1.7 + 1.0);
    EXPECT_EQ(GameManager::escape_Count, 10);
    ASSERT_TRUE(Shown(Desk().view_Result));
    EXPECT_EQ(Desk().score_Text->Text(), "E");
}

TEST_F(DoorTest, AlbumPointsNearTheLargestNumberStopThereInsteadOfWrapping) {
    OpenDayToFirstVisitor();
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    // A day without mistakes earns 90 points but there is room for 10. A plain signed addition
    // would overflow, which C++ leaves undefined.
    DataMgr::SetPhotoProgress(kMost - 10);
    GameManager::Instance->Game_Over();
    EXPECT_EQ(DataMgr::PhotoProgress(), kMost);
    // The default of -1 would show up if nothing had been saved under this key.
    EXPECT_EQ(plat::Prefs::Get().GetInt("PhotoProgress", -1), kMost) << "what is saved is no negative number";
}

TEST(GradeTable, EscapesSetTheBaseAndEveryTwoWrongArrestsCostAStep) {
    struct Case {
        int escapes, wrong;
        const char* grade;
        int points;
    };
    // Two escapes start at S, and 3 wrong arrests cost 3 / 2 = 1 step, giving A and 60. A single
    // wrong arrest costs nothing. Fourteen cost 7 steps, exactly from SSS down to E; one escape
    // with fifteen would go a step below E and stays there.
    const Case cases[] = {
        {0, 0, "SSS", 90}, {0, 1, "SSS", 90}, {0, 2, "SS", 80}, {1, 0, "SS", 80}, {2, 0, "S", 70},
        {2, 3, "A", 60},   {3, 0, "A", 60},   {4, 0, "B", 50},  {5, 0, "C", 40},  {6, 0, "D", 30},
        {7, 0, "D", 30},   {8, 0, "E", 20},   {9, 0, "E", 20},  {0, 14, "E", 20}, {1, 15, "E", 20},
    };
    for (const Case& c : cases) {
        const GameManager::Grade got = GameManager::GradeFor(c.escapes, c.wrong);
        EXPECT_EQ(got.grade, c.grade) << c.escapes << " escapes, " << c.wrong << " wrong";
        EXPECT_EQ(got.points, c.points) << c.escapes << " escapes, " << c.wrong << " wrong";
    }
}

TEST(PictureButton, DisablingKeepsWhichPictureItShowsAndBlocksStateChanges) {
    ControlButton button;
    struct Step {
        // For Change, true asks for the pressed picture and false for the active one; for Disable,
        // true locks the button and false frees it.
        enum { Change, Disable } op;
        bool value;
        ButtonState expected;
    };
    // One button goes through the rows in order, each starting from the state the last one left,
    // so rows can't be moved freely. The change to false in the fourth row is dropped because the
    // button is disabled: freeing it in the fifth brings back Pressed, not Active. Disabling or
    // freeing twice changes nothing more.
    const Step steps[] = {
        {Step::Change, true, ButtonState::Pressed},        {Step::Disable, true, ButtonState::Disable},
        {Step::Disable, true, ButtonState::Disable},       {Step::Change, false, ButtonState::Disable},
        {Step::Disable, false, ButtonState::Pressed},      {Step::Disable, false, ButtonState::Pressed},
        {Step::Change, false, ButtonState::Active},        {Step::Disable, true, ButtonState::Active_Disable},
        {Step::Change, true, ButtonState::Active_Disable}, {Step::Disable, false, ButtonState::Active},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.op == Step::Change) {
            button.Change_State(s.value);
        } else {
            button.Button_Disable(s.value);
        }
        EXPECT_EQ(button.state, s.expected) << "step " << i++;
    }
}

}  // namespace
