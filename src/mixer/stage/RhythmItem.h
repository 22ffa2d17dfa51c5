#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/data/Sprite.h"
#include "platform/ui/Events.h"

namespace plat {
class Canvas;
class Picture;
class Rect;
}  // namespace plat

namespace Beatloom {

class GameModel;
class ResSystem;
class RhythmSystem;
class RoleController;
class RoleInfo;

// What sound and command icons of the palette share: dragging over the stage lights the idle role
// under the finger, a drop elsewhere glides home, and the icon shows its normal pictogram while
// available and the second one while its role is on stage. Expects a picture on its own object and a
// child "LockIcon" picture shown exactly while the icon is locked.
class PaletteItem : public plat::Component,
                    public plat::IPointerDownHandler,
                    public plat::IPointerUpHandler,
                    public plat::IPointerClickHandler,
                    public plat::IDragHandler,
                    public plat::IEndDragHandler {
  public:
    static constexpr float kReturnSeconds = 0.5f;

    plat::Handle<plat::Rect> rectTransform;
    plat::Handle<plat::Canvas> canvas;
    plat::Vec2 parentPosition;
    plat::Vec2 offset;
    plat::Handle<plat::Picture> mLockImg;
    plat::Handle<plat::Picture> mIconImg;
    plat::SpritePtr mLightIcon;
    plat::SpritePtr mDarkIcon;
    bool mCanDrag = true;
    bool mIsLocked = false;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;
    RhythmSystem* mRhythmSystem = nullptr;
    plat::Handle<RoleController> mHighlightedRoleController;
    bool mIsUnlocking = false;

    // The role name the icon stands for.
    virtual const std::string& ItemName() const = 0;
    virtual void UpdateView() = 0;
    virtual void Unlock() = 0;

    bool IsLocked() const { return mIsLocked; }
    void SetIsLocked(bool locked);
    void ShowRhythmItem();
    void HideRhythmItem();
    // The idle stage role under the screen point that a drop would go to, if any.
    virtual bool TryGetRoleController(plat::Vec2 screenPosition, RoleController*& target);

    void OnPointerDown(const plat::PointerEvent& e) override;
    void OnPointerUp(const plat::PointerEvent& e) override;
    // A locked icon asks to be unlocked instead of moving.
    void OnDrag(const plat::PointerEvent& e) override;
    // Dropped on an idle role the icon acts on it; anywhere else it glides home.
    void OnEndDrag(const plat::PointerEvent& e) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    // What a drop on an idle stage role does.
    virtual void DropOn(RoleController& target) = 0;
    // Shows the pictogram pair of the current theme and colour for the name (no-op without a name).
    void LoadPictograms();
    // The icon follows the pointer and lights the role under it.
    void FollowPointer(const plat::PointerEvent& e);
    void DarkenHighlighted();
    void StartReturnHome();
    plat::Task ReturnHome();
};

// A palette icon standing for one sound role.
class RhythmItem : public PaletteItem {
  public:
    std::string mRhythmName;

    const std::string& RhythmName() const { return mRhythmName; }
    void SetRhythmName(std::string name);
    void Init(const RoleInfo& roleInfo);
    const std::string& ItemName() const override { return mRhythmName; }
    void UpdateView() override;
    // Asks for a rewarded video, once per press; the video unlocks the icon until the next rebuild.
    void Unlock() override;
    bool TryGetRoleController(plat::Vec2 screenPosition, RoleController*& target) override;

    void OnPointerClick(const plat::PointerEvent& e) override;

    static void RegisterType();

  protected:
    void DropOn(RoleController& target) override;
};

// A palette icon carrying a command (a colour switch) instead of a sound.
class CommandItem : public PaletteItem {
  public:
    std::string mRoleName;
    std::function<void()> mCommands;

    const std::string& RoleName() const { return mRoleName; }
    void SetRoleName(std::string name);
    void Init(const RoleInfo& roleInfo);
    const std::string& ItemName() const override { return mRoleName; }
    void UpdateView() override;
    // Unlocks at once; no video is asked for.
    void Unlock() override;

    void OnPointerClick(const plat::PointerEvent& e) override;

    static void RegisterType();

  protected:
    void DropOn(RoleController& target) override;
};

}  // namespace Beatloom
