// The guard's desk in the real day scene: the router of its buttons, the checklist's questions and
// answers, the album progress at the day's end, the album and the floor register, and the cases the
// game's design leaves open (taps during a spoken line, a second "Resume").
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "checkpoint/desk/DeskFixture.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/FloorInfoItem.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/anim/Animator.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace {

// Adds direct access to the checklist and the album to the tap helpers, so a test can either tap a
// control or call its handler without the pointer.
class DeskTest : public DeskFixture {
  protected:
    // Neighbour 3 in person at the window, both papers on the desk.
    Character* VisitorWithPapers(int neighbor = 3, int variant = -1) {
        // The walk to the window comes first, then both papers are handed over by setting state:
        // the visitor's flags decide how he answers about them, and the desk objects are what a
        // tap can hit.
        Character* visitor = SendToWindow(neighbor, variant);
        visitor->showID = visitor->showRequest = true;
        Desk().obj_ID->SetActive(true);
        Desk().obj_Request->SetActive(true);
        return visitor;
    }
    // Looks at the object's own switch and not at its parents', and an object that is not found
    // counts as inactive.
    bool Active(const std::string& path) {
        plat::SceneObject* object = engine().Find(path);
        return object && object->ActiveSelf();
    }
    ChecklistItem& Checklist() { return *GameManager::Instance->checklist; }
    PhotosItem& Album() { return *GameManager::Instance->photos; }
};

// ---- the router

struct RouteCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* before;   // a route taken first (opens the view the control closes), or null
    const char* control;  // what the player taps
    // Paths that must be switched on after the tap; the next list holds those that must be off.
    // Either may be empty.
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    // The complete list of codes the tap may send, in order. An empty list means that it sends
    // none.
    std::vector<int> codes;
    const char* alsoPlays = nullptr;  // a sound after the click
};

// Joins the desk's helpers with a table row, so the test below runs once for each row on a day of
// its own.
class DeskRoutes : public DeskTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DeskRoutes, ATapPlaysTheClickThenShowsOrHidesItsViewAndSendsItsCode) {
    const RouteCase& c = GetParam();
    OpenDayToFirstVisitor();
    VisitorWithPapers();
    // Goes straight to the router instead of tapping, so the row depends on one control only.
    if (c.before) Desk().Button_Click(c.before);
    Step();
    // Drops the click and the code of the preparing route; what is recorded from here on belongs
    // to the tap under test.
    ClearRecords();

    TapOn(c.control);
    StepSeconds(0.35);  // past the pause view's closing
    for (const char* path : c.shown) EXPECT_TRUE(Active(path)) << path;
    for (const char* path : c.hidden) EXPECT_FALSE(Active(path)) << path;
    EXPECT_EQ(Codes(), c.codes);
    const std::vector<std::string> played = Played();
    // Stops here if nothing was played, because front() on an empty list is undefined.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), kSelect);
    // The second sound only has to be somewhere in the list; its place after the click follows
    // from the check on the first entry.
    if (c.alsoPlays) {
        EXPECT_NE(std::find(played.begin(), played.end(), c.alsoPlays), played.end()) << c.alsoPlays;
    }
}

