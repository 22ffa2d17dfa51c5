#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mixer/model/RhythmRole.h"
#include "platform/anim/Tween.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"
#include "platform/ui/Events.h"
#include "platform/ui/PressGesture.h"

namespace plat {
class AudioSource;
class Canvas;
class Picture;
class Rect;
}  // namespace plat

namespace Beatloom {

class GameModel;
class ResSystem;
class RhythmSystem;
class RoleEyeController;
class RoleProgressItem;
class RoleInfo;

// One character of the stage. Idle it shows the theme's body and eyes; given a role by a dropped
// sound icon it shows that role's skin, waits for the clock's next boundary with its ring filling,
// then loops the role's sound in step with the others. Dragging a held role downward clears it.
//
// Expects children "Body" (a Picture with RoleBodyController), "Eyes" (RoleEyeController) and
// "Skin" (a Picture), an AudioSource on its own object, and its ring in `roleProgress`.
// The layout "UI/StageRole" is such a role; its root also carries a clear picture over the skin box
// so that a role without a body picture still takes drops and drags.
//
// A long press on a held role mutes it (its loop runs on in step, silent; the role shows dimmed with
// its eyes shut) and another brings it back; a double tap solos it and a second ends the solo. Only
// the soloed role is heard during a solo; a long press then keeps what is heard and turns the pressed
// role over, so only that role changes.
class RoleController : public RhythmRole,
                       public plat::IPointerDownHandler,
                       public plat::IPointerUpHandler,
                       public plat::IDragHandler {
  public:
    static constexpr plat::Vec2 kSkinBoxSize{200, 500};
    static constexpr float kBobHeight = 20;
    static constexpr float kBobSeconds = 0.3f;
    static constexpr float kDragOffDrop = 100;
    static constexpr float kDragOffSeconds = 0.3f;
    static constexpr float kReturnSeconds = 0.4f;
    static constexpr plat::Color kSilencedTint{0.45f, 0.45f, 0.5f, 1};

    plat::Handle<plat::Rect> rectTransform;
    plat::Handle<plat::SceneObject> mBody;
    plat::Handle<plat::Picture> mBodyImg;
    plat::Handle<RoleEyeController> mEyes;
    plat::Handle<plat::Picture> mSkinImg;
    plat::Handle<plat::Rect> mSkinRect;
    std::vector<plat::SpritePtr> mAnimSprites;
    plat::Handle<plat::AudioSource> mAudioSource;
    plat::Handle<RoleProgressItem> roleProgress;
    // mRhythmName and mRoleState live in RhythmRole.
    plat::TweenHandle mRhythmAnimTween;
    plat::Handle<plat::Canvas> mCanvas;
    plat::Vec3 mInitialPosition;
    plat::Vec3 mInitialRectPosition;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;
    RhythmSystem* mRhythmSystem = nullptr;
    bool mIsTriggerThresholdReached = false;
    // The player's own mute of the held role; a solo of another role silences it as well.
    bool mIsMuted = false;
    // The shut eyes over the skin ("Skin/Shut"), shown while the role is silent.
    plat::Handle<plat::SceneObject> mShutEyes;
    // The one role heard while a solo lasts; none without a solo.
    static plat::Handle<RoleController> sSoloRole;

    const std::string& RhythmName() const { return mRhythmName; }
    Beatloom::RoleState RoleState() const { return mRoleState; }
    bool CanDrag() const { return mRoleState != Beatloom::RoleState::Idle; }
    // Whether the held role sounds silent now: muted by the player, or another role is soloed.
    bool IsSilenced() const;
    // A long press: mute, or bring back.
    void ToggleMute();
    // A double tap: solo, or end the solo.
    void ToggleSolo();

    // A dropped sound icon: clears the role, then takes `skin`.
    void ChangeSkin(const std::string& skin);
    void SetRhythm(const std::string& skinName);
    void RemoveSkin() override;
    void Stop() { RemoveSkin(); }
    void Play() override;
    void Pause() override;
    void Resume() override;
    void ReStartAudio() override;
    void SetHighlight();
    void SetDark();
    void InitSkin();
    void PlaySkinAnim();
    void StopSkinAnim();
    void OnThemeChanged();

    void OnPointerDown(const plat::PointerEvent& e) override;
    void OnPointerUp(const plat::PointerEvent& e) override;
    void OnDrag(const plat::PointerEvent& e) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    const RoleInfo* HeldRoleInfo() const;
    // Where the clock's current zero falls on the audio clock: the sound starts on that sample.
    std::int64_t ZeroSample() const;
    // The skin picture's size for a shown frame: its native size, or the skin box.
    void SizeSkin(bool nativeSize);
    void ShowSkinFrame(const plat::SpritePtr& frame, bool nativeSize);
    void SetRectHeight(float y);
    float RectHeight() const;
    plat::TweenHandle MoveRectHeight(float target, float seconds);
    // Sound and look follow IsSilenced.
    void ShowSilence();
    static void SetSolo(RoleController* role, bool keepWhatIsHeard = false);

    plat::PressGesture mPressGesture;
};

}  // namespace Beatloom
