/*
 * Turns lines of text into actions on an engine. Run feeds lines to Execute, which splits them
 * into words, looks the first one up in the command table and calls that entry's handler; an empty
 * string coming back means success. Handlers that play the game set pointer, key or text state in
 * Input and then step the backend so that a frame runs with it. Handlers that report build ordered
 * JSON and hand it to Print. The stepping handlers use `backend_` without a test, so Execute has
 * to refuse them first when it is null.
 */
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/audio/MixRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/arch/Architecture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ObjectPath.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/StdCompat.h"
#include "platform/data/Prefs.h"
#include "platform/host/DesktopHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"

namespace plat {
namespace {

// What a driver beside a running window cannot do: the window's loop steps, draws and reads the pointer.

std::vector<std::string> SplitWords(std::string_view line) {
    // Splits at whitespace and knows no quoting, so an object name or typed text with a space in
    // it arrives as several arguments. No word is ever empty, which lets callers read `word[0]`.
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Whole text as a number, or nothing: "12x", "", "nan" and "inf" are refused.
template <class N>
std::optional<N> ParseNumber(const std::string& text) {
    N value{};
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    // The parser may stop early and still report success, so the end has to be compared too: "12x"
    // gives 12 with one character left over.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

std::string NotANumber(const std::string& what, const std::string& text) {
    return "malformed number '" + text + "' for " + what;
}

// A script that steps further than this is a mistake, and would overflow the frame count.
constexpr double kMaxStepSeconds = 24 * 60 * 60;

// Stricter than parsing a number: a sign is refused as well, so after this test the length of the
// text is a count of digits.
bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of frames within a day at `frameSeconds` each; nothing and why not otherwise.
std::optional<int> ParseFrameCount(const std::string& what, const std::string& text, double frameSeconds,
                                   std::string& error) {
    // With frames of 1/60 s this is 86400 * 60 = 5184000.
    const auto maxFrames = static_cast<long long>(kMaxStepSeconds / frameSeconds);
    if (!AllDigits(text)) {
        error = NotANumber(what + " (a whole number >= 0)", text);
        return std::nullopt;
    }
    // More digits than the limit has is beyond it, whatever they say.
    const auto frames =
        text.size() <= std::to_string(maxFrames).size() ? ParseNumber<long long>(text) : std::nullopt;
    // A number with as many digits as the limit can still exceed it: 9999999 has seven digits,
    // like 5184000, and is caught here. An eight-digit text was never parsed and arrives as
    // nothing.
    if (!frames || *frames > maxFrames) {
        error = what + " " + text + " is more than a day of game time (at most " + std::to_string(maxFrames) +
                " frames)";
        return std::nullopt;
    }
    return static_cast<int>(*frames);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Centre and size on screen of an object's rect: the box around its corners, in window pixels.
nlohmann::ordered_json ScreenBox(const Rect& rect) {
    // All corners are looked at because a rotated rect has no fixed lowest or highest one. Corners
    // spanning (10, 20) to (30, 60) give x 20, y 40, w 20, h 40.
    auto corners = rect.WorldCorners();
    Vec2 min = Canvas::WorldToScreen(corners[0]);
    Vec2 max = min;
    for (Vec2 corner : corners) {
        const Vec2 p = Canvas::WorldToScreen(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return {{"x", (min.x + max.x) * 0.5f},
            {"y", (min.y + max.y) * 0.5f},
            {"w", max.x - min.x},
            {"h", max.y - min.y}};
}

// Written by hand because the library's dump gives either no spaces at all or, with an indent,
// line breaks. Containers are walked here and only single values go to dump, so {"a":[1,2]} comes
// out as {"a": [1, 2]}.
void WriteJson(const nlohmann::ordered_json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += nlohmann::ordered_json(it.key()).dump();
            out += ": ";
            WriteJson(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ", ";
            WriteJson(value[i], out);
        }
        out += ']';
    } else {
        // With the `replace` handler, text that is not valid UTF-8 gets replacement characters;
        // the default handler would throw and end the run.
        out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

}  // namespace

std::string JsonLine(const nlohmann::ordered_json& value) {
    std::string out;
    WriteJson(value, out);
    return out;
}

// The working folder is read once, here, so a later change of it does not move where screenshots
// go.
ScriptDriver::ScriptDriver(HeadlessBackend& backend, ChannelHost& host, GameLaunch launch, std::ostream& out)
    : backend_(&backend),
      engine_(backend.GetEngine()),
      host_(host),
      launch_(std::move(launch)),
      out_(out),
      outputFolder_(std::filesystem::current_path()) {}

// Leaves `backend_` null and `launch_` empty. Both are used just by commands marked Reach::Steps,
// which Execute refuses for a driver made this way.
ScriptDriver::ScriptDriver(Engine& engine, ChannelHost& host, std::ostream& out)
    : engine_(engine), host_(host), out_(out), outputFolder_(std::filesystem::current_path()) {}

ScriptDriver::~ScriptDriver() = default;

// Line numbers start at 1 and count blank and comment lines too, so they agree with an editor.
// After every line the checks run in a fixed order: the command's own error, then a failed sound
// capture, then the game asking to exit. `out_` is flushed before writing to `err` so that the
// results printed so far come ahead of the message.
int ScriptDriver::Run(std::istream& script, std::string_view scriptName, std::ostream& err) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        // getline removes just the '\n', so a script with Windows line endings would otherwise
        // keep a '\r' on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        std::string error = Execute(line);
        if (error.empty() && backend_ && backend_->CaptureFailed())
            error = "the sound capture '" + backend_->Options().wavFile.string() + "' could not be written";
        // Reached just when the command itself did not fail. The result is then the game's own
        // exit code, which need not be 1, and the remaining lines are not run.
        if (error.empty() && engine_.ExitRequested()) {
            out_.flush();
            err << scriptName << ':' << number << ": the game ended the run (see the log above)\n";
            return engine_.ExitCode();
        }
        if (!error.empty()) {
            out_.flush();
            err << scriptName << ':' << number << ": " << error << '\n';
            return 1;
        }
    }
    return 0;
}

// The handlers index their arguments without a test, relying on the minimum and maximum counts
// that Execute checks first. A handler that uses `backend_` must be marked Reach::Steps, directly
// or through PointerTo. ReadsOnly does not mean without effect: reward and record change things,
// but they step no frame. The order here is the order of the usage text.
std::span<const ScriptDriver::Command> ScriptDriver::Commands() {
    using D = ScriptDriver;
    static const Command commands[] = {
        {"start", "[SCENE]", "launch as a player would, or open SCENE alone", 0, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Start(a); }},
        {"frames", "N", "step N frames", 1, 1, Reach::Steps, [](D& d, const Args& a) { return d.Frames(a); }},
        {"wait", "SECONDS", "step the whole frames closest to SECONDS", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Wait(a); }},
        {"tap", "PATH", "press and release at the centre of the object", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Tap(a[0]); }},
        {"hold", "PATH SECONDS", "press at the centre of the object, hold it still, release", 2, 2,
         Reach::Steps, [](D& d, const Args& a) { return d.Hold(a); }},
        {"doubletap", "PATH", "two taps in quick succession at the centre of the object", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.DoubleTap(a[0]); }},
        {"drag", "FROM TO [STEPS]", "drag from one object to another", 2, 3, Reach::Steps,
         [](D& d, const Args& a) { return d.Drag(a); }},
        {"press", "X Y", "press the pointer at window pixels (y up)", 2, 2, Reach::Steps,
         [](D& d, const Args& a) { return d.Pointer("press", a, true); }},
        {"move", "X Y", "move the pointer, held down", 2, 2, Reach::Steps,
         [](D& d, const Args& a) { return d.Pointer("move", a, true); }},
        {"release", "X Y", "release the pointer", 2, 2, Reach::Steps,
         [](D& d, const Args& a) { return d.Pointer("release", a, false); }},
        {"key", "NAME", "press and release a key", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Key(a[0]); }},
        {"type", "TEXT", "type text into the open text field (one frame)", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Type(a[0]); }},
        {"dump", "PATH | @TYPE", "print an object's rect and fields, or a model's or system's", 1, 1,
         Reach::ReadsOnly,
         [](D& d, const Args& a) {
             return a[0][0] == '@' ? d.DumpArchitectureMember(a[0].substr(1)) : d.Dump(a[0]);
         }},
        {"exists", "PATH", "print whether PATH names an object", 1, 1, Reach::ReadsOnly,
         [](D& d, const Args& a) { return d.Exists(a[0]); }},
        {"scene", "", "print the active scene", 0, 0, Reach::ReadsOnly,
         [](D& d, const Args&) { return d.PrintScene(); }},
        {"prefs", "", "print the saved values", 0, 0, Reach::ReadsOnly,
         [](D& d, const Args&) { return d.PrintPrefs(); }},
        {"log", "", "print the lines logged since the last log", 0, 0, Reach::ReadsOnly,
         [](D& d, const Args&) { return d.PrintLog(); }},
        {"reward", "", "the host reports a finished rewarded video", 0, 0, Reach::ReadsOnly,
         [](D& d, const Args&) { return d.Reward(); }},
        {"screenshot", "FILE", "write the screen as PNG (needs --render)", 1, 1, Reach::Steps,
         [](D& d, const Args& a) { return d.Screenshot(a[0]); }},
        {"record", "start | stop", "record the mix as the record button does", 1, 1, Reach::ReadsOnly,
         [](D& d, const Args& a) { return d.Record(a[0]); }},
    };
    return commands;
}

