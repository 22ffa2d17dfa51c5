#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/core/Math.h"

namespace plat {

// Turns SDL's queued events into plat::Input: the left mouse button (touch-emulated mouse events left
// out), fingers and keys by SDL key name. Positions become drawable pixels with y up.
//
// The interface looks at the pointer once per frame, so a press and its release read in one frame
// would never be seen (a touchpad tap does this). Such a release, and every event after it, waits
// for the next frame.
class SdlInput {
  public:
    // Window points to drawable pixels: `drawable` is the renderer's output size, `window` the
    // window's size in points.
    void SetSizes(Vec2 drawable, Vec2 window);

    // Reads the events queued since the last call and then hands each to `onEvent` (quit, window and
    // key events are the caller's to act on too).
    void ReadEvents(const std::function<void(const SDL_Event&)>& onEvent);

  private:
    // False when the event must wait for the next frame.
    bool Apply(const SDL_Event& e);
    Vec2 FromWindow(float x, float y) const { return {x * scale_.x, drawable_.y - y * scale_.y}; }
    void PublishTouches();

    Vec2 drawable_;
    Vec2 scale_{1, 1};
    std::map<SDL_FingerID, Vec2> fingers_;
    // Pressed during the frame being read: their release waits.
    bool mousePressedThisFrame_ = false;
    std::set<SDL_FingerID> fingersPressedThisFrame_;
    std::optional<SDL_Event> waiting_;
};

}  // namespace plat
