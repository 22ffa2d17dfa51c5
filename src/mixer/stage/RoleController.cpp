/*
 * Takes a stage role from idle through waiting and playing and back. SetRhythm dresses the role,
 * loads its sound and registers it with the rhythm system; Play, Pause, Resume and ReStartAudio
 * then move sound and animation together. RemoveSkin is the common way back to idle, used by a new
 * sound, a downward drag, a theme change and destruction. Mute is kept per role while the solo is
 * shared by all of them, so each change is broadcast as a StageMuteChangeEvent and the roles work
 * out their own silence from it.
 */
#include "mixer/stage/RoleController.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/RoleEyeController.h"
#include "mixer/stage/RoleProgressItem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/anim/Sequence.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace Beatloom {

namespace {

constexpr plat::Color kHighlightTint{1, 1, 1, 1};
constexpr plat::Color kDarkTint{0.7f, 0.7f, 0.7f, 1};

// A zero vector in a role's row means "not given". One non-zero part is enough to count as set, so
// (0, 5) is used whole, including its 0.
bool IsSet(plat::Vec2 v) {
    return v.x != 0 || v.y != 0;
}

}  // namespace

// Written only in SetSolo, which also broadcasts the change; set elsewhere, it would leave the
// other roles with a stale sound and tint.
plat::Handle<RoleController> RoleController::sSoloRole;

void RoleController::Awake() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mGameModel = proj.GetModel<GameModel>();
    mResSystem = proj.GetSystem<ResSystem>();
    mRhythmSystem = proj.GetSystem<RhythmSystem>();

    plat::SceneObject& self = GameObject();
    rectTransform = plat::Rect::Of(self);
    mBody = self.Find("Body");
    mBodyImg = ChildPicture(self, "Body", "RoleController");
    if (plat::SceneObject* eyes = self.Find("Eyes")) mEyes = eyes->GetComponent<RoleEyeController>();
    if (!mEyes) plat::Log::Warning("RoleController: " + self.Path() + " has no eyes \"Eyes\"");
    mSkinImg = ChildPicture(self, "Skin", "RoleController");
    // The rect and the shut eyes are reached through the skin picture, so without it both stay
    // empty, and later code tests each handle before use.
    if (mSkinImg) mSkinRect = plat::Rect::Of(mSkinImg->GameObject());
    if (mSkinImg) mShutEyes = mSkinImg->GameObject().Find("Shut");
    mAudioSource = GetComponent<plat::AudioSource>();
    if (!mAudioSource) plat::Log::Warning("RoleController: " + self.Path() + " has no AudioSource");
    mCanvas = rectTransform ? rectTransform->GetCanvas() : nullptr;
    // The skin is shown only while a role is held.
    if (mSkinImg) mSkinImg->GameObject().SetActive(false);
}

void RoleController::Start() {
    // The resting place is kept in two spaces: the screen point is compared with the pointer in
    // OnDrag, the anchored position is where the bob and the drop start and return. Both are taken
    // before any animation has moved the role.
    if (rectTransform) {
        mInitialPosition = plat::Vec3(rectTransform->LocalToScreen({0, 0}), 0);
        mInitialRectPosition = plat::Vec3(rectTransform->AnchoredPosition(), 0);
    }
    if (!roleProgress) roleProgress = GameObject().GetComponentInChildren<RoleProgressItem>(true);
    BeatloomProj::Interface()
        .RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { OnThemeChanged(); })
        .UnRegisterWhenDestroyed(*this);
    BeatloomProj::Interface()
        .RegisterEvent<StageMuteChangeEvent>([this](const StageMuteChangeEvent& e) {
            // Runs while the old solo is still set, so IsSilenced gives what the player hears now.
            // With A soloed and B and C held, B and C become muted and A does not. Idle roles are
            // passed over and keep their flag clear.
            if (e.keepWhatIsHeard && CanDrag()) mIsMuted = IsSilenced();
            ShowSilence();
        })
        .UnRegisterWhenDestroyed(*this);
    ShowSilence();
    // Idle roles rest dimmed; an icon dragged over one lights it up.
    SetDark();
}

void RoleController::OnDestroy() {
    // Takes the role off the clock and ends a solo it may hold, so neither goes on with a role
    // that is gone.
    RemoveSkin();
}

