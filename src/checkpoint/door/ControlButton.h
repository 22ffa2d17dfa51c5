#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class Picture;
}

enum class ButtonState { Active = 0, Pressed = 1, Disable = 2, Active_Disable = 3 };

// A picture button of the door panel that shows one of three pictures for its state; while the
// alarm is on it is disabled and ignores state changes.
class ControlButton : public plat::Component {
  public:
    ButtonState state = ButtonState::Active;
    plat::SpritePtr active_Img;
    plat::SpritePtr Pressed_Img;
    plat::SpritePtr Disable_Img;
    plat::Handle<plat::Picture> buttonImg;

    void Awake() override;
    void Change_State(bool pressed);
    void Button_Disable(bool disable);

    static void RegisterType();

  private:
    void Show(ButtonState next);
};
