/*
 * Drains SDL's event queue and applies each event to plat::Input before the caller's callback sees
 * it. Fingers stay in a map between events, because SDL reports one finger at a time while Input
 * is handed the full set. Positions are converted with the sizes given last, so SetSizes has to
 * run before ReadEvents whenever the window changes size.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <vector>

#include "platform/ui/Input.h"

namespace plat {

void SdlInput::SetSizes(Vec2 drawable, Vec2 window) {
    drawable_ = drawable;
    // A side of zero keeps a scale of 1 instead of dividing by zero. An 800 point window over a
    // 1600 pixel drawable gives 2.
    scale_ = {window.x > 0 ? drawable.x / window.x : 1, window.y > 0 ? drawable.y / window.y : 1};
}

void SdlInput::ReadEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Apply(e);
        onEvent(e);
    }
}

void SdlInput::Apply(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::SetMouse(FromWindow(float(e.motion.x), float(e.motion.y)),
                            (e.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::SetMouse(FromWindow(float(e.button.x), float(e.button.y)), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            // SDL gives fingers as fractions of the window from its top left: on an 800 by 600
            // drawable, (0.25, 0.25) becomes (200, 450).
            fingers_[e.tfinger.fingerId] = {e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y};
            PublishTouches();
            break;
        case SDL_FINGERUP:
            fingers_.erase(e.tfinger.fingerId);
            PublishTouches();
            break;
        case SDL_KEYDOWN:
            // Input counts a key pressed and released within one frame as down in that frame.
            if (!e.key.repeat) Input::PressKey(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            Input::ReleaseKey(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            Input::TypeText(e.text.text);
            break;
        default:
            break;
    }
}

void SdlInput::PublishTouches() {
    std::vector<Touch> touches;
    for (const auto& [id, position] : fingers_) touches.push_back({int(id), position});
    Input::SetTouches(std::move(touches));
}

}  // namespace plat
