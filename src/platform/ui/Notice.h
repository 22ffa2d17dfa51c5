#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace plat {

// A short message over every screen for what the player should know but need not act on (a save that
// failed, a host's tip): the root of a layout that goes after `seconds` of real time, so a paused game
// still lets it go. A new notice replaces the one of the same layout root name that is showing.
class Notice : public Component {
  public:
    // Builds the layout (whose root carries a Notice) with `text` in the label at `labelPath` below
    // the root; null, and logged, when the layout cannot be built, has no Notice or no such label.
    static Notice* Show(std::string_view layoutPath, std::string_view labelPath, std::string_view text);

    void Update() override;

  private:
    friend void RegisterUiTypes();
    float seconds_ = 5;
};

}  // namespace plat