// A closing row names its opening row as the route before it. ChecklistClose, for example, has the
// router open "Checklist", taps the button on the board, and expects the view off and code 9.
INSTANTIATE_TEST_SUITE_P(
    Table, DeskRoutes,
    ::testing::Values(
        RouteCase{
            "Checklist", nullptr, "GameCanvas/Desk/BtnChecklist", {"GameCanvas/view_Checklist"}, {}, {10}},
        RouteCase{"ChecklistClose",
                  "Checklist",
                  "GameCanvas/view_Checklist/Board/BtnChecklistClose",
                  {},
                  {"GameCanvas/view_Checklist"},
                  {9}},
        RouteCase{"Phone", nullptr, "GameCanvas/Desk/BtnPhone", {"GameCanvas/view_Phone"}, {}, {11}},
        RouteCase{"PhoneClose",
                  "Phone",
                  "GameCanvas/view_Phone/Set/BtnPhoneClose",
                  {},
                  {"GameCanvas/view_Phone"},
                  {7}},
        // The telephone is dead: a spoken line (which reports its screen like every dialog).
        RouteCase{"PhoneDial",
                  "Phone",
                  "GameCanvas/view_Phone/BtnPhoneDial",
                  {"GameCanvas/view_Phone", "GameCanvas/DialogMgr/Box", "GameCanvas/DialogMgr/Mask"},
                  {},
                  {9}},
        RouteCase{"Photos", nullptr, "GameCanvas/Desk/BtnPhotos", {"GameCanvas/view_Photos"}, {}, {12}},
        RouteCase{"PhotosClose",
                  "Photos",
                  "GameCanvas/view_Photos/Card/BtnPhotosClose",
                  {},
                  {"GameCanvas/view_Photos"},
                  {}},
        RouteCase{"Floor",
                  nullptr,
                  "GameCanvas/Desk/BtnFloor",
                  {"GameCanvas/view_Info"},
                  {},
                  {6},
                  "Checkpoint/Sounds/Folder"},
        RouteCase{"FloorClose",
                  "Floor",
                  "GameCanvas/view_Info/Book/BtnFloorClose",
                  {},
                  {"GameCanvas/view_Info"},
                  {4},
                  "Checkpoint/Sounds/Folder"},
        RouteCase{"ID", nullptr, "GameCanvas/Desk/obj_ID", {"GameCanvas/view_ID"}, {}, {8}},
        RouteCase{"IDClose", "ID", "GameCanvas/view_ID/Card/BtnIDClose", {}, {"GameCanvas/view_ID"}, {6}},
        RouteCase{"Request", nullptr, "GameCanvas/Desk/obj_Request", {"GameCanvas/view_Request"}, {}, {7}},
        RouteCase{"RequestClose",
                  "Request",
                  "GameCanvas/view_Request/Paper/BtnRequestClose",
                  {},
                  {"GameCanvas/view_Request"},
                  {8}},
        RouteCase{"Today",
                  nullptr,
                  "GameCanvas/Desk/obj_Today",
                  {"GameCanvas/view_Todays"},
                  {"GameCanvas/Desk/obj_Today"},
                  {9}},
        RouteCase{"TodayClose",
                  "Today",
                  "GameCanvas/view_Todays/Board/BtnTodayClose",
                  {"GameCanvas/Desk/obj_Today"},
                  {"GameCanvas/view_Todays"},
                  {8}},
        RouteCase{"Pause",
                  nullptr,
                  "GameCanvas/Wall/obj_Pause",
                  {"GameCanvas/view_Paused"},
                  {"GameCanvas/Wall/obj_Pause"},
                  {5}},
        RouteCase{"Resume",
                  "Pause",
                  "GameCanvas/view_Paused/Card/BtnResume",
                  {"GameCanvas/Wall/obj_Pause"},
                  {"GameCanvas/view_Paused"},
                  {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeskTest, OpeningAViewClosesNoOther) {
    OpenDayToFirstVisitor();
    VisitorWithPapers();
    // Seven views are opened one after another with none closed in between.
    for (const char* name : {"Floor", "ID", "Request", "Today", "Checklist", "Phone", "Photos"})
        Desk().Button_Click(name);
    // The views come back in an order of their own, not in the order of opening: ID was opened
    // before Request but is listed after it.
    EXPECT_EQ(Desk().OpenViews(),
              (std::vector<std::string>{"view_Info", "view_Request", "view_ID", "view_Todays",
                                        "view_Checklist", "view_Phone", "view_Photos"}));
}

TEST_F(DeskTest, DuringTheWalkthroughThePaperListAndFloorButtonsStepTheGuideAndTheRestStillReport) {
    OpenDayToFirstVisitor();
    VisitorWithPapers();
    struct Case {
        const char* name;
        bool steps;
        std::vector<int> codes;  // a guide step's line reports its dialog (9)
    };
    // Eight names move the guide on and so report the dialog's 9 in place of their own code. The
    // others keep their usual result, and an unknown name sends nothing.
    const Case cases[] = {{"Floor", true, {9}},   {"FloorClose", true, {9}}, {"ID", true, {9}},
                          {"IDClose", true, {9}}, {"Request", true, {9}},    {"RequestClose", true, {9}},
                          {"Today", true, {9}},   {"TodayClose", true, {9}}, {"Checklist", false, {10}},
                          {"Phone", false, {11}}, {"Photos", false, {12}},   {"PhotosClose", false, {}},
                          {"Nonsense", false, {}}};
    for (const Case& c : cases) {
        // Set again for each row, because a row that steps the guide leaves its index at 4.
        GuideMgr::guiding = true;
        GuideMgr::guide_Index = 3;  // the next step (4) points at the floor register
        ClearRecords();
        Desk().Button_Click(c.name);
        Step();
        EXPECT_EQ(GuideMgr::guide_Index, c.steps ? 4 : 3) << c.name;
        EXPECT_EQ(Codes(), c.codes) << c.name;
        // Holds for "Nonsense" as well: the click does not depend on whether the name leads
        // anywhere.
        EXPECT_EQ(Played().front(), kSelect) << c.name;
    }
    // The flag belongs to the class and not to the scene, so it would outlast this test if left
    // on.
    GuideMgr::guiding = false;
}

TEST_F(DeskTest, HomeAndRetryStoreTheirSceneAndLeaveThroughTheLoadingScreen) {
    // Each button gets a newly opened day, because the first pass ends on the loading screen.
    for (auto [name, scene] : {std::pair{"Home", "Main"}, std::pair{"Retry", "Game"}}) {
        OpenDayToFirstVisitor();
        // Puts the result on the screen so that its buttons can be tapped. The figures themselves
        // do not matter here.
        Desk().SetResult("1", "0", "0", "SSS");
        Step();
        TapOn(std::string("GameCanvas/view_Result/Panel/Btn") + name);
        Step(2);
        // The destination is kept in the store while the loading screen is the active scene, so
        // both have to be right for the player to arrive.
        EXPECT_EQ(plat::Prefs::Get().GetString("Scene"), scene);
        EXPECT_EQ(engine().ActiveSceneName(), "Loading");
    }
}

TEST_F(DeskTest, PausingLocksTheDoorAndASecondResumeWhileTheViewClosesChangesNothing) {
    OpenDay();
    DialogMgr::Instance->guideBtns->FindDeep("Skip")->GetComponent<plat::Button>()->Press();
    // Long enough to leave the guide texts, and well short of the 4.1 seconds that bring the first
    // visitor to the window.
    StepSeconds(0.5);
    // Opens the door first, since otherwise the lock found after pausing would prove nothing.
    Door().Click_Unlock();
    ASSERT_FALSE(Door().locked);
    TapOn("GameCanvas/Wall/obj_Pause");
    Step();
    EXPECT_TRUE(Door().locked);
    // The sliders run in tenths of the volume, so 10 is full sound and 2 is music at 0.2.
    EXPECT_FLOAT_EQ(Desk().soundSlider->Value(), 10.0f);
    EXPECT_FLOAT_EQ(Desk().musicSlider->Value(), 2.0f);

    ClearRecords();
    TapOn("GameCanvas/view_Paused/Card/BtnResume");
    // The second tap lands about 0.1 s into the closing. The view is still there at about 0.25 s
    // and gone at about 0.35 s; had the second tap begun the closing again, it would still be up
    // then.
    StepSeconds(0.1);
    TapOn("GameCanvas/view_Paused/Card/BtnResume");
    StepSeconds(0.15);
    EXPECT_TRUE(Active("GameCanvas/view_Paused")) << "closing from the first tap";
    StepSeconds(0.1);
    EXPECT_FALSE(Active("GameCanvas/view_Paused"));
    EXPECT_TRUE(Active("GameCanvas/Wall/obj_Pause"));
    // Two taps, one code: the second one clicks but does not report the screen again.
    EXPECT_EQ(Codes(), (std::vector<int>{5}));
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), kSelect), 2) << "every tap still clicks";

    // Open again: the view shows itself anew.
    TapOn("GameCanvas/Wall/obj_Pause");
    StepSeconds(0.3);
    // The card inside the view is checked, not just the view, because the closing must not leave
    // it hidden for the next opening.
    EXPECT_TRUE(Active("GameCanvas/view_Paused/Card"));
}

