#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace plat {

// A short message over every screen for what the player should know but need not act on (a save that
// failed): the root of a layout that takes no taps and goes after `seconds` of real time. One at a time;
// a new one replaces the one showing.
class Notice : public Component {
  public:
    static constexpr const char* kObjectName = "Notice";
    // The label below the root that Show fills with the technical detail.
    static constexpr const char* kDetailPath = "Panel/Detail";

    // Builds the layout (whose root carries a Notice) with `detail` in its label; null, and logged,
    // when the layout cannot be built or has no Notice.
    static Notice* Show(std::string_view layoutPath, std::string_view detail);

    void Update() override;

  private:
    friend void RegisterUiTypes();
    float seconds_ = 5;
};

}  // namespace plat
