// Every #include under src/ follows the layers: app -> games -> shell -> platform, inside the
// platform from the backends down to core, and inside the checkpoint game from its door down to its
// day model and services. Folders are layers by rule, so a new game folder or a new
// shell screen is covered without touching this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Kind { Platform, Backend, Shell, Game, App };

struct Layer {
    Kind kind;
    std::string name;  // the platform folder, the backend, or the game; empty for the shell and the app
};

// What each platform folder may include besides itself. A new platform folder must be placed here.
const std::map<std::string, std::set<std::string>, std::less<>> kPlatformBelow = {
    {"core", {}},
    {"data", {"core"}},
    {"arch", {"core"}},
    {"anim", {"core", "data"}},
    {"ui", {"core", "data"}},
    {"audio", {"core", "data"}},
    {"host", {"core", "data", "ui"}},
};

// The checkpoint game's folders by height: a folder includes only lower ones (and itself). Its day
// model sits under every part of the scene; the door's front-ends on top. Files at the game's top
// (its registration) include any folder; a new folder must be placed here.
const std::map<std::string, int, std::less<>> kCheckpointHeight = {
    {"services", 0}, {"day", 1},  {"dialog", 2}, {"roster", 2}, {"film", 2},
    {"desk", 3},     {"menu", 4}, {"guide", 4},  {"door", 5},
};

// The folder of a checkpoint file below the game's top, or empty for a file at its top.
std::string CheckpointFolder(std::string_view path) {
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path)) parts.push_back(part.string());
    return parts.size() > 2 ? parts[1] : "";
}

// Why a checkpoint file may not include another file of the game, or empty when it may.
std::string CheckpointViolation(std::string_view from, std::string_view target) {
    const std::string source = CheckpointFolder(from);
    const std::string dest = CheckpointFolder(target);
    if (source.empty() || source == dest) return "";
    const auto sourceHeight = kCheckpointHeight.find(source);
    if (sourceHeight == kCheckpointHeight.end())
        return "checkpoint/" + source + " is not in the checkpoint's table";
    if (dest.empty()) return "checkpoint/" + source + " includes the game's top, which registers it";
    const auto destHeight = kCheckpointHeight.find(dest);
    if (destHeight == kCheckpointHeight.end())
        return "checkpoint/" + dest + " is not in the checkpoint's table";
    if (destHeight->second >= sourceHeight->second)
        return "checkpoint/" + source + " includes checkpoint/" + dest + ", which is not below it";
    return "";
}

std::string Describe(const Layer& layer) {
    switch (layer.kind) {
        case Kind::Platform:
            return "platform/" + layer.name;
        case Kind::Backend:
            return "backend " + layer.name;
        case Kind::Shell:
            return "the shell";
        case Kind::Game:
            return "game " + layer.name;
        case Kind::App:
            return "the app";
    }
    return "?";
}

// The layer of a path relative to src/: its first folder, and below platform/ its second (third for
// backends). Any top folder that is not platform, shell or app is a game.
Layer LayerOf(std::string_view path) {
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path)) parts.push_back(part.string());
    const std::string top = parts.empty() ? "" : parts[0];
    if (top == "app") return {Kind::App, ""};
    if (top == "shell") return {Kind::Shell, ""};
    if (top == "platform") {
        const std::string second = parts.size() > 2 ? parts[1] : "";
        if (second == "backend") return {Kind::Backend, parts.size() > 3 ? parts[2] : ""};
        return {Kind::Platform, second};
    }
    return {Kind::Game, top};
}

bool IsSdlHeader(std::string_view include) {
    return include.rfind("SDL", 0) == 0;
}