// The name is looked up under the theme current at the time of the call, not the one it was
// dropped in. The result can be null, and callers have to test it.
const RoleInfo* RoleController::HeldRoleInfo() const {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    return theme ? mGameModel->GetRoleInfo(mRhythmName, *theme, "") : nullptr;
}

void RoleController::ChangeSkin(const std::string& skin) {
    plat::Log::Info("RoleController: Change Skin to " + skin);
    // Clearing first announces the old name to the palette and drops the old mute and solo;
    // SetRhythm alone does none of this.
    RemoveSkin();
    SetRhythm(skin);
}

void RoleController::SetRhythm(const std::string& skinName) {
    // Leaving Idle comes first because CanDrag reads this state, and ShowSilence below treats an
    // idle role as heard.
    mRoleState = Beatloom::RoleState::Waiting;
    mIsTriggerThresholdReached = false;
    if (roleProgress) roleProgress->Show();
    // Has to be set before InitSkin and HeldRoleInfo, which look the role up by this name.
    mRhythmName = skinName;
    if (mBody) mBody->SetActive(false);
    if (mEyes) mEyes->GameObject().SetActive(false);
    if (mSkinImg) mSkinImg->GameObject().SetActive(true);
    InitSkin();

    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    const RoleInfo* info = HeldRoleInfo();
    const bool nativeSize = info && info->IsNativeImg();
    mAnimSprites.clear();
    if (theme && mResSystem) {
        if (info && info->HasAnim()) {
            // The whole frame list is loaded now, but only the first frame is shown while the role
            // waits; PlaySkinAnim runs through the rest.
            mAnimSprites = mResSystem->GetRoleAnimSkin(mRhythmName, *theme, "");
            ShowSkinFrame(mAnimSprites.empty() ? nullptr : mAnimSprites.front(), nativeSize);
        } else {
            ShowSkinFrame(mResSystem->GetRoleSkin(mRhythmName, *theme, ""), nativeSize);
        }
        if (mAudioSource) {
            // The clip is only prepared here. Play starts it, so that it begins on the clock's
            // zero and not at the moment of the drop.
            mAudioSource->SetClip(mResSystem->GetRoleSound(mRhythmName, *theme, ""));
            mAudioSource->SetLoop(true);
            mAudioSource->SetVolume(1);
        }
    }
    // A role that joins during a solo is not heard until it ends.
    ShowSilence();
    // The first role registered starts the clock and plays before Register returns.
    if (mRhythmSystem) mRhythmSystem->Register(*this);
}

void RoleController::ShowSkinFrame(const plat::SpritePtr& frame, bool nativeSize) {
    if (!mSkinImg) return;
    ShowSpriteOrNothing(*mSkinImg, frame);
    SizeSkin(nativeSize);
}

// Native size needs a picture to take it from; without one the size stays as it was. Otherwise
// each frame is fitted to the same 200 by 500 box, whatever its own size.
void RoleController::SizeSkin(bool nativeSize) {
    if (nativeSize) {
        if (mSkinImg && mSkinImg->Sprite()) mSkinImg->SetNativeSize();
    } else if (mSkinRect) {
        mSkinRect->SetSize(kSkinBoxSize);
    }
}

// Applies two layers, the theme's scale and offset first and then the role's own where they are
// set. A role with scale (0.8, 0.8) and offset (0, 0) ends up at 0.8 but keeps the theme's offset.
void RoleController::InitSkin() {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!mSkinRect || !theme) return;
    mSkinRect->SetLocalScale({theme->RoleScale.x, theme->RoleScale.y, 0});
    mSkinRect->SetAnchoredPosition(theme->RoleOffset);
    const RoleInfo* info = HeldRoleInfo();
    if (!info) return;
    if (IsSet(info->Scale())) mSkinRect->SetLocalScale({info->Scale().x, info->Scale().y, 1});
    if (IsSet(info->Offset())) mSkinRect->SetAnchoredPosition(info->Offset());
}

