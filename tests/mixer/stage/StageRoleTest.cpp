#include <cmath>

#include "StageFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Time.h"

namespace Beatloom::testing {
namespace {

using plat::Vec2;

class StageRoleTest : public StageFixture {
  protected:
    plat::Picture& SkinOf(int role) { return *Role(role).mSkinImg; }
    RoleProgressItem& RingOf(int role) { return *Role(role).roleProgress; }
};

TEST_F(StageRoleTest, DropOnIdleRoleWaitsAndPlaysInTheSameCall) {
    RoleController& role = Role(1);
    RhythmItem* kick = Icon("Kick");
    const Vec2 home = AnchoredOf(*kick);
    DropOn("Kick", 1);

    EXPECT_EQ(role.mRoleState, RoleState::Playing);
    EXPECT_EQ(role.mRhythmName, "Kick");
    EXPECT_FALSE(RingOf(1).GameObject().ActiveSelf()) << "shown and hidden within the drop";
    EXPECT_TRUE(LogHas("RoleController: Change Skin to Kick"));
    EXPECT_TRUE(LogHas("RoleController: PlaySkinAnim with Sequence"));
    EXPECT_TRUE(role.mAudioSource->IsPlaying());
    EXPECT_TRUE(role.mAudioSource->Loop());
    EXPECT_FALSE(role.mBody->ActiveSelf());
    EXPECT_FALSE(role.mEyes->GameObject().ActiveSelf());
    EXPECT_TRUE(SkinOf(1).GameObject().ActiveSelf());
    EXPECT_EQ(SkinOf(1).Sprite()->name, "Kick_0");
    EXPECT_TRUE(Rhythm().CheckRole(role));

    // The icon jumped home and shows its in-use pictogram.
    EXPECT_FALSE(kick->mCanDrag);
    EXPECT_EQ(AnchoredOf(*kick), home);
    EXPECT_EQ(kick->mIconImg->Sprite(), kick->mDarkIcon);

    // The animation steps through its frames every FrameInterval and wraps to the first.
    StepSeconds(0.25);
    Step();
    EXPECT_EQ(SkinOf(1).Sprite()->name, "Kick_1");
    StepSeconds(0.25);
    EXPECT_EQ(SkinOf(1).Sprite()->name, "Kick_0");

    // The registry shows the same state to the automation driver.
    const plat::TypeInfo* type = plat::Registry::Get().FindFor(role);
    ASSERT_NE(type, nullptr);
    const nlohmann::json dump = type->Dump(&role);
    EXPECT_EQ(dump["mRoleState"], 2);
    EXPECT_EQ(dump["mRhythmName"], "Kick");
    EXPECT_EQ(dump["CanDrag"], true);
    const nlohmann::json icon = plat::Registry::Get().FindFor(*kick)->Dump(kick);
    EXPECT_EQ(icon["mCanDrag"], false);
    EXPECT_EQ(icon["mIsLocked"], false);
    EXPECT_EQ(icon["mRhythmName"], "Kick");
}

TEST_F(StageRoleTest, SecondDropWaitsWithRingFillingAndStartsAtTheBoundary) {
    DropOn("Kick", 1);
    StepSeconds(0.2);
    DropOn("Snare", 2);
    RoleController& second = Role(2);
    ASSERT_EQ(second.mRoleState, RoleState::Waiting);
    EXPECT_FALSE(second.mAudioSource->IsPlaying());
    ASSERT_TRUE(RingOf(2).GameObject().ActiveSelf());
    const float early = RingOf(2).mProgressImg->FillAmount();
    StepSeconds(0.3);
    const float later = RingOf(2).mProgressImg->FillAmount();
    EXPECT_GT(early, 0.2f);
    EXPECT_GT(later, early);
    EXPECT_NEAR(later, 1 - Rhythm().Countdown() / 1.0f, 1e-5f);

    // Still-skin rows take their own scale and offset; a scale of (0, 2) counts as set.
    EXPECT_EQ(second.mSkinRect->LocalScale(), (plat::Vec3{0, 2, 1}));
    EXPECT_EQ(second.mSkinRect->AnchoredPosition(), (Vec2{5, 5}));
    EXPECT_EQ(Role(1).mSkinRect->AnchoredPosition(), (Vec2{0, 10})) << "the theme's offset";

    ClearMixerCommands();
    while (second.mRoleState == RoleState::Waiting && plat::Time::Now() < 10) Step();
    EXPECT_EQ(second.mRoleState, RoleState::Playing);
    EXPECT_FALSE(RingOf(2).GameObject().ActiveSelf());
    EXPECT_EQ(RingOf(2).mProgressImg->FillAmount(), 0);
    // In that frame the first role restarted from 0 and the second started: both are Plays at 0.
    const auto plays = MixerCommands(plat::MixerCommandType::Play);
    EXPECT_EQ(plays.size(), 2u);
    for (const auto& play : plays) EXPECT_EQ(play.frame, 0);
}

TEST_F(StageRoleTest, DragOffFiresOnceBelowTheFirstFrameHeight) {
    DropOn("Snare", 2);
    RoleController& role = Role(2);
    const Vec2 rest = AnchoredOf(role);
    const float firstFrameY = role.mInitialPosition.y;
    const Vec2 grab = ScreenOf(role) + Vec2{0, 150};

    // Down to exactly the first-frame height: nothing happens.
    Press(grab);
    MoveTo({grab.x, firstFrameY});
    StepSeconds(0.5);
    EXPECT_EQ(role.mRoleState, RoleState::Playing);
    EXPECT_FALSE(role.mIsTriggerThresholdReached);

    MoveTo({grab.x, firstFrameY - 1}, 1);
    EXPECT_TRUE(role.mIsTriggerThresholdReached);
    MoveTo({grab.x, firstFrameY - 200});
    Release();
    EXPECT_EQ(role.mRoleState, RoleState::Playing) << "keeps sounding while it slides";
    StepSeconds(0.3);
    EXPECT_EQ(role.mRoleState, RoleState::Idle);
    EXPECT_EQ(LogCount("RoleController: Remove Skin"), 2) << "once at the drop, once at the drag-off";
    EXPECT_TRUE(LogHas("RhythmItem: Show Snare"));
    EXPECT_TRUE(Icon("Snare")->mCanDrag);
    EXPECT_FALSE(role.mAudioSource->IsPlaying());
    StepSeconds(0.45);
    EXPECT_EQ(AnchoredOf(role), rest);

    // A new assignment can be dragged off again, also while it waits for the boundary.
    DropOn("Kick", 1);
    DropOn("Snare", 2);
    ASSERT_EQ(role.mRoleState, RoleState::Waiting);
    Drag(grab, {grab.x, firstFrameY - 50});
    StepSeconds(0.35);
    EXPECT_EQ(role.mRoleState, RoleState::Idle);
    EXPECT_FALSE(Rhythm().CheckRole(role));
    EXPECT_TRUE(Icon("Snare")->mCanDrag);
}

TEST_F(StageRoleTest, PauseAndResumeSwapTheButtonIconAndFreezeEverything) {
    EffectPauseBtn& button = *Object("Canvas/PauseBtn").GetComponent<EffectPauseBtn>();
    DropOn("Kick", 1);
    EXPECT_TRUE(LogHas("Rhythm Start"));
    EXPECT_EQ(button.mIconImg->Sprite(), button.mNormalIcon);
    StepSeconds(0.3);
    const float running = button.mPauseImg->FillAmount();
    // The face reads the countdown before the clock steps in a frame: at most one frame behind.
    EXPECT_NEAR(running, Rhythm().CountdownProgress(), 1.0f / 60.0f + 1e-4f);
    EXPECT_LT(running, 0.9f);

    DropOn("Snare", 2);
    Rhythm().Pause();
    Step();
    EXPECT_EQ(button.mIconImg->Sprite(), button.mPauseIcon);
    EXPECT_EQ(Role(1).mRoleState, RoleState::Paused);
    EXPECT_TRUE(Role(1).mAudioSource->IsPaused());
    EXPECT_EQ(Role(2).mRoleState, RoleState::Waiting);
    const float frozenFace = button.mPauseImg->FillAmount();
    const float frozenRing = RingOf(2).mProgressImg->FillAmount();
    const Vec2 frozenSkin = AnchoredOf(Role(1));
    StepSeconds(2);
    EXPECT_EQ(button.mPauseImg->FillAmount(), frozenFace);
    EXPECT_EQ(RingOf(2).mProgressImg->FillAmount(), frozenRing);
    EXPECT_EQ(Role(2).mRoleState, RoleState::Waiting);
    EXPECT_EQ(AnchoredOf(Role(1)), frozenSkin);

    Role(1).mAudioSource->SetVolume(0.3f);
    Rhythm().Resume();
    Step(3);
    EXPECT_EQ(button.mIconImg->Sprite(), button.mNormalIcon);
    EXPECT_EQ(Role(1).mRoleState, RoleState::Playing);
    EXPECT_EQ(Role(1).mAudioSource->Volume(), 1);
    EXPECT_LT(button.mPauseImg->FillAmount(), frozenFace);
    StepSeconds(1);
    EXPECT_EQ(Role(2).mRoleState, RoleState::Playing) << "starts at the boundary after the resume";

    // An emptied stage shows a full face; the next drop restarts with one fill task.
    Rhythm().CleanAllRole(false);
    Step();
    EXPECT_EQ(button.mPauseImg->FillAmount(), 1);
    const plat::TaskHandle oldFill = button.mIconCoroutine;
    DropOn("Kick", 1);
    EXPECT_EQ(LogCount("Rhythm Start"), 2);
    EXPECT_FALSE(engine().Tasks().IsRunning(oldFill)) << "the old fill task was replaced";
    EXPECT_TRUE(engine().Tasks().IsRunning(button.mIconCoroutine));
}

TEST_F(StageRoleTest, ThemeChangeClearsHeldRolesAndReloadsBodiesAndEyes) {
    DropOn("Kick", 1);
    RoleController& idle = Role(2);
    ASSERT_TRUE(idle.mEyes->GameObject().ActiveSelf());
    ASSERT_TRUE(idle.mBodyImg->Enabled());

    Model().SetCurrentTheme(Theme("Beta"));
    Step();
    EXPECT_EQ(Role(1).mRoleState, RoleState::Idle);
    EXPECT_EQ(LogCount("RoleController: OnThemeChanged"), kRoleCount);
    EXPECT_EQ(LogCount("RoleEyeController: OnThemeChanged"), kRoleCount);
    // Beta has no default pictures: no body picture, no eyes, on every role.
    for (int i = 1; i <= kRoleCount; ++i) {
        EXPECT_FALSE(Role(i).mEyes->GameObject().ActiveSelf()) << i;
        EXPECT_FALSE(Role(i).mBodyImg->Enabled()) << i;
        EXPECT_EQ(Role(i).mBodyImg->Sprite(), nullptr) << i;
    }
    // The palette followed: Beta's Light variant has one sound.
    Step();
    EXPECT_NE(Icon("Kick"), nullptr);
    EXPECT_EQ(Icon("Snare"), nullptr);

    Model().SetCurrentTheme(Theme("Alpha"));
    Step();
    for (int i = 1; i <= kRoleCount; ++i) {
        EXPECT_TRUE(Role(i).mEyes->GameObject().ActiveSelf()) << i;
        EXPECT_EQ(Role(i).mBodyImg->Sprite()->name, "Body") << i;
    }
}

TEST_F(StageRoleTest, AnimatedRoleWithoutFramesShowsNothingAndStillPlays) {
    DropOn("Ghost", 1);
    RoleController& role = Role(1);
    EXPECT_EQ(role.mRoleState, RoleState::Playing);
    EXPECT_TRUE(role.mAnimSprites.empty());
    EXPECT_FALSE(SkinOf(1).Enabled()) << "no frame is shown rather than a plain box";
    EXPECT_FALSE(role.mRhythmAnimTween.IsActive());
    EXPECT_TRUE(role.mAudioSource->IsPlaying());
    StepSeconds(1);
    // Cleared, the next role's skin is shown again.
    Rhythm().CleanAllRole(false);
    DropOn("Snare", 1);
    EXPECT_TRUE(SkinOf(1).Enabled());
    EXPECT_TRUE(LogHas("RoleController: PlaySkinAnim with Base"));
}

// Mute and solo change only what is heard and how the roles look: the clock's states stay as they are.
TEST_F(StageRoleTest, LongPressMutesDoubleTapSolosAndOnlyThePressedRoleChanges) {
    DropOn("Kick", 1);
    DropOn("Snare", 2);
    StepSeconds(Rhythm().Countdown() + 0.1);
    RoleController &kick = Role(1), &snare = Role(2);
    ASSERT_EQ(snare.mRoleState, RoleState::Playing);
    const auto hold = [&](RoleController& role) {
        Press(ScreenOf(role) + Vec2{0, 100});
        StepSeconds(0.6);
        Release();
        Step();
    };
    const auto doubleTap = [&](RoleController& role) {
        Tap(ScreenOf(role) + Vec2{0, 100});
        Tap(ScreenOf(role) + Vec2{0, 100});
    };
    const auto heard = [](RoleController& role) { return !role.mAudioSource->Mute(); };

    hold(kick);
    EXPECT_TRUE(kick.IsSilenced());
    EXPECT_FALSE(heard(kick));
    EXPECT_EQ(kick.mRoleState, RoleState::Playing) << "a muted role plays on";
    EXPECT_TRUE(kick.mAudioSource->IsPlaying());
    EXPECT_TRUE(kick.mShutEyes->ActiveSelf());
    EXPECT_TRUE(heard(snare));
    EXPECT_FALSE(snare.mShutEyes->ActiveSelf());

    // Pause and resume (at volume 1) keep it muted.
    Rhythm().Pause();
    Rhythm().Resume();
    EXPECT_FALSE(heard(kick));

    // A solo of the snare: the kick stays silent. A long press on the kick during the solo brings
    // only the kick back: the snare stays heard, and the solo is over.
    doubleTap(snare);
    EXPECT_TRUE(snare.sSoloRole.Get() == &snare);
    EXPECT_FALSE(heard(kick));
    hold(kick);
    EXPECT_TRUE(heard(kick));
    EXPECT_TRUE(heard(snare));
    EXPECT_EQ(kick.sSoloRole.Get(), nullptr);

    // A solo of the kick, and a role that joins meanwhile waits silent; the solo's end lets it in.
    doubleTap(kick);
    EXPECT_FALSE(heard(snare));
    DropOn("Kick", 3);  // taken: the kick is on stage
    DropOn("Snare", 3);
    EXPECT_EQ(Role(3).mRoleState, RoleState::Idle) << "the snare is on stage too";
    snare.RemoveSkin();
    DropOn("Snare", 3);
    EXPECT_FALSE(heard(Role(3))) << "it joins the solo silent";
    doubleTap(kick);
    EXPECT_TRUE(heard(Role(3)));
    EXPECT_TRUE(heard(kick));

    // Taking the soloed role off ends the solo; a role given back forgets its mute.
    doubleTap(kick);
    kick.RemoveSkin();
    EXPECT_TRUE(heard(Role(3)));
    hold(Role(3));
    ASSERT_FALSE(heard(Role(3)));
    Role(3).RemoveSkin();
    DropOn("Snare", 3);
    EXPECT_TRUE(heard(Role(3)));
    EXPECT_FALSE(Role(3).mShutEyes->ActiveSelf());

    // An idle role has nothing to mute or solo.
    hold(kick);
    doubleTap(kick);
    EXPECT_FALSE(kick.mIsMuted);
    EXPECT_EQ(kick.sSoloRole.Get(), nullptr);
}

TEST(StageFillTest, LoopLengthsOfZeroOrLessGiveAFixedFill) {
    struct Case {
        float countdown, gap, ring;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f}, {0.25f, 1.0f, 0.75f}, {0.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {0.0f, -2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RoleProgressItem::FillFor(c.countdown, c.gap), c.ring) << c.countdown << "/" << c.gap;
    }
}

}  // namespace
}  // namespace Beatloom::testing
