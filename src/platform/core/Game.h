#pragma once
#include <string>

namespace plat {

class Engine;

// What the app needs of a game: where its resources live, and the scene its tile in the start-up
// shell opens.
struct GameEntry {
    std::string name;
    // Its folder under the resource roots.
    std::string resourceFolder;
    // The scene its tile of the mode selection loads.
    std::string menuScene;
};

// A game on the engine. The app keeps a list of games and calls Register on each once, before the
// first scene loads; a game registers there everything it adds: its component types and its scenes.
class Game {
  public:
    virtual ~Game() = default;
    virtual GameEntry Register(Engine& engine) = 0;
};

}  // namespace plat