std::string ScriptDriver::Synopsis(const Command& command) {
    std::string synopsis(command.name);
    if (!command.arguments.empty()) synopsis.append(" ").append(command.arguments);
    return synopsis;
}

// The first pass finds the widest synopsis, the second pads the others to it so that the summaries
// line up. The widest is "drag FROM TO [STEPS]" with 20 characters, so "frames N" with 8 gets 20 +
// 2 - 8 = 14 spaces.
std::string ScriptDriver::CommandUsage() {
    std::size_t width = 0;
    for (const Command& command : Commands()) width = std::max(width, Synopsis(command).size());
    std::string usage;
    for (const Command& command : Commands()) {
        const std::string synopsis = Synopsis(command);
        usage.append("  ").append(synopsis).append(width + 2 - synopsis.size(), ' ');
        usage.append(command.summary).append("\n");
    }
    return usage;
}

std::string ScriptDriver::Execute(std::string_view line) {
    const std::vector<std::string> words = SplitWords(line);
    // Tested on the first word rather than the line, so an indented '#' starts a comment too. A
    // '#' after a command is an ordinary argument.
    if (words.empty() || words[0][0] == '#') return {};
    const Args args(words.begin() + 1, words.end());
    for (const Command& command : Commands()) {
        if (command.name != words[0]) continue;
        // The argument count is checked before the reach, so a wrongly written command gets its
        // usage even beside a window.
        if (args.size() < command.minArgs || args.size() > command.maxArgs)
            return "usage: " + Synopsis(command);
        if (!backend_ && command.reach == Reach::Steps)
            return "'" + words[0] + "' steps the game or draws offscreen: only a headless run can";
        return command.run(*this, args);
    }
    return "unknown command '" + words[0] + "'";
}

