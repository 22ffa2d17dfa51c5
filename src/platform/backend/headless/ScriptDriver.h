#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Runs automation scripts against the real game on the headless backend, one command a line (the
// commands are listed once, in the table behind Execute and CommandUsage). PATH as ObjectPath reads
// it; X Y in window pixels with y up. dump, exists, scene, prefs and log each print exactly one JSON
// line. Blank lines and lines starting with '#' are skipped.
class ScriptDriver {
  public:
    static constexpr int kDefaultDragSteps = 10;

    ScriptDriver(HeadlessBackend& backend, ChannelHost& host, GameLaunch launch, std::ostream& out);
    // Beside a game running in a window: only the commands that read or ask (dump, exists, scene, prefs,
    // log, reward, record); the others are refused.
    ScriptDriver(Engine& engine, ChannelHost& host, std::ostream& out);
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

    // One line per command, its synopsis and what it does, for the program's usage text.
    static std::string CommandUsage();

  private:
    using Args = std::vector<std::string>;
    // A command is one entry of the table: adding a command adds an entry and nothing else.
    // What a command needs: stepping the game (or drawing offscreen) takes a headless run; reading
    // commands also serve a driver beside a window.
    enum class Reach { Steps, ReadsOnly };
    struct Command {
        std::string_view name;
        std::string_view arguments;  // as the usage shows them, e.g. "FROM TO [STEPS]"
        std::string_view summary;
        std::size_t minArgs;
        std::size_t maxArgs;
        Reach reach;
        std::string (*run)(ScriptDriver& driver, const Args& args);
    };
    static std::span<const Command> Commands();
    static std::string Synopsis(const Command& command);

    std::string Frames(const Args& args);
    std::string Wait(const Args& args);
    std::string Exists(const std::string& path);
    std::string PrintScene();
    std::string PrintPrefs();
    std::string PrintLog();
    std::string Start(const Args& args);
    std::string Tap(const std::string& path);
    std::string Hold(const Args& args);
    std::string DoubleTap(const std::string& path);
    std::string Drag(const Args& args);
    std::string Pointer(std::string_view command, const Args& args, bool down);
    std::string Key(const std::string& name);
    std::string Type(const std::string& text);
    std::string Dump(const std::string& path);
    std::string DumpArchitectureMember(const std::string& typeName);
    std::string Screenshot(const std::string& file);
    std::string Reward();
    std::string Record(const std::string& what);
    // The object a PATH names, or null and why not.
    SceneObject* Resolve(const std::string& path, std::string& error) const;
    // The centre of the object's rect on screen, or why it cannot be aimed at.
    std::optional<Vec2> AimAt(const std::string& path, std::string& error) const;
    void PointerTo(Vec2 position, bool down);
    void Print(const nlohmann::ordered_json& line);

    HeadlessBackend* backend_ = nullptr;  // null beside a window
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