TEST_F(DeskTest, TheSlidersStoreWholeTenthsOfTheVolumes) {
    OpenDayToFirstVisitor();
    Desk().Button_Click("Pause");
    Step();
    plat::Slider& music = *Desk().musicSlider;
    plat::Rect& track = *plat::Rect::Of(music.GameObject());
    // Turns a fraction of the track into a screen point at half its height: 0 is the left end, 1
    // the right. Fractions outside that range give points beyond the track, as used by the later
    // drags.
    auto along = [&](float f) {
        const plat::RectArea r = track.LocalRect();
        return track.LocalToScreen({r.x + r.width * f, r.y + r.height * 0.5f});
    };
    // Anywhere along the track the value is a whole number of tenths, stored as the player lets go.
    Drag(along(0.2f), along(0.63f), 6);
    const float value = music.Value();
    // The cast cuts off any fraction, so the two sides are equal only for a whole number.
    EXPECT_EQ(value, static_cast<float>(static_cast<int>(value)));
    // Shows that the drag moved the slider above the 2 it has on a day opened with the usual
    // volumes.
    EXPECT_GT(value, 2.0f);
    EXPECT_EQ(DataMgr::Music(), static_cast<int>(value));
    // The fallback of -1 lies outside the slider's range, so a value that was never stored cannot
    // pass for one that was.
    EXPECT_EQ(plat::Prefs::Get().GetInt("Music", -1), static_cast<int>(value));
    // The playing music follows at once: a slider at 6 would mean a volume of 0.6.
    EXPECT_FLOAT_EQ(SoundMgr::Instance->audio_Bgm->Volume(), value / 10);
    // Let go a fifth of the track's width past the right end, the value stops at 10; the next drag
    // leaves on the left and stops at 0.
    Drag(along(0.6f), along(1.2f), 6);
    EXPECT_EQ(DataMgr::Music(), 10);
    Drag(along(0.9f), along(-0.5f), 6);
    EXPECT_EQ(DataMgr::Music(), 0);
    EXPECT_FALSE(SoundMgr::Instance->audio_Bgm->IsPlaying()) << "music 0 stops the music";
    // Sets the value in code instead of dragging, and it is stored all the same.
    Desk().soundSlider->SetValue(0);
    EXPECT_EQ(DataMgr::Sound(), 0);
}

