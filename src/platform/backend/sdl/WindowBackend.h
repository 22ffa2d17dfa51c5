#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace plat {

class Engine;
class DesktopHost;

struct WindowOptions {
    Vec2 size{540, 960};
    std::string title = "Doorbeat";
    // When the process started, for the first-frame time written to the log.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // When set, the window closes, without the sound's fade, once the first frame of this scene is
    // presented: start-up timed as a whole process. Each step of the way is logged with its time.
    std::string closeAfterFirstFrameOf;
    // In a browser the page offers this to its automated test (Module.doorbeatInspect): one read-only
    // command of the automation driver in, its output out.
    std::function<std::string(std::string_view command)> inspect;
};

// Whether the game can close its window: a browser page cannot close itself.
bool WindowCanClose();

// Runs the game in a resizable window (F11 toggles fullscreen): the mouse and touches as the pointer,
// keys by SDL key name, the audio device pulling the main mixer (paused while the window is hidden or
// not focused), and the interface drawn every frame. The loop starts the game, then runs one frame per
// call: on the desktop this returns when the window is closed; in the browser, which calls the frames
// itself, it returns at once and the loop keeps the engine and host for the page's life. Returns the
// process exit code; 1 when no window can be opened.
int RunWindow(std::shared_ptr<Engine> engine, std::shared_ptr<DesktopHost> host, const WindowOptions& options,
              const std::function<void(Engine&)>& launch);

// Tells a player who started the game from a desktop, where nobody reads the terminal, why it cannot
// start: a message box over the desktop, when there is a display to show one on.
void ShowStartFailure(const std::string& title, const std::string& text);

}  // namespace plat
