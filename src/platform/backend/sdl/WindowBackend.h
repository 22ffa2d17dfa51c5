#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace plat {

class Engine;
class DesktopHost;

struct WindowOptions {
    Vec2 size{540, 960};
    std::string title = "Doorbeat";
    // When the process started, for the first-frame time written to the log.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Runs the game in a resizable window until it is closed (F11 toggles fullscreen): the mouse and
// touches as the pointer, keys by SDL key name, the audio device pulling the main mixer (paused while
// the window is not focused), and the interface drawn every frame. Returns the process exit code; 1
// when no window can be opened.
int RunWindow(Engine& engine, DesktopHost& host, const WindowOptions& options,
              const std::function<void(Engine&)>& launch);

// Tells a player who started the game from a desktop, where nobody reads the terminal, why it cannot
// start: a message box over the desktop, when there is a display to show one on.
void ShowStartFailure(const std::string& title, const std::string& text);

}  // namespace plat