TEST_F(DeskTest, ATapOnTheDeskWhileASpokenLineShowsIsHeldByItsDimmer) {
    OpenDayToFirstVisitor();
    VisitorWithPapers();
    // Starts a spoken line through the router, without the phone's view being open.
    Desk().Button_Click("PhoneDial");
    Step();
    ClearRecords();
    TapOn("GameCanvas/Desk/BtnChecklist");
    EXPECT_FALSE(Active("GameCanvas/view_Checklist"));
    EXPECT_TRUE(Codes().empty());
    // Room for six characters at 0.1 s each and half a second after them, 1.1 s in all.
    StepSeconds(6 * 0.1 + 0.5);  // the line closes by itself
    EXPECT_FALSE(DialogShown());
    // The same tap as before now gets through, so it was the line that held it and not the button.
    TapOn("GameCanvas/Desk/BtnChecklist");
    EXPECT_TRUE(Active("GameCanvas/view_Checklist"));
}

// ---- the checklist

TEST_F(DeskTest, OnlyTheFirstTickedQuestionIsAskedAndNothingTickedHidesTheAskButton) {
    OpenDayToFirstVisitor();
    VisitorWithPapers(3);
    TapOn("GameCanvas/Desk/BtnChecklist");
    // Nothing is ticked on a newly opened checklist, so there is no button to ask with.
    EXPECT_FALSE(Active("GameCanvas/view_Checklist/Board/inquiry"));
    TapOn("GameCanvas/view_Checklist/Board/option_Look");
    EXPECT_TRUE(Active("GameCanvas/view_Checklist/Board/inquiry"));
    TapOn("GameCanvas/view_Checklist/Board/option_Look");
    EXPECT_FALSE(Active("GameCanvas/view_Checklist/Board/inquiry")) << "unticked again";
    // Ticked in the reverse of the order in which they are answered, so the result shows that the
    // checklist's own order decides and not the order of the taps.
    TapOn("GameCanvas/view_Checklist/Board/option_Todays");
    TapOn("GameCanvas/view_Checklist/Board/option_Look");
    TapOn("GameCanvas/view_Checklist/Board/option_ID");
    ClearRecords();
    TapOn("GameCanvas/view_Checklist/Board/inquiry");
    // Asking puts the checklist away, which leaves the answer in view.
    EXPECT_FALSE(Active("GameCanvas/view_Checklist"));
    EXPECT_EQ(DialogText(), ChecklistItem::kPapersFineText) << "the ID card comes before looks and today";
    EXPECT_TRUE(Checklist().option_Look->IsOn() && Checklist().option_ID->IsOn() &&
                Checklist().option_Todays->IsOn())
        << "the ticks stay";
    // A new visitor finds a clean checklist.
    SendToWindow(4, -1);
    // The arrival of the next visitor clears the ticks; nothing here calls Init for it.
    EXPECT_FALSE(Checklist().option_ID->IsOn() || Checklist().option_Look->IsOn());
    EXPECT_FALSE(Checklist().canInquiry);
}

TEST_F(DeskTest, APaperNotHandedOverIsAskedForAndLiesOnTheDeskWhenTheAnswerCloses) {
    OpenDayToFirstVisitor();
    // One round for the ID card and one for the entry request, each with a newly made visitor.
    for (bool request : {false, true}) {
        Character* visitor = SendToWindow(5, -1);
        (request ? visitor->showRequest : visitor->showID) = false;
        // A reference to the desk's own handle, so the checks below follow whichever paper this
        // round is about.
        plat::Handle<plat::SceneObject>& paper = request ? Desk().obj_Request : Desk().obj_ID;
        // The visitor's flag and the object on the desk are cleared together, as both stand for a
        // paper not handed over.
        paper->SetActive(false);
        TapOn("GameCanvas/Desk/BtnChecklist");
        TapOn(request ? "GameCanvas/view_Checklist/Board/option_Request"
                      : "GameCanvas/view_Checklist/Board/option_ID");
        TapOn("GameCanvas/view_Checklist/Board/inquiry");
        EXPECT_EQ(DialogText(), ChecklistItem::kForgotText);
        EXPECT_FALSE(paper->ActiveSelf()) << "not before the answer closes";
        // Twelve characters at 0.1 s, half a second for the line to close and 0.05 s to spare:
        // 1.75 s.
        StepSeconds(12 * 0.1 + 0.5 + 0.05);
        EXPECT_FALSE(DialogShown());
        EXPECT_TRUE(paper->ActiveSelf());
        // The flag comes back along with the paper, and this is what changes the answer to the
        // second question.
        EXPECT_TRUE(request ? visitor->showRequest : visitor->showID);
        TapOn("GameCanvas/Desk/BtnChecklist");
        // No question is ticked this time: the tick from the first inquiry is still there.
        TapOn("GameCanvas/view_Checklist/Board/inquiry");
        EXPECT_EQ(DialogText(), ChecklistItem::kPapersFineText) << "asked again: the normal answer";
        // Lets the second answer finish, so that its dimmer does not catch the taps of the next
        // round.
        StepSeconds(2.0);
    }
}