// Why the file at `from` (relative to src/) may not include `target` (relative to src/, or a system or
// library header when `system`), or empty when it may.
std::string Violation(std::string_view from, std::string_view target, bool system) {
    const Layer source = LayerOf(from);
    if (IsSdlHeader(target)) {
        if (source.kind == Kind::Backend && source.name == "sdl") return "";
        return "only platform/backend/sdl includes SDL";
    }
    if (system) return "";
    const Layer dest = LayerOf(target);
    const std::string both = Describe(source) + " includes " + Describe(dest);
    switch (source.kind) {
        case Kind::App:
            return "";
        case Kind::Game:
            if (dest.kind == Kind::Game && dest.name != source.name)
                return both + ": games never include each other";
            if (dest.kind == Kind::Backend || dest.kind == Kind::App)
                return both + ": a game uses the platform API only";
            if (dest.kind == Kind::Game && source.name == "checkpoint")
                return CheckpointViolation(from, target);
            return "";
        case Kind::Shell:
            if (dest.kind == Kind::Game) return both + ": the shell loads games by scene name only";
            if (dest.kind == Kind::Backend || dest.kind == Kind::App)
                return both + ": the shell uses the platform API only";
            return "";
        case Kind::Backend:
            if (dest.kind == Kind::Backend && dest.name != source.name && dest.name != "common")
                return both + ": a backend shares only what backend/common holds";
            if (dest.kind != Kind::Platform && dest.kind != Kind::Backend)
                return both + ": the platform is below every game";
            return "";
        case Kind::Platform: {
            if (dest.kind != Kind::Platform)
                return both + ": the platform is below the backends, the shell and the games";
            const auto below = kPlatformBelow.find(source.name);
            if (below == kPlatformBelow.end())
                return Describe(source) + " is not in the platform's layer table";
            if (dest.name != source.name && below->second.count(dest.name) == 0)
                return both + ": it sits above " + Describe(source);
            return "";
        }
    }
    return "";
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool system;
};

// Every #include of every source file under `root`; quoted includes resolved to a path under `root`
// (first from the root, then beside the including file), left as written when neither exists.
std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            if (!std::regex_search(text, match, kInclude)) continue;
            const bool system = match[1] == "<";
            std::string target = match[2];
            if (!system && !fs::exists(root / target)) {
                const fs::path beside = fs::path(file).parent_path() / target;
                if (fs::exists(root / beside)) target = beside.lexically_normal().generic_string();
            }
            includes.push_back({file, line, target, system});
        }
    }
    return includes;
}

TEST(Layers, EveryIncludeUnderSrcFollowsTheLayers) {
    const fs::path root = DOORBEAT_SOURCE_DIR;
    const std::vector<Include> includes = ReadIncludes(root);
    std::set<std::string> layersSeen;
    for (const Include& include : includes) {
        layersSeen.insert(Describe(LayerOf(include.file)));
        if (!include.system && !fs::exists(root / include.target)) {
            ADD_FAILURE() << include.file << ":" << include.line << ": \"" << include.target
                          << "\" is not a file under src/";
            continue;
        }
        const std::string why = Violation(include.file, include.target, include.system);
        if (!why.empty()) {
            ADD_FAILURE() << include.file << ":" << include.line << ": #include " << include.target << ": "
                          << why;
        }
    }
    // The scan saw the tree, not an empty folder.
    for (const char* layer : {"platform/core", "platform/ui", "backend sdl", "backend headless", "the shell",
                              "game mixer", "the app"}) {
        EXPECT_EQ(layersSeen.count(layer), 1u) << layer;
    }
}