// Also runs on an idle role, as when ChangeSkin fills an empty one, so each step has to be
// harmless when nothing is held.
void RoleController::RemoveSkin() {
    plat::Log::Info("RoleController: Remove Skin");
    // Palette icons hear this synchronously, before the role leaves the clock.
    BeatloomProj::Interface().SendEvent(ShowRhythmItemEvent{mRhythmName});
    SetDark();
    // Cleared only after the event above has carried the name; the other way round the palette
    // would be sent an empty one.
    mRhythmName.clear();
    if (mBody) mBody->SetActive(true);
    if (mEyes && mEyes->CanShow()) mEyes->GameObject().SetActive(true);
    if (mSkinRect) mSkinRect->SetLocalScale({1, 1, 1});
    if (mSkinImg) mSkinImg->GameObject().SetActive(false);
    StopSkinAnim();
    if (mAudioSource) mAudioSource->Stop();
    if (mRhythmSystem) mRhythmSystem->TryUnRegister(*this, false);
    if (roleProgress) roleProgress->Hide();
    // Set before the silence is refreshed below: with CanDrag false, ShowSilence unmutes the
    // source and puts back the full tint and open eyes.
    mRoleState = Beatloom::RoleState::Idle;
    // The next sound this role takes starts heard; a solo of this role ends with it.
    mIsMuted = false;
    // A press begun on the old sound must not ripen into a mute of the next one.
    mPressGesture.Reset();
    if (sSoloRole.Get() == this) {
        SetSolo(nullptr);
    } else {
        ShowSilence();
    }
}

// A solo outranks the player's own mute in both directions: a muted role is heard while it is
// soloed, and an unmuted one is silent while another role is.
bool RoleController::IsSilenced() const {
    if (RoleController* solo = sSoloRole.Get()) return solo != this;
    return mIsMuted;
}

// During a solo the sounding state is first written into the roles' own flags, then the pressed
// role is flipped. With A soloed over B and C, a long press on B leaves B and C muted and A not,
// then turns B back on: A and B sound, C stays silent.
void RoleController::ToggleMute() {
    if (!CanDrag()) return;
    if (sSoloRole) SetSolo(nullptr, true);
    mIsMuted = !mIsMuted;
    plat::Log::Info(std::string("RoleController: ") + (mIsMuted ? "Mute " : "Unmute ") + mRhythmName);
    BeatloomProj::Interface().SendEvent(StageMuteChangeEvent{});
}

void RoleController::ToggleSolo() {
    if (!CanDrag()) return;
    const bool ends = sSoloRole.Get() == this;
    plat::Log::Info(std::string("RoleController: ") + (ends ? "End solo of " : "Solo ") + mRhythmName);
    SetSolo(ends ? nullptr : this);
}

// A null role ends the solo. The second event always follows the assignment, since the handlers
// read sSoloRole to decide their silence.
void RoleController::SetSolo(RoleController* role, bool keepWhatIsHeard) {
    // Every role first takes what it sounds like under the solo that ends, then the solo changes.
    if (keepWhatIsHeard) BeatloomProj::Interface().SendEvent(StageMuteChangeEvent{true});
    sSoloRole = role;
    BeatloomProj::Interface().SendEvent(StageMuteChangeEvent{});
}

void RoleController::ShowSilence() {
    const bool silent = CanDrag() && IsSilenced();
    // The source is muted, not stopped, so the loop keeps its place and comes back in step.
    if (mAudioSource) mAudioSource->SetMute(silent);
    if (mSkinImg) mSkinImg->SetColor(silent ? kSilencedTint : kHighlightTint);
    if (mShutEyes) mShutEyes->SetActive(silent);
}

void RoleController::Play() {
    mRoleState = Beatloom::RoleState::Playing;
    if (roleProgress) roleProgress->Hide();
    PlaySkinAnim();
    if (mAudioSource) mAudioSource->PlayAt(ZeroSample());
}

// Sound and animation are held together and Resume releases both, so they go on from the same
// moment. The tween handle may be empty, for instance when an animated role has no frames.
void RoleController::Pause() {
    mRoleState = Beatloom::RoleState::Paused;
    if (mRhythmAnimTween) mRhythmAnimTween.Pause();
    if (mAudioSource) mAudioSource->Pause();
}

void RoleController::Resume() {
    mRoleState = Beatloom::RoleState::Playing;
    if (mRhythmAnimTween) mRhythmAnimTween.Play();
    if (mAudioSource) {
        mAudioSource->Resume();
        mAudioSource->SetVolume(1);
    }
}