TEST_F(DeskTest, ARealNeighbourNeverLaughsAndEveryDoubleAlwaysDoes) {
    OpenDayToFirstVisitor();
    const int neighbours = static_cast<int>(CharacterMgr::Instance->characterInfos.size());
    for (int n = 0; n < neighbours; ++n) {
        // Variant -1 is the neighbour himself, 0 and 1 are his doubles. With four questions each,
        // that makes twelve answers for one neighbour.
        for (int variant : {-1, 0, 1}) {
            Character* visitor = VisitorWithPapers(n, variant);
            const bool real = variant < 0;
            // Pairs each toggle, as a pointer to member, with its expected answer. The table is
            // built anew for each visitor because the answers depend on who he is. The one about
            // today follows his list flag alone, so it does not give a double away.
            const std::pair<plat::Handle<plat::Toggle> ChecklistItem::*, const char*> questions[] = {
                {&ChecklistItem::option_ID,
                 real ? ChecklistItem::kPapersFineText : ChecklistItem::kPapersLaughText},
                {&ChecklistItem::option_Look,
                 real ? ChecklistItem::kLooksFineText : ChecklistItem::kLooksLaughText},
                {&ChecklistItem::option_Request,
                 real ? ChecklistItem::kPapersFineText : ChecklistItem::kPapersLaughText},
                {&ChecklistItem::option_Todays,
                 visitor->todays ? ChecklistItem::kTodayText : ChecklistItem::kNotTodayText},
            };
            for (const auto& [option, answer] : questions) {
                // Clears the tick of the question before. Otherwise the ID card, which comes
                // first, would be answered again in place of the looks.
                Checklist().Init();
                (Checklist().*option)->SetIsOn(true);
                // Calls the handler directly, since the line before is still on the screen and its
                // dimmer would hold a tap.
                Checklist().Click_Inquiry();
                // The full text is known as soon as the question is asked, so there is no need to
                // wait for the typing.
                EXPECT_EQ(DialogText(), answer) << "neighbour " << n << " variant " << variant;
            }
        }
    }
    // Not on today's list: the neighbour says so.
    Character* stranger = VisitorWithPapers(6, -1);
    // Changed on the visitor after he has reached the window: the answer reads his flag when he is
    // asked.
    stranger->todays = false;
    Checklist().Init();
    Checklist().option_Todays->SetIsOn(true);
    Checklist().Click_Inquiry();
    EXPECT_EQ(DialogText(), ChecklistItem::kNotTodayText);
}

TEST_F(DeskTest, AnInquiryWithNobodyAtTheWindowIsNotAnswered) {
    OpenDay();
    Step();
    // Takes the guide text away, because any dialog still open would look like an answer in the
    // last check.
    Dialog().HideDialog();
    Checklist().option_Look->SetIsOn(true);
    Checklist().Click_Inquiry();
    EXPECT_FALSE(DialogShown());
}

// ---- the album progress at the day's end

TEST_F(DeskTest, EightyCarriedOverAndThirtyEarnedFillTheBarGiveAPhotoAndCarryTen) {
    OpenDayToFirstVisitor();
    // The 110 stands for 80 carried over plus 30 earned; it is stored as one sum, before the bar
    // is started.
    DataMgr::SetPhotoProgress(110);
    Desk().view_Result->SetActive(true);
    Desk().SetProgress();
    EXPECT_TRUE(Desk().progress->ActiveSelf());
    EXPECT_EQ(Desk().progressText->Text(), "1/100") << "counting up from 0 at once";
    // The bar gains one point a frame. The first came with the call itself, so 49 more frames make
    // 50.
    Step(49);
    EXPECT_EQ(Desk().progressText->Text(), "50/100");
    EXPECT_NEAR(Desk().progressFill->FillAmount(), 0.5f, 1e-6);
    EXPECT_FALSE(Desk().view_NewPhoto->ActiveSelf());
    // By now 139 frames have passed and the bar was full after 99. The photo has been given and
    // 110 - 100 = 10 points are left.
    StepSeconds(1.5);
    EXPECT_EQ(Desk().progressText->Text(), "10/100");
    EXPECT_NEAR(Desk().progressFill->FillAmount(), 0.1f, 1e-6);
    EXPECT_EQ(DataMgr::PhotoProgress(), 10);
    // Checks the store as well as the running value, with a fallback that could not be a real
    // result.
    EXPECT_EQ(plat::Prefs::Get().GetInt("PhotoProgress", -1), 10);
    EXPECT_EQ(DataMgr::PhotoCount(), 1);
    EXPECT_EQ(plat::Prefs::Get().GetInt("Photos", -1), 1);
    EXPECT_TRUE(Desk().view_NewPhoto->ActiveSelf());
    // With no photo earned before, the first one belongs to neighbour 0, and the picture is the
    // second in his list.
    const std::string earned = CharacterMgr::Instance->characterInfos[0].doppel_Photos[1];
    EXPECT_EQ(Desk().photoIcon->Sprite(), plat::Resources::Get().LoadSprite(earned));
    // The album is not told to update here; the entry opens as part of earning the photo, and the
    // one after it stays locked.
    EXPECT_FALSE(Album().photos[0]->locked) << "the album knows at once";
    EXPECT_TRUE(Album().photos[1]->locked);

    // The next day starts from the 10 carried over and earns nothing below 100.
    Desk().view_NewPhoto->SetActive(false);
    // Starting from 10, the bar has only ten points to count, which a second covers easily. The
    // new-photo view was hidden above, so it would be noticed if it came up again.
    Desk().SetProgress();
    StepSeconds(1.0);
    EXPECT_EQ(Desk().progressText->Text(), "10/100");
    EXPECT_EQ(DataMgr::PhotoCount(), 1);
    EXPECT_FALSE(Desk().view_NewPhoto->ActiveSelf());
}

