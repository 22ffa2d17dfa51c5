/*
 * Implements the palette icons that are dragged onto stage roles. The shared base turns pointer
 * events into movement, looks up the role under the pointer by ray cast, and on release either
 * hands that role to the subclass's DropOn or glides the icon back to its cell. A sound icon gives
 * the role its sound and then stays dark and undraggable until an event carrying its name brings
 * it back; a command icon runs a stored function instead. The glide runs on a shared runner under
 * a key made from the icon's object, so a new press or the icon's destruction can stop it.
 */
#include "mixer/stage/RhythmItem.h"

#include <vector>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/MonoSingleton.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/RoleController.h"
#include "mixer/stage/StageUtil.h"
#include "mixer/ui/ThemeCommands.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "shell/Constant.h"

namespace Beatloom {

namespace {

// Ray casts see the whole interface tree the icon is drawn in, stage included.
plat::Canvas* OutermostCanvas(plat::Canvas* canvas) {
    if (!canvas) return nullptr;
    // The walk goes on to the root instead of stopping at the first canvas found, so the topmost
    // one wins.
    for (plat::SceneObject* o = canvas->GameObject().Parent(); o; o = o->Parent()) {
        if (plat::Canvas* above = o->GetComponent<plat::Canvas>()) canvas = above;
    }
    return canvas;
}

constexpr const char* kBottomBarName = "Bottom";

}  // namespace

// ---- shared by both kinds of icon

void PaletteItem::Awake() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mGameModel = proj.GetModel<GameModel>();
    mResSystem = proj.GetSystem<ResSystem>();
    mRhythmSystem = proj.GetSystem<RhythmSystem>();

    plat::SceneObject& self = GameObject();
    rectTransform = plat::Rect::Of(self);
    const plat::Rect* cell = self.Parent() ? plat::Rect::Of(*self.Parent()) : nullptr;
    // The cell's position is the icon's home: the glide and a sound icon's drop both return to it.
    // A parent without a rect leaves the home at zero.
    parentPosition = cell ? cell->AnchoredPosition() : plat::Vec2{};
    canvas = rectTransform ? rectTransform->GetCanvas() : nullptr;
    mLockImg = ChildPicture(self, "LockIcon", "RhythmItem");
    mIconImg = GetComponent<plat::Picture>();
    // A lock set before this point changed only the flag, because the lock picture was not known
    // yet. Applying it again brings the picture in line.
    SetIsLocked(mIsLocked);
}

void PaletteItem::Start() {
    BeatloomProj::Interface()
        .RegisterEvent<ShowRhythmItemEvent>([this](const ShowRhythmItemEvent& e) {
            // Every icon hears the event and only the one with that name reacts. The name is read
            // when the event arrives, so one set after Start counts too.
            if (e.roleTheme == ItemName()) ShowRhythmItem();
        })
        .UnRegisterWhenDestroyed(*this);
}

void PaletteItem::OnDestroy() {
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(TaskKeyOf(GameObject()));
}

void PaletteItem::SetIsLocked(bool locked) {
    mIsLocked = locked;
    if (mLockImg) mLockImg->GameObject().SetActive(locked);
}

void PaletteItem::LoadPictograms() {
    // With no current theme or no resource system, the icon keeps the pictograms it has.
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!theme || !mResSystem) return;
    ResSystem::PictoPair pictos = mResSystem->GetRolePicto(ItemName(), *theme, mGameModel->CurrentColor());
    mLightIcon = std::move(pictos.first);
    mDarkIcon = std::move(pictos.second);
    if (mIconImg) mIconImg->SetSprite(mLightIcon);
}

void PaletteItem::ShowRhythmItem() {
    plat::Log::Info("RhythmItem: Show " + ItemName());
    mCanDrag = true;
    if (mIconImg) mIconImg->SetSprite(mLightIcon);
}

