#pragma once

namespace plat {
class Engine;
}

// Makes the checkpoint game's component types known to the registry and registers its scenes
// (every layout under "Checkpoint/Scenes" by its file name: "Main", "Tutorial", "Loading", "Game").
void RegisterCheckpointGame(plat::Engine& engine);
