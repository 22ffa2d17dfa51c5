/*
 * Drives the palette's draggable icons with simulated pointer input and checks what the stage
 * makes of it: a role takes a sound, an icon glides home, a locked icon asks for a video, a
 * command switches the colour. A test presses, moves and releases in screen coordinates, steps
 * frames, and then reads the state of icons and roles. Glides and transitions advance with the
 * stepped time, so the waits are chosen to fall inside or just past them. After a palette is
 * rebuilt, its icons are looked up again by name.
 */
#include "StageFixture.h"
#include "platform/host/ChannelHost.h"

namespace Beatloom::testing {
namespace {

using plat::Vec2;

class PaletteTest : public StageFixture {
  protected:
    // Channel answers come from the test host instead of the built-in test mode.
    void UseHost() { Constant::Instance().isTest = false; }
};

// Covers three ways for a drop to find no taker: no role under the pointer, a role that already
// plays, and a free role when the sound is already used by another.
TEST_F(PaletteTest, DropsWithoutATargetGlideHomeInHalfASecond) {
    struct Case {
        const char* what;
        const char* icon;
        // The setup runs after the stage has been cleared, and the drop point is a function so
        // that it is worked out only after the setup.
        std::function<void()> before;
        std::function<Vec2()> dropAt;
    };
    const Case cases[] = {
        {"over the bottom bar", "Snare", [] {},
         [this] {
             return ScreenOf(*Object("Canvas/Bottom").GetComponent<plat::Rect>()) + Vec2{300, 150};
         }},
        {"on a busy role", "Snare", [this] { DropOn("Kick", 1); },
         [this] {
             return ScreenOf(Role(1)) + Vec2{0, 100};
         }},
        {"its name already on stage", "Kick", [this] { Role(1).ChangeSkin("Kick"); },
         [this] {
             return ScreenOf(Role(2)) + Vec2{0, 100};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the case before left on the roles, so that only this case's setup can
        // refuse the icon.
        Rhythm().CleanAllRole(true);
        Step();
        c.before();
        RhythmItem* icon = Icon(c.icon);
        const Vec2 home = AnchoredOf(*icon);
        const RoleState role2Before = Role(2).mRoleState;
        Drag(ScreenOf(*icon), c.dropAt());
        const Vec2 released = AnchoredOf(*icon);
        EXPECT_NE(released, home);
        EXPECT_TRUE(icon->mCanDrag);
        EXPECT_EQ(Role(2).mRoleState, role2Before) << "no role took the icon";
        StepSeconds(0.25);
        const Vec2 halfway = AnchoredOf(*icon);
        // After half of the glide, half of the distance should remain; the slack allows for whole
        // frames. An icon released 400 units away must now be between 172 and 228 units from home.
        EXPECT_NEAR((halfway - home).Length(), (released - home).Length() * 0.5f,
                    (released - home).Length() * 0.07f);
        // Together with the wait above this makes 0.52 s, just past the glide, and the icon must
        // be back exactly and not merely close.
        StepSeconds(0.27);
        EXPECT_EQ(AnchoredOf(*icon), home);
    }
}

TEST_F(PaletteTest, TwoQuickDragsReadInOneFrameBothLand) {
    // A player flicking two icons onto two roles faster than the frame rate.
    const Vec2 snare = ScreenOf(*Icon("Snare")), kick = ScreenOf(*Icon("Kick"));
    const Vec2 role1 = ScreenOf(Role(1)) + Vec2{0, 100}, role2 = ScreenOf(Role(2)) + Vec2{0, 100};
    // Eight pointer changes arrive before the single step. Each has to be handled in order:
    // reading only the latest state would show a released button and neither drag.
    for (auto [from, to] : {std::pair{snare, role1}, std::pair{kick, role2}}) {
        plat::Input::SetMouse(from, true);
        plat::Input::SetMouse(Vec2::Lerp(from, to, 0.5f), true);
        plat::Input::SetMouse(to, true);
        plat::Input::SetMouse(to, false);
    }
    Step();
    EXPECT_EQ(Role(1).mRhythmName, "Snare");
    EXPECT_EQ(Role(2).mRhythmName, "Kick");
    EXPECT_FALSE(Icon("Snare")->mCanDrag);
    EXPECT_FALSE(Icon("Kick")->mCanDrag);
}

TEST_F(PaletteTest, APressStopsTheGlideWhereItIsAndTheDragGoesOnFromThere) {
    RhythmItem* icon = Icon("Snare");
    const Vec2 home = AnchoredOf(*icon);
    Drag(ScreenOf(*icon), ScreenOf(*icon) + Vec2{400, 600});
    // Stops inside the half-second glide, so the icon is caught between the drop point and home.
    StepSeconds(0.2);
    const Vec2 caught = AnchoredOf(*icon);
    ASSERT_NE(caught, home);
    Press(ScreenOf(*icon));
    // Longer than the rest of the glide would take, so an icon that had kept gliding would be home
    // by now.
    StepSeconds(0.5);
    EXPECT_EQ(AnchoredOf(*icon), caught);
    // The icon moves by the pointer's change and does not jump to the pointer, so it keeps the
    // place where it was caught. On this canvas one pixel is one anchored unit.
    MoveTo(PointerPosition() + Vec2{-50, 30});
    EXPECT_NEAR(AnchoredOf(*icon).x, caught.x - 50, 1e-3f);
    EXPECT_NEAR(AnchoredOf(*icon).y, caught.y + 30, 1e-3f);
    Release();
}

TEST_F(PaletteTest, DraggingAcrossRolesLightsOneAtATime) {
    RhythmItem* icon = Icon("Snare");
    const plat::Color lit{1, 1, 1, 1};
    const plat::Color dim{0.7f, 0.7f, 0.7f, 1};
    EXPECT_EQ(Role(1).mBodyImg->GetColor(), dim) << "idle roles rest dimmed";
    Press(ScreenOf(*icon));
    MoveTo(ScreenOf(Role(1)) + Vec2{0, 100});
    EXPECT_EQ(Role(1).mBodyImg->GetColor(), lit);
    EXPECT_EQ(Role(1).mEyes->mLeftEye->GetColor(), lit);
    MoveTo(ScreenOf(Role(2)) + Vec2{0, 100});
    EXPECT_EQ(Role(1).mBodyImg->GetColor(), dim);
    EXPECT_EQ(Role(2).mBodyImg->GetColor(), lit);
    // This point is above the role and over no other, so the highlight must go while the icon is
    // still held.
    MoveTo(ScreenOf(Role(2)) + Vec2{0, 700});
    EXPECT_EQ(Role(2).mBodyImg->GetColor(), dim);
    EXPECT_EQ(icon->mHighlightedRoleController.Get(), nullptr);
    Release();
}

TEST_F(PaletteTest, LockedSoundIconAsksOneVideoPerPress) {
    UseHost();
    RhythmItem* icon = Icon("Locked");
    ASSERT_TRUE(icon->mIsLocked);
    EXPECT_TRUE(icon->mLockImg->GameObject().ActiveSelf());
    const Vec2 home = AnchoredOf(*icon);
    const Vec2 start = ScreenOf(*icon);

    Drag(start, ScreenOf(Role(1)) + Vec2{0, 100});
    EXPECT_EQ(host_->CountOf("openVideo"), 1) << "many drag steps, one request";
    EXPECT_EQ(Role(1).mRoleState, RoleState::Idle);
    // Outlasts the glide home; the tap below aims at the starting point and needs the icon to be
    // back there.
    StepSeconds(0.6);
    EXPECT_EQ(AnchoredOf(*icon), home);

    Tap(start);
    EXPECT_EQ(host_->CountOf("openVideo"), 2) << "a new tap asks again";
    EXPECT_TRUE(icon->mIsLocked) << "no video watched yet";

    // The lock opens on the reported success, not on the request, and the drop that follows must
    // not ask for another video.
    host_->ReportRewardSuccess();
    EXPECT_FALSE(icon->mIsLocked);
    EXPECT_FALSE(icon->mLockImg->GameObject().ActiveSelf());
    DropOn("Locked", 1);
    EXPECT_EQ(Role(1).mRhythmName, "Locked");
    EXPECT_EQ(host_->CountOf("openVideo"), 2);

    // The unlock is not kept: a rebuilt palette is locked again.
    Object("Canvas/Bottom/Palette").GetComponent<RhythmItemController>()->GenerateRhythmItem();
    Step();
    EXPECT_TRUE(Icon("Locked")->mIsLocked);
}

TEST_F(PaletteTest, RewardRowsFollowTheChannelsAnswer) {
    UseHost();
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        // The answer takes effect when the palette is generated, so it is set first and the
        // palette rebuilt after it. Going from true to false also shows that a reward icon from
        // the earlier build disappears.
        host_->AnswerBool("getReward", offered);
        Object("Canvas/Bottom/Palette").GetComponent<RhythmItemController>()->GenerateRhythmItem();
        Step();
        EXPECT_EQ(Icon("Bonus") != nullptr, offered);
        EXPECT_NE(Icon("Kick"), nullptr);
    }
}

TEST_F(PaletteTest, ColourIconClearsEveryRoleAndRebuildsThePalette) {
    UseHost();
    host_->AnswerBool("getReward", true);
    DropOn("Kick", 1);
    DropOn("Snare", 2);
    // The kick started the loop clock, so the snare waits for the next loop. The clearing below
    // thus has to deal with a playing role and a waiting one.
    ASSERT_EQ(Role(2).mRoleState, RoleState::Waiting);
    CommandItem* colour = Icon<CommandItem>("DarkCmd");
    ASSERT_TRUE(colour->mIsLocked);

    // Locked, it unlocks on the first drag step without a video and lands in the same drag.
    DropOn("DarkCmd", 3);
    EXPECT_EQ(host_->CountOf("openVideo"), 0);
    for (int i = 1; i <= kRoleCount; ++i) {
        EXPECT_EQ(Role(i).mRoleState, RoleState::Idle) << i;
        EXPECT_FALSE(Rhythm().CheckRole(Role(i))) << i;
    }
    EXPECT_EQ(Role(3).mBodyImg->GetColor(), (plat::Color{0.7f, 0.7f, 0.7f, 1}))
        << "the drop target is not left lit";
    EXPECT_EQ(Model().CurrentColor(), "Light") << "the switch waits for the transition";

    // The colour changes within the first half second of the transition; the new palette is
    // checked only after the second half.
    StepSeconds(0.5);
    EXPECT_EQ(Model().CurrentColor(), "Dark");
    StepSeconds(0.5);
    EXPECT_EQ(Icon("Kick"), nullptr);
    RhythmItem* hat = Icon("Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->mCanDrag);
    ASSERT_NE(Icon<CommandItem>("LightCmd"), nullptr);
    // Hat and LightCmd are the whole dark palette, so this count also proves that the light icons
    // are gone.
    EXPECT_EQ(Object("Canvas/Bottom/Palette").ChildCount(), 2u);

    // Back to Light through its own icon.
    DropOn("LightCmd", 1);
    StepSeconds(1);
    EXPECT_EQ(Model().CurrentColor(), "Light");
    EXPECT_NE(Icon("Kick"), nullptr);
}

TEST_F(PaletteTest, CommandIconsUnlockOnATapAndUnknownCommandsOnlyLog) {
    CommandItem* colour = Icon<CommandItem>("DarkCmd");
    Tap(ScreenOf(*colour));
    EXPECT_FALSE(colour->mIsLocked);
    EXPECT_EQ(host_->CountOf("openVideo"), 0);

    DropOn("Kick", 1);
    // An unknown command sets no name: the icon keeps the template's look.
    CommandItem* unknown = Icon<CommandItem>("");
    ASSERT_NE(unknown, nullptr);
    // A colour command dropped here would clear the stage; the kick still playing on the first
    // role shows that an unknown one leaves the roles alone.
    Drag(ScreenOf(*unknown), ScreenOf(Role(2)) + Vec2{0, 100});
    EXPECT_TRUE(LogHas("Unknown Command"));
    EXPECT_EQ(Role(1).mRoleState, RoleState::Playing);
    EXPECT_EQ(Role(2).mRoleState, RoleState::Idle);
}

}  // namespace
}  // namespace Beatloom::testing