void PaletteItem::HideRhythmItem() {
    if (mIconImg) mIconImg->SetSprite(mDarkIcon);
    mCanDrag = false;
}

// Goes over the hits twice. The bottom bar anywhere under the point rules out a drop, even when a
// role was hit before it, so that check must finish before any role is considered.
bool PaletteItem::TryGetRoleController(plat::Vec2 screenPosition, RoleController*& target) {
    target = nullptr;
    plat::Canvas* space = OutermostCanvas(canvas.Get());
    if (!space || !mRhythmSystem) return false;
    std::vector<plat::RaycastHit> hits;
    plat::RayCast(*space, screenPosition, hits);
    for (const plat::RaycastHit& hit : hits) {
        if (hit.object->Name() == kBottomBarName) return false;
    }
    for (const plat::RaycastHit& hit : hits) {
        RoleController* role = hit.object->GetComponentInParent<RoleController>();
        if (!role) continue;
        // The first hit that belongs to a role decides. If the clock system already reports this
        // icon's name or that role, the search fails at once and does not try a role further
        // behind.
        if (mRhythmSystem->CheckRhythm(ItemName()) || mRhythmSystem->CheckRole(*role)) return false;
        target = role;
        return true;
    }
    return false;
}

void PaletteItem::OnPointerDown(const plat::PointerEvent& e) {
    if (!mCanDrag) return;
    plat::Rect* space = canvas ? canvas->GetRect() : nullptr;
    plat::Vec2 pointer;
    if (rectTransform && space && space->ScreenToLocal(e.position, pointer)) {
        // Remembers where the icon was gripped so that it does not jump to the pointer. With the
        // icon at (100, 40) and the pointer at (90, 30) the offset is (10, 10); moving the pointer
        // to (200, 30) puts the icon at (210, 40).
        offset = rectTransform->AnchoredPosition() - pointer;
    }
    // A glide still under way would keep writing the position and pull the icon out of the drag.
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(TaskKeyOf(GameObject()));
}

void PaletteItem::OnPointerUp(const plat::PointerEvent&) {
    mIsUnlocking = false;
}

void PaletteItem::OnDrag(const plat::PointerEvent& e) {
    if (!mCanDrag) return;
    if (mIsLocked) {
        // Drag events repeat while the pointer moves. The mIsUnlocking flag lets the first one
        // through and blocks the rest until the pointer is released.
        Unlock();
        return;
    }
    FollowPointer(e);
}

void PaletteItem::OnEndDrag(const plat::PointerEvent& e) {
    mIsUnlocking = false;
    DarkenHighlighted();
    RoleController* target = nullptr;
    // The target is looked up again at the release point instead of being taken from the
    // highlight, which was set by an earlier drag event.
    if (mIsLocked || !TryGetRoleController(e.position, target)) {
        StartReturnHome();
        return;
    }
    DropOn(*target);
}

void PaletteItem::FollowPointer(const plat::PointerEvent& e) {
    plat::Rect* space = canvas ? canvas->GetRect() : nullptr;
    plat::Vec2 pointer;
    if (rectTransform && space && space->ScreenToLocal(e.position, pointer)) {
        rectTransform->SetAnchoredPosition(pointer + offset);
    }
    RoleController* target = nullptr;
    if (TryGetRoleController(e.position, target)) {
        // Roles are relit only when the target changes, so resting on one role does not repeat the
        // highlight on every drag event.
        if (target != mHighlightedRoleController.Get()) {
            if (RoleController* previous = mHighlightedRoleController.Get()) previous->SetDark();
            target->SetHighlight();
            mHighlightedRoleController = target;
        }
    } else {
        DarkenHighlighted();
    }
}

void PaletteItem::DarkenHighlighted() {
    if (RoleController* previous = mHighlightedRoleController.Get()) previous->SetDark();
    mHighlightedRoleController.Reset();
}

