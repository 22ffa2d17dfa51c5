#pragma once
#include <cstdint>
#include <iterator>

#include "platform/core/Game.h"

// The door checkpoint game: its component types, the layouts under "Checkpoint/Scenes" by file name
// ("Main", "Tutorial", "Loading"), the day ("Game"), and the challenge nights "1" … "5", each drawn from
// a seed of its own, so it always brings the same visitors and players can compare grades, and each as
// hard as its line of the night table says.
class CheckpointGame final : public plat::Game {
  public:
    static constexpr std::uint64_t kLevelSeeds[] = {19550201, 19550202, 19550203, 19550204, 19550205};
    static constexpr int kLevelCount = static_cast<int>(std::size(kLevelSeeds));

    plat::GameEntry Register(plat::Engine& engine) override;
};
