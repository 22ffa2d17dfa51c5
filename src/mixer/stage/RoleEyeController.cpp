/*
 * Makes a role's eyes follow the pointer. Awake finds the child pictures and loads four pairs of
 * eye images from the theme's default set; a theme change loads them again. Each Update turns the
 * pointer into an angle, and that angle picks the pair to show and the direction in which the
 * eyeballs shift. The object is active only when all four pairs are complete, and RoleController
 * asks the same CanShow before it brings the eyes back. The file also stores an image pair as
 * JSON.
 */
#include "mixer/stage/RoleEyeController.h"

#include <cmath>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"

namespace Beatloom {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

plat::Rect* ChildRect(const plat::SceneObject& owner, const char* path) {
    plat::SceneObject* child = owner.Find(path);
    if (!child)
        plat::Log::Warning(std::string("RoleEyeController: ") + owner.Path() + " has no \"" + path + "\"");
    return child ? plat::Rect::Of(*child) : nullptr;
}

// Gives degrees from -180 to 180, with 0 to the right and positive angles above the eye: a pointer
// 100 right of it and 100 above gives 45. Without an eye the angle is taken from the screen's (0,
// 0).
float AngleTo(plat::Vec2 pointer, const plat::Picture* eye) {
    const plat::Rect* rect = eye ? eye->GetRect() : nullptr;
    const plat::Vec2 from = rect ? rect->LocalToScreen({0, 0}) : plat::Vec2{};
    const plat::Vec2 d = pointer - from;
    return std::atan2(d.y, d.x) * kRadToDeg;
}

}  // namespace

}  // namespace Beatloom

nlohmann::json plat::FieldCodec<Beatloom::EyeImg>::ToJson(const Beatloom::EyeImg& images) {
    return nlohmann::json::array(
        {FieldCodec<SpritePtr>::ToJson(images.left), FieldCodec<SpritePtr>::ToJson(images.right)});
}

std::string plat::FieldCodec<Beatloom::EyeImg>::FromJson(const nlohmann::json& j, Beatloom::EyeImg& images) {
    if (!j.is_array() || j.size() != 2) return JsonTypeError(j, "a pair of picture paths");
    // Both halves are read into a local pair and copied only if neither failed, so an error leaves
    // the caller's images untouched. An empty string means success.
    Beatloom::EyeImg parsed;
    std::string error = FieldCodec<SpritePtr>::FromJson(j[0], parsed.left);
    if (error.empty()) error = FieldCodec<SpritePtr>::FromJson(j[1], parsed.right);
    if (error.empty()) images = parsed;
    return error;
}

namespace Beatloom {

plat::Vec2 RealInput::pointerPosition() {
    return plat::Input::PointerPosition();
}

void RealInput::RegisterType() {
    plat::Registry::Get().Register<RealInput>("RealInput").ReadOnly("pointerPosition", [](const RealInput&) {
        return RealInput::pointerPosition();
    });
}

void RoleEyeController::Awake() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mGameModel = proj.GetModel<GameModel>();
    mResSystem = proj.GetSystem<ResSystem>();
    // Subscribed before ShowOrHide may switch this object off, because a later theme with complete
    // images has to bring it back through this handler.
    proj.RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { OnThemeChanged(); })
        .UnRegisterWhenDestroyed(*this);
    InitComponent();
    // Has to come before ShowOrHide, which judges the pairs loaded here.
    LoadEyesSprites();
    ShowOrHide();
}

void RoleEyeController::InitComponent() {
    const plat::SceneObject& self = GameObject();
    mLeftEyeball = ChildRect(self, "Left/Eyeball");
    mRightEyeball = ChildRect(self, "Right/Eyeball");
    mLeftEye = ChildPicture(self, "Left/Eye", "RoleEyeController");
    mRightEye = ChildPicture(self, "Right/Eye", "RoleEyeController");
}

void RoleEyeController::LoadEyesSprites() {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    const ResSystem::SpriteSet sprites =
        theme && mResSystem ? mResSystem->GetDefaultRoleSprite(*theme, "") : ResSystem::SpriteSet{};
    // Builds names such as "EyeDown_1" for the left eye and "EyeDown_2" for the right. All four
    // pairs are overwritten on each load, so no image of the former theme stays behind.
    auto pair = [&](const char* look) {
        const std::string base = std::string("Eye") + look;
        return EyeImg{ResSystem::GetChildSprite(sprites, base + "_1"),
                      ResSystem::GetChildSprite(sprites, base + "_2")};
    };
    mDownEyeImg = pair("Down");
    mNormalEyeImg = pair("Normal");
    mOpenEyeImg = pair("Open");
    mUpEyeImg = pair("Up");
}