void RoleController::ReStartAudio() {
    if (!mAudioSource) return;
    const std::int64_t zero = ZeroSample();
    // A loop as long as the clock's wraps on the zero by itself; restarting it would only cut it.
    if (mAudioSource->TimeSamplesAt(zero) == 0) return;
    // A playing source restarts from its beginning; moving the old voice first would jump it early.
    mAudioSource->PlayAt(zero);
}

std::int64_t RoleController::ZeroSample() const {
    // Without a rhythm system there is no shared zero, and the sound starts on the mixer's next
    // sample.
    return mRhythmSystem ? mRhythmSystem->ZeroSample() : plat::Mixer::Main().NextSample();
}

void RoleController::SetHighlight() {
    if (mBodyImg) mBodyImg->SetColor(kHighlightTint);
    if (mEyes) mEyes->SetHighlight();
}

void RoleController::SetDark() {
    if (mBodyImg) mBodyImg->SetColor(kDarkTint);
    if (mEyes) mEyes->SetDark();
}

float RoleController::RectHeight() const {
    return rectTransform ? rectTransform->AnchoredPosition().y : 0;
}

void RoleController::SetRectHeight(float y) {
    if (!rectTransform) return;
    // Only the height changes; x is read back and written unchanged.
    rectTransform->SetAnchoredPosition({rectTransform->AnchoredPosition().x, y});
}

plat::TweenHandle RoleController::MoveRectHeight(float target, float seconds) {
    plat::TweenHandle tween = plat::Tween::To([this] { return RectHeight(); },
                                              [this](float y) { SetRectHeight(y); }, target, seconds);
    tween.SetTarget(this);
    return tween;
}

void RoleController::PlaySkinAnim() {
    const RoleInfo* info = HeldRoleInfo();
    if (!info || !info->HasAnim()) {
        plat::Log::Info("RoleController: PlaySkinAnim with Base");
        // The bob swings below the resting height and back, so it never lifts the role off its spot.
        mRhythmAnimTween = MoveRectHeight(mInitialRectPosition.y - kBobHeight, kBobSeconds);
        // Each second pass runs backwards: from a resting height of 0 the role sinks to -20 in 0.3
        // seconds and rises again in another 0.3, until StopSkinAnim kills the tween.
        mRhythmAnimTween.SetLoops(-1, plat::LoopType::Yoyo);
        return;
    }
    if (mAnimSprites.empty()) return;
    const bool nativeSize = info->IsNativeImg();
    plat::Sequence sequence = plat::Sequence::Create();
    // Each frame is shown and then held for one interval, the last one too, so three frames of 0.1
    // seconds make a loop of 0.3. The callback keeps its own copy of the frame pointer and does
    // not depend on mAnimSprites staying unchanged.
    for (const plat::SpritePtr& frame : mAnimSprites) {
        sequence.AppendCallback([this, frame, nativeSize] { ShowSkinFrame(frame, nativeSize); });
        sequence.AppendInterval(info->FrameInterval());
    }
    sequence.SetLoops(-1, plat::LoopType::Restart).SetTarget(this);
    plat::Log::Info("RoleController: PlaySkinAnim with Sequence");
    mRhythmAnimTween = sequence;
}

void RoleController::StopSkinAnim() {
    plat::Log::Info("RoleController: StopSkinAnim");
    mRhythmAnimTween.Kill(false);
    mRhythmAnimTween = {};
    // The bob can be stopped anywhere up to 20 below the resting height, so the role is put back
    // by hand.
    if (rectTransform) rectTransform->SetAnchoredPosition({mInitialRectPosition.x, mInitialRectPosition.y});
}

void RoleController::OnThemeChanged() {
    plat::Log::Info("RoleController: OnThemeChanged");
    // A name kept across the change would be looked up in the new theme, so a held role is
    // cleared. Idle roles have nothing to give back.
    if (!mRhythmName.empty()) RemoveSkin();
}

