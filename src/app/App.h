#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace doorbeat {

struct AppOptions {
    enum class Mode { Window, Script, Demo, Help } mode = Mode::Window;
    std::filesystem::path script;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;
    std::optional<std::string> channel;
    bool reward = false;
    std::optional<int> age;
    std::optional<std::string> holder;
    std::optional<plat::Vec2> size;
    bool render = false;
    // Information lines on the terminal too, not only warnings and errors.
    bool verbose = false;
    // Rewarded videos show a stand-in the player finishes or skips, instead of being granted at once.
    bool simulateVideos = false;
    // The window closes once the first frame of this scene is presented: start-up timed as a whole process.
    std::string firstFrameOf;
    std::filesystem::path wav;
    std::filesystem::path demoFolder = "doorbeat-demo";
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Reads the command line (without the program name). On a mistake returns nothing and says why.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// Runs the game as the options say; returns the process exit code.
int RunApp(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace doorbeat
