#pragma once
#include <string>

namespace plat {
class Engine;
}

namespace doorbeat {

// Everything game-specific about starting up, in one place, so adding a game touches only this:
// registering the games' types, scenes and templates; what a player's launch opens first; and the
// scripted session the demo plays (a resource path of a driver script).
void RegisterGames(plat::Engine& engine);
void LaunchGame(plat::Engine& engine);
const char* DemoScriptResource();
// How many challenge days (level scenes "1", "2", ...) the games register.
int LevelCount();

}  // namespace doorbeat