void PaletteItem::StartReturnHome() {
    // OnPointerDown and OnDestroy build the same key from the object to stop this glide, so the
    // three must stay in step.
    const std::string key = TaskKeyOf(GameObject());
    MonoSingleton& runner = MonoSingleton::Instance();
    // A glide that ended by itself still holds its key.
    runner.TryStopSync(key);
    runner.RunSync(ReturnHome(), key);
}

plat::Task PaletteItem::ReturnHome() {
    // The runner outlives the icon; the handle tells when a palette rebuild took it away.
    plat::Handle<PaletteItem> self(this);
    if (!rectTransform) co_return;
    // The members read directly here are read before the first wait. After each wait the icon is
    // reached through the handle again, because it may have been destroyed meanwhile.
    const plat::Vec2 start = rectTransform->AnchoredPosition();
    float elapsed = 0;
    while (PaletteItem* item = self.Get()) {
        plat::Rect* rect = item->rectTransform.Get();
        if (!rect) co_return;
        // The last step sets the home position exactly, since the frame times rarely add up to 0.5
        // seconds. Before that the position is interpolated: 0.25 seconds in, the icon is halfway.
        if (elapsed >= kReturnSeconds) {
            rect->SetAnchoredPosition(item->parentPosition);
            co_return;
        }
        rect->SetAnchoredPosition(plat::Vec2::Lerp(start, item->parentPosition, elapsed / kReturnSeconds));
        elapsed += plat::Time::Delta();
        co_await plat::WaitFrame{};
    }
}

// ---- sound icon

void RhythmItem::SetRhythmName(std::string name) {
    mRhythmName = std::move(name);
    UpdateView();
}

void RhythmItem::Init(const RoleInfo& roleInfo) {
    SetRhythmName(roleInfo.Name());
}

void RhythmItem::UpdateView() {
    if (mRhythmName.empty()) return;
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!theme) return;
    const RoleInfo* info = mGameModel->GetRoleInfo(mRhythmName, *theme, mGameModel->CurrentColor());
    // A name without role info counts as unlocked. The lock is taken from the model on each
    // update, which overwrites an unlock gained through a video.
    SetIsLocked(info && info->IsLocked());
    LoadPictograms();
}

void RhythmItem::Unlock() {
    if (mIsUnlocking) return;
    mIsUnlocking = true;
    plat::Handle<RhythmItem> self(this);
    // The callback holds a handle rather than a plain pointer, so a video that finishes after the
    // icon is gone unlocks nothing.
    Constant::Instance().openVideo([self] {
        if (RhythmItem* item = self.Get()) item->SetIsLocked(false);
    });
}

bool RhythmItem::TryGetRoleController(plat::Vec2 screenPosition, RoleController*& target) {
    target = nullptr;
    // A locked icon finds no target, so it neither lights a role nor drops on one.
    if (mIsLocked) return false;
    return PaletteItem::TryGetRoleController(screenPosition, target);
}

void RhythmItem::DropOn(RoleController& target) {
    target.ChangeSkin(mRhythmName);
    // After a successful drop the icon goes home at once, without the glide, and then turns dark.
    // It cannot be dragged again until ShowRhythmItem is called.
    if (rectTransform) rectTransform->SetAnchoredPosition(parentPosition);
    HideRhythmItem();
}

void RhythmItem::OnPointerClick(const plat::PointerEvent&) {
    if (mIsLocked) Unlock();
}

// ---- command icon

void CommandItem::SetRoleName(std::string name) {
    mRoleName = std::move(name);
    UpdateView();
}

void CommandItem::Init(const RoleInfo& roleInfo) {
    SetIsLocked(roleInfo.IsLocked());
    const std::string& command = roleInfo.Command();
    if (command == "Color(Dark)" || command == "Color(Light)") {
        SetRoleName(roleInfo.Name());
        const std::string color = command == "Color(Dark)" ? "Dark" : "Light";
        // The colour is captured by value, so the stored function does not depend on the role info
        // after Init returns. "Color(Dark)" sends "Dark".
        mCommands = [color] {
            BeatloomProj& proj = BeatloomProj::Interface();
            // The stage is cleared first, waiting roles included, so no role outlives its colour.
            proj.GetSystem<RhythmSystem>()->CleanAllRole(true);
            proj.SendCommand(ChangeThemeColorCommand(color));
        };
    } else {
        mCommands = [] { plat::Log::Info("Unknown Command"); };
    }
}

