#pragma once
#include "mixer/ui/BasicPanel.h"

namespace Beatloom::UI {

// A full-screen panel without content that hides a switch of theme or colour variant.
class TransitionPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "TransitionPanel";
    TransitionPanel() { mAlphaSpeed = 3; }
};

}  // namespace Beatloom::UI