void RoleController::OnPointerDown(const plat::PointerEvent& e) {
    if (!rectTransform) {
        plat::Log::Error("rectTransform is not initialized.");
        return;
    }
    // The canvas found in Awake may have been null, so a press tries once more.
    if (!mCanvas) {
        plat::Log::Warning("mCanvas is not initialized.");
        mCanvas = rectTransform->GetCanvas();
    }
    // Gestures count the player's own time: a paused clock or a slowed game does not stretch them.
    mPressGesture.Press(e.position, plat::Time::RealNow());
}

void RoleController::OnPointerUp(const plat::PointerEvent& e) {
    // A double tap is known only when the pointer comes up, so it is read here; a long press has
    // to act while the pointer is still down, so Update polls for it.
    if (mPressGesture.Release(e.position, plat::Time::RealNow()) == plat::PressGesture::Kind::DoubleTap)
        ToggleSolo();
}

void RoleController::Update() {
    if (mPressGesture.Held() &&
        mPressGesture.Update(plat::Time::RealNow()) == plat::PressGesture::Kind::LongPress)
        ToggleMute();
}

void RoleController::OnDrag(const plat::PointerEvent& e) {
    mPressGesture.Move(e.position);
    if (mRoleState == Beatloom::RoleState::Idle) return;
    // Measured from the role's resting point on the screen, not from where the press began. With
    // that point at y 300, a pointer at 310 does nothing and one at 299 sets off the drop.
    if (e.position.y - mInitialPosition.y >= 0) return;
    if (mIsTriggerThresholdReached) return;
    // Drag events keep coming while the role sinks, and without this latch each would start
    // another drop. It stays set until SetRhythm clears it for the next sound.
    mIsTriggerThresholdReached = true;
    // The skin is removed only when the drop of 100 has finished, so the role is seen sliding down
    // for 0.3 seconds before it turns idle.
    MoveRectHeight(mInitialRectPosition.y - kDragOffDrop, kDragOffSeconds).OnComplete([this] {
        RemoveSkin();
        MoveRectHeight(mInitialRectPosition.y, kReturnSeconds);
    });
}

void RoleController::RegisterType() {
    // mRhythmName and mRoleState are inherited from RhythmRole, so their member pointers belong to
    // that class and the field type is spelled out for them.
    plat::Registry::Get()
        .Register<RoleController>("RoleController")
        .Field("rectTransform", &RoleController::rectTransform)
        .Field("mBody", &RoleController::mBody)
        .Field("mBodyImg", &RoleController::mBodyImg)
        .Field("mEyes", &RoleController::mEyes)
        .Field("mSkinImg", &RoleController::mSkinImg)
        .Field("mSkinRect", &RoleController::mSkinRect)
        .Field("mAnimSprites", &RoleController::mAnimSprites)
        .Field("mAudioSource", &RoleController::mAudioSource)
        .Field("roleProgress", &RoleController::roleProgress)
        .Field<std::string>("mRhythmName", &RoleController::mRhythmName)
        .ReadOnly("mRhythmAnimTween", [](const RoleController& r) { return r.mRhythmAnimTween.IsActive(); })
        .Field<Beatloom::RoleState>("mRoleState", &RoleController::mRoleState)
        .Field("mCanvas", &RoleController::mCanvas)
        .Field("mInitialPosition", &RoleController::mInitialPosition)
        .Field("mInitialRectPosition", &RoleController::mInitialRectPosition)
        .Field("mIsTriggerThresholdReached", &RoleController::mIsTriggerThresholdReached)
        .Field("mIsMuted", &RoleController::mIsMuted)
        .ReadOnly("IsSilenced", [](const RoleController& r) { return r.CanDrag() && r.IsSilenced(); })
        .ReadOnly("IsSoloed", [](const RoleController& r) { return r.sSoloRole.Get() == &r; })
        .ReadOnly("RhythmName", [](const RoleController& r) { return r.RhythmName(); })
        .ReadOnly("RoleState", [](const RoleController& r) { return r.RoleState(); })
        .ReadOnly("CanDrag", [](const RoleController& r) { return r.CanDrag(); })
        .Operation("RemoveSkin", &RoleController::RemoveSkin)
        .Operation("Stop", &RoleController::Stop)
        .Operation("ToggleMute", &RoleController::ToggleMute)
        .Operation("ToggleSolo", &RoleController::ToggleSolo);
}

}  // namespace Beatloom