TEST(Layers, TheRulesRejectWhatBreaksTheLayers) {
    struct Case {
        const char* from;
        const char* target;
        bool system;
        bool allowed;
    };
    const Case cases[] = {
        // the platform, bottom up
        {"platform/core/Engine.cpp", "platform/core/Log.h", false, true},
        {"platform/ui/Rect.h", "platform/data/Resources.h", false, true},
        {"platform/core/Engine.cpp", "platform/ui/Rect.h", false, false},
        {"platform/audio/Mixer.cpp", "platform/ui/Canvas.h", false, false},
        {"platform/ui/Rect.cpp", "shell/Constant.h", false, false},
        {"platform/data/Layout.cpp", "mixer/model/GameModel.h", false, false},
        {"platform/host/TestHost.h", "app/App.h", false, false},
        {"platform/ui/Rect.cpp", "platform/backend/sdl/SdlRenderer.h", false, false},
        {"platform/future/Thing.cpp", "platform/core/Log.h", false, false},
        // backends
        {"platform/backend/headless/HeadlessBackend.cpp", "platform/backend/common/Offscreen.h", false, true},
        {"platform/backend/headless/HeadlessBackend.cpp", "platform/backend/sdl/OffscreenTarget.h", false,
         false},
        {"platform/backend/sdl/WindowBackend.cpp", "platform/backend/headless/HeadlessBackend.h", false,
         false},
        {"platform/backend/sdl/WindowBackend.cpp", "platform/ui/Canvas.h", false, true},
        {"platform/backend/sdl/WindowBackend.cpp", "checkpoint/GameManager.h", false, false},
        // SDL
        {"platform/backend/sdl/SdlRenderer.cpp", "SDL2/SDL.h", true, true},
        {"platform/backend/headless/HeadlessBackend.cpp", "SDL2/SDL.h", true, false},
        {"platform/ui/Canvas.cpp", "SDL_image.h", true, false},
        {"mixer/stage/RoleController.cpp", "SDL.h", false, false},
        {"platform/ui/Canvas.cpp", "vector", true, true},
        // the shell
        {"shell/Constant.cpp", "platform/host/ChannelHost.h", false, true},
        {"shell/screens/Health.cpp", "shell/Constant.h", false, true},
        {"shell/screens/ModeSelect.cpp", "mixer/ui/SceneController.h", false, false},
        {"shell/screens/ModeSelect.cpp", "checkpoint/GameManager.h", false, false},
        {"shell/Constant.cpp", "platform/backend/headless/HeadlessBackend.h", false, false},
        // games
        {"mixer/ui/GameUI.cpp", "shell/Constant.h", false, true},
        {"mixer/stage/RoleController.cpp", "mixer/model/GameModel.h", false, true},
        {"checkpoint/DoorControl.cpp", "checkpoint/GameManager.h", false, true},
        {"checkpoint/DoorControl.cpp", "mixer/model/GameModel.h", false, false},
        {"checkpoint/door/DoorControl.cpp", "checkpoint/day/DayModel.h", false, true},
        {"checkpoint/desk/GameCanvas.cpp", "checkpoint/roster/CharacterMgr.h", false, true},
        {"checkpoint/roster/Character.cpp", "checkpoint/desk/GameCanvas.h", false, false},
        {"checkpoint/day/DayModel.cpp", "checkpoint/door/GameManager.h", false, false},
        {"checkpoint/dialog/DialogMgr.cpp", "checkpoint/roster/Character.h", false, false},
        {"checkpoint/services/SoundMgr.cpp", "checkpoint/CheckpointGame.h", false, false},
        {"checkpoint/future/Thing.cpp", "checkpoint/day/DayModel.h", false, false},
        {"mixer/model/GameModel.cpp", "checkpoint/DataMgr.h", false, false},
        {"checkpoint/SoundMgr.cpp", "platform/backend/sdl/SdlInput.h", false, false},
        {"mixer/ui/GameUI.cpp", "app/App.h", false, false},
        // the app
        {"app/App.cpp", "platform/backend/sdl/WindowBackend.h", false, true},
        {"app/GameSetup.cpp", "checkpoint/GameManager.h", false, true},
        {"app/App.cpp", "SDL2/SDL.h", true, false},
    };
    for (const Case& c : cases) {
        const std::string why = Violation(c.from, c.target, c.system);
        EXPECT_EQ(why.empty(), c.allowed) << c.from << " -> " << c.target << ": " << why;
    }
}

}  // namespace