std::string ScriptDriver::Frames(const Args& args) {
    std::string error;
    const auto frames = ParseFrameCount("frames", args[0], backend_->Options().frameSeconds, error);
    if (!frames) return error;
    backend_->StepFrames(*frames);
    return {};
}

std::string ScriptDriver::Wait(const Args& args) {
    auto seconds = ParseNumber<double>(args[0]);
    if (!seconds || *seconds < 0) return NotANumber("wait (seconds >= 0)", args[0]);
    // Keeps the time within the same day that bounds a frame count, before it is turned into
    // frames.
    if (*seconds > kMaxStepSeconds)
        return "wait " + args[0] + " is more than a day of game time (at most " +
               std::to_string(static_cast<long long>(kMaxStepSeconds)) + " seconds)";
    backend_->StepSeconds(*seconds);
    return {};
}

std::string ScriptDriver::Exists(const std::string& path) {
    // Never an error: a malformed path simply names nothing.
    const bool found = ObjectPath::Match(engine_, path) != nullptr;
    Print({{"exists", path}, {"found", found}});
    return {};
}

std::string ScriptDriver::PrintScene() {
    Print({{"scene", engine_.ActiveSceneName()}});
    return {};
}

std::string ScriptDriver::PrintPrefs() {
    // Made an object explicitly, since a default JSON value is null: with nothing saved the line
    // shows {} and not null. PrintLog starts from an array for the same reason.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : Prefs::Get().All()) values[key] = value;
    Print({{"prefs", values}});
    return {};
}

std::string ScriptDriver::PrintLog() {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const LogLine& l : log_.Take())
        lines.push_back({{"level", LogLevelName(l.level)}, {"text", l.text}});
    Print({{"log", lines}});
    return {};
}

std::string ScriptDriver::Start(const Args& args) {
    if (started_) return "the game is already started";
    if (args.empty()) {
        launch_(engine_);
    } else {
        // Checked before anything changes, so after a misspelt scene name `started_` is still
        // false and another start is accepted.
        if (!engine_.HasScene(args[0])) return "no scene named '" + args[0] + "'";
        engine_.LoadScene(args[0]);
    }
    started_ = true;
    // The frame at whose end the first scene switches in.
    backend_->StepFrames(1);
    return {};
}