TEST_F(DeskTest, AFullBarTakesAtLeastOneAndAHalfSecondsAndEarnsOnePhotoADayAtMost) {
    OpenDayToFirstVisitor();
    DataMgr::SetPhotoProgress(290);  // an old store's points: still one photo today
    Desk().SetProgress();
    // 87 frames after the first point the bar stands at 88, still short of full.
    StepSeconds(1.45);
    EXPECT_NE(Desk().progressText->Text(), "100/100");
    EXPECT_EQ(DataMgr::PhotoCount(), 0);
    // Another 18 frames are more than the twelve points missing, so the photo is given within this
    // time.
    StepSeconds(0.3);
    EXPECT_EQ(DataMgr::PhotoCount(), 1);
    // Exactly 100 points are taken for the one photo, 290 - 100 = 190, although the rest would be
    // enough for another.
    EXPECT_EQ(DataMgr::PhotoProgress(), 190);
    EXPECT_EQ(Desk().progressText->Text(), "190/100") << "the remainder is shown as stored";
}

TEST_F(DeskTest, WithEveryPhotoEarnedTheBarStaysHiddenAndPointsJustAddUp) {
    OpenDayToFirstVisitor();
    const int neighbours = static_cast<int>(CharacterMgr::Instance->characterInfos.size());
    // Every photo earned, or more than there are neighbours (stored by an older run with a larger table).
    for (int count : {neighbours, neighbours + 3}) {
        DataMgr::SetPhotoCount(count);
        // Enough for a photo if there were one left to earn, so the unchanged total shows that
        // nothing was taken from it.
        DataMgr::SetPhotoProgress(150);
        // Switched on by hand, so that finding it off afterwards is the work of SetProgress.
        Desk().progress->SetActive(true);
        Desk().SetProgress();
        StepSeconds(2.0);
        EXPECT_FALSE(Desk().progress->ActiveSelf());
        EXPECT_EQ(DataMgr::PhotoProgress(), 150);
        EXPECT_EQ(DataMgr::PhotoCount(), count) << "a stored count is never lowered";
        EXPECT_FALSE(Desk().view_NewPhoto->ActiveSelf());
        // Works the locks out again from the stored count, which in the second round is three
        // higher than the number of neighbours.
        Album().Update_State();
        for (const auto& entry : Album().photos) EXPECT_FALSE(entry->locked);
    }
}

TEST_F(DeskTest, WithFewerNeighboursThanAlbumEntriesTheEntriesBeyondThemAreNeverEarned) {
    OpenDayToFirstVisitor();
    // Leaves neighbours 0 to 8, fewer than the album has entries.
    CharacterMgr::Instance->characterInfos.resize(9);
    // Eight photos earned means that the next one is for index 8, the last neighbour in the
    // shortened table.
    DataMgr::SetPhotoCount(8);
    DataMgr::SetPhotoProgress(100);
    Desk().SetProgress();
    StepSeconds(2.0);
    EXPECT_EQ(DataMgr::PhotoCount(), 9) << "the last neighbour's photo";
    // Offers the price of another photo although the count now equals the number of neighbours.
    DataMgr::SetPhotoProgress(100);
    Desk().SetProgress();
    StepSeconds(2.0);
    EXPECT_FALSE(Desk().progress->ActiveSelf());
    EXPECT_EQ(DataMgr::PhotoCount(), 9);
    Album().Update_State();
    // The count of 9 opens entries 0 to 8. Those from 9 on have no neighbour behind them and stay
    // locked.
    for (int i = 0; i < static_cast<int>(Album().photos.size()); ++i)
        EXPECT_EQ(Album().photos[i]->locked, i >= 9) << "entry " << i;
}

// ---- the album and the floor register on the desk

