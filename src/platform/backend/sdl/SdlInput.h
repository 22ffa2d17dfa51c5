#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <map>

#include "platform/core/Math.h"

namespace plat {

// Turns SDL's queued events into plat::Input, in the order they came: the left mouse button
// (touch-emulated mouse events left out), fingers and keys by SDL key name. Positions become drawable
// pixels with y up. Input queues every pointer change, so a tap or a whole quick drag read in one
// frame reaches the interface event by event.
class SdlInput {
  public:
    // Window points to drawable pixels: `drawable` is the renderer's output size, `window` the
    // window's size in points.
    void SetSizes(Vec2 drawable, Vec2 window);

    // Reads the events queued since the last call, handing each to `onEvent` once applied (quit,
    // window and key events are the caller's to act on too).
    void ReadEvents(const std::function<void(const SDL_Event&)>& onEvent);

  private:
    void Apply(const SDL_Event& e);
    Vec2 FromWindow(float x, float y) const { return {x * scale_.x, drawable_.y - y * scale_.y}; }
    void PublishTouches();

    Vec2 drawable_;
    Vec2 scale_{1, 1};
    std::map<SDL_FingerID, Vec2> fingers_;
};

}  // namespace plat