SceneObject* ScriptDriver::Resolve(const std::string& path, std::string& error) const {
    std::string why;
    SceneObject* object = ObjectPath::Match(engine_, path, &why);
    // `why` is filled just for a malformed path, so an empty one means the path was well formed
    // but named no live object.
    if (!object) error = why.empty() ? "'" + path + "' matches nothing" : "bad path '" + path + "': " + why;
    return object;
}

// Needs a live object with a rect that is active in the hierarchy. The last test is needed because
// paths find inactive objects too, and pressing where one would be could hit whatever is shown
// there. The point is worked out once, at the time of the call.
std::optional<Vec2> ScriptDriver::AimAt(const std::string& path, std::string& error) const {
    SceneObject* object = Resolve(path, error);
    if (!object) return std::nullopt;
    const Rect* rect = Rect::Of(*object);
    if (!rect) {
        error = "'" + path + "' has no rect to aim at";
        return std::nullopt;
    }
    if (!object->ActiveInHierarchy()) {
        error = "'" + path + "' is not shown (inactive)";
        return std::nullopt;
    }
    const auto box = ScreenBox(*rect);
    return Vec2{box["x"].get<float>(), box["y"].get<float>()};
}

// Each pointer state lasts at least one frame. Setting down and up without a step between them
// would leave only the last state for the game to see.
void ScriptDriver::PointerTo(Vec2 position, bool down) {
    Input::SetMouse(position, down);
    backend_->StepFrames(1);
}

// Aims once and releases at that same point, two frames in all, even if the object moves or
// vanishes in response to the press.
std::string ScriptDriver::Tap(const std::string& path) {
    std::string error;
    auto at = AimAt(path, error);
    if (!at) return error;
    PointerTo(*at, true);
    PointerTo(*at, false);
    return {};
}

// Everything that can fail is checked before the press, so an error never leaves the pointer held
// down. The press and release frames come on top of the time asked for: 0.5 s at 60 frames a
// second takes 1 + 30 + 1 = 32 frames.
std::string ScriptDriver::Hold(const Args& args) {
    auto seconds = ParseNumber<double>(args[1]);
    if (!seconds || *seconds < 0) return NotANumber("hold (seconds >= 0)", args[1]);
    if (*seconds > kMaxStepSeconds) return "hold " + args[1] + " is more than a day of game time";
    std::string error;
    auto at = AimAt(args[0], error);
    if (!at) return error;
    PointerTo(*at, true);
    backend_->StepSeconds(*seconds);
    PointerTo(*at, false);
    return {};
}

std::string ScriptDriver::DoubleTap(const std::string& path) {
    std::string error;
    auto at = AimAt(path, error);
    if (!at) return error;
    // Four frames, down, up, down, up, with nothing added between the taps. Both use the point
    // found before the first one.
    for (int tap = 0; tap < 2; ++tap) {
        PointerTo(*at, true);
        PointerTo(*at, false);
    }
    return {};
}

std::string ScriptDriver::Drag(const Args& args) {
    int steps = kDefaultDragSteps;
    std::string error;
    if (args.size() == 3) {
        // Each step costs one frame, so the limit for frame counts serves here as well.
        auto parsed = ParseFrameCount("drag steps", args[2], backend_->Options().frameSeconds, error);
        if (!parsed) return error;
        // With 0 steps the loop below would not run, and the pointer would jump to the target only
        // as it is released.
        if (*parsed < 1) return NotANumber("drag steps (a whole number >= 1)", args[2]);
        steps = *parsed;
    }
    auto from = AimAt(args[0], error);
    if (!from) return error;
    // Both ends are found before the press, so a target that appears only once the drag has begun
    // cannot be named.
    auto to = AimAt(args[1], error);
    if (!to) return error;
    PointerTo(*from, true);
    // Starts at 1 because the press already covered the starting point. With the default 10 steps
    // the fractions are 0.1, 0.2 and so on up to exactly 1, so the pointer is still held when it
    // arrives. The whole drag takes 1 + 10 + 1 = 12 frames.
    for (int i = 1; i <= steps; ++i) PointerTo(Vec2::Lerp(*from, *to, float(i) / float(steps)), true);
    PointerTo(*to, false);
    return {};
}