TEST_F(DeskTest, TheDesksAlbumTurnsItsPagesAndOpensOnlyEarnedPhotos) {
    // Stored before the day opens, so the album finds one earned photo when it starts.
    DataMgr::SetPhotoCount(1);
    OpenDayToFirstVisitor();
    TapOn("GameCanvas/Desk/BtnPhotos");
    EXPECT_EQ(Album().pagesText->Text(), "1/2");
    ClearRecords();
    TapOn("GameCanvas/view_Photos/Card/Prev");
    // A button that turns no page makes no sound either, so silence shows that the tap was
    // ignored.
    EXPECT_TRUE(Played().empty()) << "no page before the first";
    TapOn(Album().photos[1]->GameObject());
    EXPECT_FALSE(Album().detail_Obj->ActiveSelf()) << "a locked entry does nothing";
    TapOn(Album().photos[0]->GameObject());
    EXPECT_TRUE(Album().detail_Obj->ActiveSelf());
    // The enlarged picture is the one the tapped entry holds.
    EXPECT_EQ(Album().detail_Photo->Sprite(), Album().photos[0]->iconImg);
    // The enlarged photo has no button of its own: a tap on it puts it away.
    TapOn(*Album().detail_Obj);
    EXPECT_FALSE(Album().detail_Obj->ActiveSelf());
    ClearRecords();
    TapOn("GameCanvas/view_Photos/Card/Next");
    EXPECT_EQ(Album().pagesText->Text(), "2/2");
    EXPECT_EQ(Played(), (std::vector<std::string>{kSelect}));
    ClearRecords();
    TapOn("GameCanvas/view_Photos/Card/Next");
    EXPECT_EQ(Album().pagesText->Text(), "2/2");
    EXPECT_TRUE(Played().empty()) << "no page after the last";
}

TEST_F(DeskTest, TheFloorRegisterShowsEachFloorsResidentsAsRegistered) {
    OpenDayToFirstVisitor();
    TapOn("GameCanvas/Desk/BtnFloor");
    FloorInfoItem& floors = *engine().Find("GameCanvas/view_Info")->GetComponent<FloorInfoItem>();
    EXPECT_EQ(floors.floors, (std::vector<int>{1, 2, 3, 4}));
    // Collects the rows now under the register's list, in order, as "name apartment id". Rows of a
    // floor that is no longer shown must not turn up here.
    auto shownRows = [&] {
        std::vector<ResidentItem*> rows;
        floors.content->GetComponentsInChildren(rows);
        std::vector<std::string> ids;
        for (ResidentItem* row : rows)
            ids.push_back(row->name->Text() + " " + row->apartment->Text() + " " + row->id->Text());
        return ids;
    };
    const auto& infos = CharacterMgr::Instance->characterInfos;
    // Builds the same text from the roster's table, so that the screen is compared with the
    // register and not with names written into the test.
    auto registered = [&](int n) {
        return infos[n].neighbor.name + " " + infos[n].neighbor.apartment + " " + infos[n].neighbor.id;
    };
    // The first floor has neighbours 0 to 2, and the page after it 3 to 5.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{registered(0), registered(1), registered(2)}));
    EXPECT_EQ(floors.floorText->Text(), "1楼住户");
    EXPECT_EQ(floors.pagesText->Text(), "1/4");
    std::vector<ResidentItem*> rows;
    floors.content->GetComponentsInChildren(rows);
    // The rows' texts are covered above; this adds the photo, which must be the registered face.
    EXPECT_EQ(rows[0]->photo->Sprite(), plat::Resources::Get().LoadSprite(infos[0].neighbor.face));

    ClearRecords();
    TapOn("GameCanvas/view_Info/Book/Prev");
    EXPECT_TRUE(Played().empty());
    TapOn("GameCanvas/view_Info/Book/Next");
    Step();  // the grid lays the shown rows out
    EXPECT_EQ(shownRows(), (std::vector<std::string>{registered(3), registered(4), registered(5)}));
    EXPECT_EQ(floors.pagesText->Text(), "2/4");
    // One click for two taps, since the records were last cleared before the tap on Prev, which
    // did nothing.
    EXPECT_EQ(Played(), (std::vector<std::string>{kSelect}));
}

TEST_F(DeskTest, TheRewardNotesRevealTheirPanelsOnlyWhenTheVideoIsWatched) {
    OpenDayToFirstVisitor();
    // Opening the day switched the channel's test mode off, so each tap asks the host for a video
    // and nothing is revealed until the host reports it watched.
    TapOn("GameCanvas/Wall/goalbutton");
    TapOn("GameCanvas/Wall/wrbutton");
    EXPECT_FALSE(Desk().goalpanel->ActiveSelf());
    EXPECT_FALSE(Desk().wrcount->ActiveSelf());
    // Both requests went out, the second while the first was still unanswered.
    EXPECT_EQ(host_->CountOf("openVideo"), 2);
    host_->ReportRewardSuccess();  // the last video asked for: the count
    Step();
    EXPECT_TRUE(Desk().wrcount->ActiveSelf());
    EXPECT_FALSE(Desk().wrbutton->ActiveSelf());
    EXPECT_FALSE(Desk().goalpanel->ActiveSelf()) << "an earlier video's reward is dropped";
    // Changed after the note was revealed, so the label has to follow the count and not keep the
    // number it opened with.
    GameManager::capture_Count = 2;
    Step();
    EXPECT_EQ(Desk().wrcount->FindDeep("Capture")->GetComponent<plat::Label>()->Text(), "抓获伪人：2");
    // The goal has to be asked for again, because the reward reported above went to the count.
    TapOn("GameCanvas/Wall/goalbutton");
    host_->ReportRewardSuccess();
    Step();
    EXPECT_TRUE(Desk().goalpanel->ActiveSelf());
    EXPECT_FALSE(Desk().goalbutton->ActiveSelf());
}

