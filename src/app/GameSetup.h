#pragma once
#include <string>
#include <vector>

namespace plat {
class Engine;
}

namespace doorbeat {

// Starting up: the shell's types and every game of the program, each registered through its one
// function (adding a game adds it to the list in GameSetup.cpp); what a player's launch opens first and
// the sounds its first screens play (a window decodes them while it opens); and the scripted session
// the demo plays (a resource path of a driver script).
void RegisterGames(plat::Engine& engine);
void LaunchGame(plat::Engine& engine);
std::vector<std::string> LaunchSounds();
const char* DemoScriptResource();

}  // namespace doorbeat
