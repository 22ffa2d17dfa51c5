#pragma once
#include <string>
#include <vector>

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
    // The game's own loading screen, shown while the rest of its content arrives (the browser downloads
    // a game's pictures and sounds when it is first opened); the screen and what it shows come with the
    // shell's data. Empty: the shell's card shows the download's progress.
    std::string loadingScene;
    // Scenes that show the game's content but are registered by the platform from the shared scene
    // folder; the scenes the game registers itself are its own already.
    std::vector<std::string> sharedScenes;
};

// A game on the engine. The app keeps a list of games and calls Register on each once, before the
// first scene loads; a game registers there everything it adds: its component types and its scenes.
class Game {
  public:
    virtual ~Game() = default;
    virtual GameEntry Register(Engine& engine) = 0;
};

}  // namespace plat