// `press` and `move` both pass `down` as true and so do the same thing; `command` serves just to
// name the culprit in an error. The position is not checked against the screen size.
std::string ScriptDriver::Pointer(std::string_view command, const Args& args, bool down) {
    auto x = ParseNumber<float>(args[0]);
    if (!x) return NotANumber(std::string(command) + " X", args[0]);
    auto y = ParseNumber<float>(args[1]);
    if (!y) return NotANumber(std::string(command) + " Y", args[1]);
    PointerTo({*x, *y}, down);
    return {};
}

std::string ScriptDriver::Type(const std::string& text) {
    Input::TypeText(text);
    backend_->StepFrames(1);
    return {};
}

std::string ScriptDriver::Key(const std::string& name) {
    const std::optional<std::string_view> key = Input::KnownKeyName(name);
    if (!key) {
        std::string known;
        for (std::string_view k : Input::KeyNames()) known.append(known.empty() ? "" : " ").append(k);
        return "unknown key '" + name + "'; known keys: " + known;
    }
    Input::PressKey(*key);
    backend_->StepFrames(1);
    // No frame is stepped after the release, so a key costs one frame where a tap costs two.
    Input::ReleaseKey(*key);
    return {};
}

std::string ScriptDriver::Dump(const std::string& path) {
    std::string error;
    SceneObject* object = Resolve(path, error);
    if (!object) return error;
    // Components no longer alive are skipped and take no number.
    nlohmann::ordered_json components = nlohmann::ordered_json::object();
    for (const auto& component : object->Components()) {
        if (!component->IsAlive()) continue;
        std::string type = Registry::Get().TypeNameOf(*component);
        // A second component of one type is told apart by its position among them.
        for (int n = 1; components.contains(type); ++n) {
            const std::string numbered =
                Registry::Get().TypeNameOf(*component) + "[" + std::to_string(n) + "]";
            if (!components.contains(numbered)) type = numbered;
        }
        // Null for a type the registry has no entry for; the component is then still listed, with
        // an empty object for its fields.
        const TypeInfo* info = Registry::Get().FindFor(*component);
        // Fields are read through the most derived object, the type the registry knows it as.
        components[type] =
            info ? nlohmann::ordered_json(info->Dump(dynamic_cast<const void*>(component.get())))
                 : nlohmann::ordered_json::object();
    }
    const Rect* rect = Rect::Of(*object);
    Print({{"dump", path},
           {"active", object->ActiveInHierarchy()},
           {"rect", rect ? ScreenBox(*rect) : nlohmann::ordered_json(nullptr)},
           {"components", components}});
    return {};
}

// Reports the first member whose registered name matches, in the order of the architectures and
// their members; a second one of the same type is not shown. The fields sit under "components" as
// in Dump, but there is no "active" or "rect".
std::string ScriptDriver::DumpArchitectureMember(const std::string& typeName) {
    if (typeName.empty()) return "usage: dump @TYPE";
    for (Architecture* architecture : Architecture::All()) {
        for (const Architecture::Member& member : architecture->Members()) {
            const TypeInfo* info = Registry::Get().Find(member.type);
            if (!info || info->name != typeName) continue;
            Print({{"dump", "@" + typeName},
                   {"components",
                    {{typeName,
                      nlohmann::ordered_json(info->Dump(dynamic_cast<const void*>(member.object)))}}}});
            return {};
        }
    }
    return "no model or system registered as '" + typeName + "' is alive";
}

std::string ScriptDriver::Screenshot(const std::string& file) {
    std::filesystem::path target(file);
    // An absolute path is used as given and ignores the output folder.
    if (target.is_relative()) target = outputFolder_ / target;
    if (!backend_->Rendering()) return "screenshot needs --render";
    if (!backend_->SaveScreenshot(target)) return "screenshot '" + target.string() + "' could not be written";
    return {};
}

std::string ScriptDriver::Record(const std::string& what) {
    if (what != "start" && what != "stop") return "record takes start or stop, not '" + what + "'";
    if (!RequestRecording(what == "start")) return "nothing running records the mix";
    return {};
}

// A desktop host with a video on screen finishes that video; any other host, or a desktop host
// with none showing, gets the success reported directly.
std::string ScriptDriver::Reward() {
    if (auto* desktop = dynamic_cast<DesktopHost*>(&host_); desktop && desktop->VideoShowing()) {
        desktop->FinishVideo();
    } else {
        host_.ReportRewardSuccess();
    }
    return {};
}

// Flushed after every line so that a program reading the output through a pipe gets each answer at
// once and not when a buffer fills.
void ScriptDriver::Print(const nlohmann::ordered_json& line) {
    out_ << JsonLine(line) << '\n' << std::flush;
}

}  // namespace plat
