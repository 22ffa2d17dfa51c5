#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace plat {

class ChannelHost;
class Engine;
class HeadlessBackend;
class SceneObject;

// Starts the game as a player would (first scene, start-up hooks). Types and scenes are registered
// before the driver runs.
using GameLaunch = std::function<void(Engine&)>;

// Runs automation scripts against the real game on the headless backend, one command a line:
//   start [SCENE]   frames N   wait SECONDS   tap PATH   drag FROM TO [STEPS]
//   press X Y   move X Y   release X Y   key NAME   dump PATH   dump @TYPE   exists PATH
//   scene   prefs   log   reward   screenshot FILE
// PATH as ObjectPath reads it; X Y in window pixels with y up. dump, exists, scene, prefs and log each
// print exactly one JSON line. Blank lines and lines starting with '#' are skipped.
class ScriptDriver {
  public:
    static constexpr int kDefaultDragSteps = 10;

    ScriptDriver(HeadlessBackend& backend, ChannelHost& host, GameLaunch launch, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Screenshot files without an absolute path are written below this folder (the working folder
    // by default).
    void SetOutputFolder(std::filesystem::path folder) { outputFolder_ = std::move(folder); }

    // Runs every line. On the first failing line writes "NAME:LINE: why" to `err` and returns 1;
    // else 0.
    int Run(std::istream& script, std::string_view scriptName, std::ostream& err);
    // One command; an empty text when it succeeded, else why it failed.
    std::string Execute(std::string_view line);

    bool Started() const { return started_; }

  private:
    std::string Start(const std::vector<std::string>& args);
    std::string Tap(const std::string& path);
    std::string Drag(const std::vector<std::string>& args);
    std::string Pointer(std::string_view command, const std::vector<std::string>& args);
    std::string Key(const std::string& name);
    std::string Dump(const std::string& path);
    std::string DumpArchitectureMember(const std::string& typeName);
    std::string Screenshot(const std::string& file);
    std::string Reward();
    // The object a PATH names, or null and why not.
    SceneObject* Resolve(const std::string& path, std::string& error) const;
    // The centre of the object's rect on screen, or why it cannot be aimed at.
    std::optional<Vec2> AimAt(const std::string& path, std::string& error) const;
    void PointerTo(Vec2 position, bool down);
    void Print(const nlohmann::ordered_json& line);

    HeadlessBackend& backend_;
    Engine& engine_;
    ChannelHost& host_;
    GameLaunch launch_;
    std::ostream& out_;
    std::filesystem::path outputFolder_;
    LogCapture log_;
    bool started_ = false;
};

// One JSON value on one line with a space after every ':' and ',', keys in the order given.
std::string JsonLine(const nlohmann::ordered_json& value);

}  // namespace plat
