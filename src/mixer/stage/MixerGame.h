#pragma once
#include "platform/core/Game.h"

namespace Beatloom {

// The Beatloom mixer: the model's, the screens' and the stage's component types. Its scenes are the
// layouts of the platform's "Scenes" folder ("BeatloomLoading", "BeatloomMain", "BeatloomGame").
class MixerGame final : public plat::Game {
  public:
    plat::GameEntry Register(plat::Engine& engine) override;
};

}  // namespace Beatloom