void CommandItem::UpdateView() {
    if (mRoleName.empty()) return;
    LoadPictograms();
}

void CommandItem::Unlock() {
    if (!mIsLocked || mIsUnlocking) return;
    mIsUnlocking = true;
    SetIsLocked(false);
}

// The role only marks a valid place to drop; the command does not depend on which role it was.
void CommandItem::DropOn(RoleController&) {
    if (mCommands) mCommands();
}

void CommandItem::OnPointerClick(const plat::PointerEvent&) {
    Unlock();
}

// ---- registry

namespace {

// The members belong to PaletteItem, so &T::rectTransform is a pointer to a PaletteItem member
// even when T is a subclass. The field types are therefore spelled out, and the template keyword
// is needed because the builder's type depends on T.
template <class T>
plat::TypeBuilder<T>& SharedFields(plat::TypeBuilder<T>& type) {
    return type.template Field<plat::Handle<plat::Rect>>("rectTransform", &T::rectTransform)
        .template Field<plat::Handle<plat::Canvas>>("canvas", &T::canvas)
        .template Field<plat::Vec2>("parentPosition", &T::parentPosition)
        .template Field<plat::Vec2>("offset", &T::offset)
        .template Field<plat::Handle<plat::Picture>>("mLockImg", &T::mLockImg)
        .template Field<plat::Handle<plat::Picture>>("mIconImg", &T::mIconImg)
        .template Field<plat::SpritePtr>("mLightIcon", &T::mLightIcon)
        .template Field<plat::SpritePtr>("mDarkIcon", &T::mDarkIcon);
}

template <class T>
plat::TypeBuilder<T>& SharedState(plat::TypeBuilder<T>& type) {
    return type.template Field<bool>("mCanDrag", &T::mCanDrag)
        .template Field<bool>("mIsLocked", &T::mIsLocked)
        .template Field<plat::Handle<RoleController>>("mHighlightedRoleController",
                                                      &T::mHighlightedRoleController)
        .template Field<bool>("mIsUnlocking", &T::mIsUnlocking)
        .ReadOnly("IsLocked", [](const T& item) { return item.IsLocked(); });
}

}  // namespace

void RhythmItem::RegisterType() {
    auto type = plat::Registry::Get().Register<RhythmItem>("RhythmItem");
    SharedFields(type).Field("mRhythmName", &RhythmItem::mRhythmName);
    SharedState(type)
        .ReadOnly("RhythmName", [](const RhythmItem& item) { return item.RhythmName(); })
        .Operation("ShowRhythmItem", &RhythmItem::ShowRhythmItem)
        .Operation("HideRhythmItem", &RhythmItem::HideRhythmItem)
        .Operation("Unlock", &RhythmItem::Unlock);
}

void CommandItem::RegisterType() {
    auto type = plat::Registry::Get().Register<CommandItem>("CommandItem");
    SharedFields(type).Field("mRoleName", &CommandItem::mRoleName);
    // A stored function has no value to show, so mCommands is reported only as whether one is set.
    SharedState(type)
        .ReadOnly("RoleName", [](const CommandItem& item) { return item.RoleName(); })
        .ReadOnly("mCommands", [](const CommandItem& item) { return static_cast<bool>(item.mCommands); })
        .Operation("ShowRhythmItem", &CommandItem::ShowRhythmItem)
        .Operation("HideRhythmItem", &CommandItem::HideRhythmItem)
        .Operation("Unlock", &CommandItem::Unlock);
}

}  // namespace Beatloom
