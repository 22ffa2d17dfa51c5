#pragma once
#include <string>
#include <string_view>

namespace plat {
class Engine;
}

namespace doorbeat {

// Everything game-specific about starting up, in one place, so adding a game touches only this:
// registering the games' types, scenes and templates; what a player's launch opens first; and the
// scripted session the demo plays (a resource path of a driver script).
void RegisterGames(plat::Engine& engine);
void LaunchGame(plat::Engine& engine);
// Until the start-up shell chooses, a launch opens one game: "mixer" (the default) or "checkpoint".
bool IsLaunchGame(std::string_view name);
// Any other name than those keeps the mixer.
void SelectLaunchGame(std::string_view name);
inline constexpr const char* kLaunchGameNames = "mixer, checkpoint";
const char* DemoScriptResource();

}  // namespace doorbeat