// Whether the bounds of two rects, taken in one space, share any area.
bool Overlap(const plat::Bounds2& a, const plat::Bounds2& b) {
    // They must overlap on both axes. The comparisons are strict, so touching edges do not count:
    // spans from 0 to 10 and from 10 to 20 share nothing.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(DeskTest, ARevealedNoteFoldsBackToWhereItsOfferWasAndOpensAgainWithoutAnotherVideo) {
    OpenDayToFirstVisitor();
    // Offers and tabs sit under different parents, so their bounds are all taken in the canvas's
    // space to be comparable.
    const plat::Rect& space = *plat::Rect::Of(Desk().GameObject());
    for (const auto& [offerPath, notePath] :
         {std::pair{"GameCanvas/Wall/goalbutton", "GameCanvas/Wall/goalpanel"},
          std::pair{"GameCanvas/Wall/wrbutton", "GameCanvas/Wall/wrcount"}}) {
        SCOPED_TRACE(notePath);
        const std::string note = std::string(notePath) + "/Note", tab = std::string(notePath) + "/Tab";
        // Measured before the tap, while the offer is still in its place; once the reward is in,
        // it is hidden.
        const plat::Bounds2 offer = plat::Rect::Of(*engine().Find(offerPath))->BoundsIn(space);
        TapOn(offerPath);
        host_->ReportRewardSuccess();
        Step();
        // Counted after the one video that was paid for, as the mark that folding and opening must
        // not move.
        const int videos = host_->CountOf("openVideo");
        ASSERT_TRUE(Active(note)) << "a note opens to be read";
        EXPECT_FALSE(Active(tab));
        TapOn(note);
        Step();
        EXPECT_FALSE(Active(note));
        ASSERT_TRUE(Active(tab));
        // Folded, it covers no more of the booth than the offer did, which leaves the window clear.
        const plat::Bounds2 folded = plat::Rect::Of(*engine().Find(tab))->BoundsIn(space);
        // The half unit allows for rounding when the bounds are converted between spaces.
        EXPECT_GE(folded.min.x, offer.min.x - 0.5f);
        EXPECT_LE(folded.max.x, offer.max.x + 0.5f);
        EXPECT_GE(folded.min.y, offer.min.y - 0.5f);
        EXPECT_LE(folded.max.y, offer.max.y + 0.5f);
        TapOn(tab);
        Step();
        EXPECT_TRUE(Active(note));
        EXPECT_FALSE(Active(tab));
        EXPECT_EQ(host_->CountOf("openVideo"), videos) << "an opened note is not paid for twice";
    }
}

TEST_F(DeskTest, NoTextOfTheResultCrossesTheMedalsRaysAndTheGradeSitsInIt) {
    OpenDayToFirstVisitor();
    Desk().SetResult("1", "2", "3", "A");
    Step();
    plat::SceneObject* panel = engine().Find("GameCanvas/view_Result/Panel");
    ASSERT_NE(panel, nullptr);
    // Texts and medal are measured in the panel's space, which makes their bounds comparable
    // however deep they are nested.
    const plat::Rect& space = *plat::Rect::Of(*panel);
    // The medal's picture is as large as its rays reach.
    const plat::Bounds2 medal = plat::Rect::Of(*panel->FindDeep("Medal"))->BoundsIn(space);
    std::vector<plat::Label*> labels;
    panel->GetComponentsInChildren(labels);
    // Makes sure the search really found the panel's texts: with an empty list the loop below
    // would pass without checking anything.
    ASSERT_GT(labels.size(), 5u);
    for (const plat::Label* label : labels) {
        const plat::Bounds2 text = plat::Rect::Of(label->GameObject())->BoundsIn(space);
        // The grade is the one text that belongs on the medal, so it is left out of the overlap
        // test and judged by its middle point, which must lie strictly inside the medal's bounds.
        if (label->GameObject().Name() == "score_Text") {
            const plat::Vec2 middle{(text.min.x + text.max.x) / 2, (text.min.y + text.max.y) / 2};
            EXPECT_TRUE(middle.x > medal.min.x && middle.x < medal.max.x && middle.y > medal.min.y &&
                        middle.y < medal.max.y);
        } else {
            EXPECT_FALSE(Overlap(text, medal)) << label->GameObject().Path() << " crosses the rays";
        }
    }
}

}  // namespace
