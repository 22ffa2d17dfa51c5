/*
 * Keeps a button's state and its picture in step. Changes made here go through Show, while
 * Change_State and Button_Disable decide whether a change is allowed. The two disabled states
 * remember whether the button was pressed, so enabling it restores its former look.
 */
#include "checkpoint/door/ControlButton.h"

#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Graphics.h"

void ControlButton::Awake() {
    // Taken before anything can change the state, so the first picture shown is the right one.
    buttonImg = GetComponent<plat::Picture>();
    Show(state);
}

// Stores the state before looking for the picture, so it is right even when there is none to draw.
void ControlButton::Show(ButtonState next) {
    state = next;
    plat::Picture* image = buttonImg.Get();
    if (!image) return;
    switch (state) {
        case ButtonState::Active:
            image->SetSprite(active_Img);
            break;
        // A pressed button keeps its picture when disabled; only an unpressed one changes its
        // look.
        case ButtonState::Pressed:
        case ButtonState::Disable:
            image->SetSprite(Pressed_Img);
            break;
        case ButtonState::Active_Disable:
            image->SetSprite(Disable_Img);
            break;
    }
}

void ControlButton::Change_State(bool pressed) {
    // A change asked for while disabled is dropped, not kept for later.
    if (state == ButtonState::Disable || state == ButtonState::Active_Disable) return;
    Show(pressed ? ButtonState::Pressed : ButtonState::Active);
}

// Pairs Pressed with Disable and Active with Active_Disable. Repeating a call matches no branch
// and changes nothing.
void ControlButton::Button_Disable(bool disable) {
    if (disable && state == ButtonState::Pressed) {
        Show(ButtonState::Disable);
    } else if (disable && state == ButtonState::Active) {
        Show(ButtonState::Active_Disable);
    } else if (!disable && state == ButtonState::Disable) {
        Show(ButtonState::Pressed);
    } else if (!disable && state == ButtonState::Active_Disable) {
        Show(ButtonState::Active);
    }
}

void ControlButton::RegisterType() {
    plat::Registry::Get()
        .Register<ControlButton>("ControlButton")
        .Field("state", &ControlButton::state)
        .Field("active_Img", &ControlButton::active_Img)
        .Field("Pressed_Img", &ControlButton::Pressed_Img)
        .Field("Disable_Img", &ControlButton::Disable_Img)
        .Field("buttonImg", &ControlButton::buttonImg);
}