bool RoleEyeController::CanShow() const {
    // One missing image hides the eyes altogether, since the pointer can call for any of the four
    // looks in any frame.
    return mNormalEyeImg.Complete() && mDownEyeImg.Complete() && mUpEyeImg.Complete() &&
           mOpenEyeImg.Complete();
}

void RoleEyeController::ShowOrHide() {
    GameObject().SetActive(CanShow());
}

void RoleEyeController::Update() {
    UpdateEyeState();
}

void RoleEyeController::UpdateEyeState() {
    const float angle = CalculateAngle();
    UpdateEye(angle);
    UpdateEyeball(angle);
}

float RoleEyeController::CalculateAngle() {
    const plat::Vec2 pointer = RealInput::pointerPosition();
    // A pointer at exactly (0, 0) gives the angle 0 and leaves the eyeballs' rotation as it was.
    if (pointer.x == 0 && pointer.y == 0) return 0;
    const float left = AngleTo(pointer, mLeftEye.Get());
    const float right = AngleTo(pointer, mRightEye.Get());
    if (mLeftEyeball) mLeftEyeball->SetRotation(left);
    if (mRightEyeball) mRightEyeball->SetRotation(right);
    // Each eyeball is turned by its own angle, but the left one alone decides the look and the
    // shift, so the two eyes never show different looks.
    return left;
}

// The order of the tests settles shared edges: -160 fits both Up and Normal and becomes Up. For
// example 90 gives Open, 10 gives Up, -30 gives Normal and -90 gives Down. The last return is
// reached only by values outside -180 to 180 or by one that is not a number.
RoleEyeController::Look RoleEyeController::LookFor(float a) {
    if (a > 20 && a < 170) return Look::Open;
    if ((a >= 0 && a <= 20) || (a >= 170 && a <= 180) || (a >= -20 && a < 0) || (a >= -180 && a <= -160)) {
        return Look::Up;
    }
    if ((a >= -45 && a < -20) || (a >= -160 && a < -135)) return Look::Normal;
    if (a >= -135 && a < -45) return Look::Down;
    return Look::Normal;
}

const EyeImg& RoleEyeController::ImagesOf(Look look) const {
    switch (look) {
        case Look::Open:
            return mOpenEyeImg;
        case Look::Up:
            return mUpEyeImg;
        case Look::Down:
            return mDownEyeImg;
        case Look::Normal:
            break;
    }
    return mNormalEyeImg;
}

void RoleEyeController::UpdateEye(float angle) {
    const EyeImg& images = ImagesOf(LookFor(angle));
    if (mLeftEye) mLeftEye->SetSprite(images.left);
    if (mRightEye) mRightEye->SetSprite(images.right);
}

void RoleEyeController::UpdateEyeball(float angle) {
    plat::Vec2 shift;
    if (angle != 0) {
        const float r = angle * kDegToRad;
        // The shift has a fixed length however far away the pointer is; at 90 degrees it is
        // kEyeballShift straight up.
        shift = plat::Vec2{std::cos(r), std::sin(r)} * kEyeballShift;
    }
    // Both eyeballs shift by the left eye's angle, so the pair moves as one.
    if (mLeftEyeball) mLeftEyeball->SetAnchoredPosition(shift);
    if (mRightEyeball) mRightEyeball->SetAnchoredPosition(shift);
}

void RoleEyeController::OnThemeChanged() {
    plat::Log::Info("RoleEyeController: OnThemeChanged");
    LoadEyesSprites();
    ShowOrHide();
}

void RoleEyeController::Tint(plat::Color color) {
    if (mLeftEye) mLeftEye->SetColor(color);
    if (mRightEye) mRightEye->SetColor(color);
}

void RoleEyeController::SetHighlight() {
    Tint({1, 1, 1, 1});
}

void RoleEyeController::SetDark() {
    // The same grey as kDarkTint in RoleController.cpp, whose SetDark dims the body and calls
    // this; the two have to change together or eyes and body will differ.
    Tint({0.7f, 0.7f, 0.7f, 1});
}

void RoleEyeController::RegisterType() {
    plat::Registry::Get()
        .Register<RoleEyeController>("RoleEyeController")
        .Field("mLeftEyeball", &RoleEyeController::mLeftEyeball)
        .Field("mRightEyeball", &RoleEyeController::mRightEyeball)
        .Field("mLeftEye", &RoleEyeController::mLeftEye)
        .Field("mRightEye", &RoleEyeController::mRightEye)
        .Field("mNormalEyeImg", &RoleEyeController::mNormalEyeImg)
        .Field("mDownEyeImg", &RoleEyeController::mDownEyeImg)
        .Field("mUpEyeImg", &RoleEyeController::mUpEyeImg)
        .Field("mOpenEyeImg", &RoleEyeController::mOpenEyeImg)
        .ReadOnly("CanShow", [](const RoleEyeController& e) { return e.CanShow(); });
}

}  // namespace Beatloom
