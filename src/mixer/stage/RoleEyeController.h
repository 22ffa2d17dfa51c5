#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/data/Sprite.h"

namespace plat {
class Picture;
class Rect;
}  // namespace plat

namespace Beatloom {

class GameModel;
class ResSystem;

// The pointer's screen position for the eyes: the first touch, else the mouse while its primary
// button is held, else (0, 0).
class RealInput : public plat::Component {
  public:
    static plat::Vec2 pointerPosition();

    static void RegisterType();
};

// The left and the right eye's picture of one look.
struct EyeImg {
    plat::SpritePtr left;
    plat::SpritePtr right;

    bool Complete() const { return left && right; }
};

}  // namespace Beatloom

// A look is written as [left, right] picture paths.
template <>
struct plat::FieldCodec<Beatloom::EyeImg> {
    static nlohmann::json ToJson(const Beatloom::EyeImg& images);
    static std::string FromJson(const nlohmann::json& j, Beatloom::EyeImg& images);
};

namespace Beatloom {

// The eyes of an idle stage role: each eyeball turns toward the pointer, and both eye pictures show
// one of four looks by the pointer's direction. Hidden when the theme lacks any of the eight pictures.
// Expects children "Left/Eye", "Left/Eyeball", "Right/Eye" and "Right/Eyeball".
class RoleEyeController : public plat::Component {
  public:
    // How far the eyeballs shift toward the pointer, in layout units.
    static constexpr float kEyeballShift = 5;

    enum class Look { Open, Up, Normal, Down };

    plat::Handle<plat::Rect> mLeftEyeball;
    plat::Handle<plat::Rect> mRightEyeball;
    plat::Handle<plat::Picture> mLeftEye;
    plat::Handle<plat::Picture> mRightEye;
    EyeImg mNormalEyeImg;
    EyeImg mDownEyeImg;
    EyeImg mUpEyeImg;
    EyeImg mOpenEyeImg;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;

    bool CanShow() const;

    void SetHighlight();
    void SetDark();
    void InitComponent();
    void LoadEyesSprites();
    void ShowOrHide();
    void UpdateEyeState();
    // The left eye's angle to the pointer in degrees (0 when nothing points); turns both eyeballs.
    float CalculateAngle();
    void UpdateEye(float angle);
    void UpdateEyeball(float angle);
    void OnThemeChanged();

    // The look for the left eye's angle to the pointer.
    static Look LookFor(float angle);

    void Awake() override;
    void Update() override;

    static void RegisterType();

  private:
    const EyeImg& ImagesOf(Look look) const;
    void Tint(plat::Color color);
};

}  // namespace Beatloom
