/*
 * Turns the command line into an AppOptions value and runs the program in the mode it names.
 * ParseArguments fills the options and checks them against each other. RunApp then prints the
 * help, or sets the log level, opens the progress store, seeds the random draws and starts a
 * script, demo or window run. Script and demo runs meet in RunHeadless, which feeds a stream of
 * commands to a driver; a window run hands its engine and host to plat::RunWindow. Store and seed
 * are settled before a run creates its engine, and RunApp holds the folder lock until that run
 * returns.
 */
#include "app/App.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/GameSetup.h"
#include "platform/audio/ClipPrefetch.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/backend/sdl/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataFolderLock.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/DesktopHost.h"
#include "shell/ProjectData.h"

namespace doorbeat {
namespace {

constexpr plat::Vec2 kHeadlessSize{1080, 1920};
constexpr plat::Vec2 kWindowSize{540, 960};
constexpr int kMaxSide = 8192;
// Headless runs draw the same random numbers every time unless told otherwise.
constexpr std::uint64_t kHeadlessSeed = 0;

// Splits at the first 'x' and reads a whole number on each side: "1080x1920" splits at index 4
// into 1080 and 1920. `size` is written only on success, so a refused text leaves the caller's
// value alone.
bool ParseSize(const std::string& text, plat::Vec2& size) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* begin = text.data();
    auto [endW, ecW] = std::from_chars(begin, begin + x, w);
    auto [endH, ecH] = std::from_chars(begin + x + 1, begin + text.size(), h);
    // Each number must fill its whole part. "540x960px" stops at 'p' and "1x2x3" at the second
    // 'x', so both fail, and an empty side as in "x960" is an error of from_chars itself.
    if (ecW != std::errc() || endW != begin + x || ecH != std::errc() || endH != begin + text.size())
        return false;
    // Signed parsing lets "-5x10" come this far; the lower bound refuses it.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    size = {float(w), float(h)};
    return true;
}

// Automation and demos must not touch the player's saved progress unless asked to. A data folder is
// opened under its lock, held in `lock` for the run: a second copy on the same folder is refused (false,
// with `error` saying why) before it can save over the first one's progress.
bool OpenPrefs(const AppOptions& options, bool headless, std::optional<plat::DataFolderLock>& lock,
               std::string& error) {
    std::filesystem::path folder = options.dataDir;
    // An explicit --data-dir wins. Without one, a window run takes the default folder, and a
    // headless run does so only if the variable exists; its value is not looked at here. Otherwise
    // the folder stays empty and progress is kept in memory.
    if (folder.empty() && (!headless || std::getenv("DOORBEAT_DATA_DIR"))) folder = plat::Prefs::DefaultDir();
    if (folder.empty()) {
        plat::Prefs::Get().InMemory();
        return true;
    }
    // The lock is taken before the store opens the folder, so a refused second copy returns
    // without having opened any progress there.
    lock = plat::DataFolderLock::Acquire(folder, error);
    if (!lock) return false;
    plat::Prefs::Get().Open(folder);
    return true;
}

std::shared_ptr<plat::DesktopHost> MakeHost(const AppOptions& options, bool canExit = true) {
    plat::DesktopHostSettings settings;
    settings.canExit = canExit;
    // A channel or age that was not given keeps the default DesktopHostSettings starts with.
    if (options.channel) settings.channel = *options.channel;
    settings.simulateVideos = options.simulateVideos;
    settings.reward = options.reward;
    if (options.age) settings.age = *options.age;
    // The desktop stands in for the phone's host, which names the product's rights holder.
    settings.rightsHolder = options.holder.value_or(ProjectData::agency);
    // The same host is installed for the game to reach through ChannelHost and returned to the
    // caller, which needs it as a DesktopHost for the driver or the window.
    auto host = std::make_shared<plat::DesktopHost>(settings);
    plat::ChannelHost::Install(host);
    return host;
}

// Shared by script and demo runs. The engine is declared first because backend and driver are
// built on it: locals are destroyed in reverse order, so it goes last.
int RunHeadless(const AppOptions& options, std::istream& script, const std::string& scriptName,
                const std::filesystem::path& outputFolder, std::ostream& out, std::ostream& err) {
    plat::Engine engine;
    auto host = MakeHost(options);
    plat::HeadlessOptions headless;
    headless.screenSize = options.size.value_or(kHeadlessSize);
    if (options.render) headless.offscreen = plat::OffscreenTarget::Make;
    headless.wavFile = options.wav;
    plat::HeadlessBackend backend(engine, headless);
    // Checked before the games register and the script starts, so a sound file that cannot be
    // written ends the run at once.
    if (backend.CaptureFailed()) {
        err << "Cannot write the sound capture '" << headless.wavFile.string() << "'\n";
        return 1;
    }
    plat::RegisterPlatform(engine);
    RegisterGames(engine);
    plat::ScriptDriver driver(backend, *host, LaunchGame, out);
    driver.SetOutputFolder(outputFolder);
    const int code = driver.Run(script, scriptName, err);
    // The capture is finished even after a failed script. A failure here only turns a 0 into 1; a
    // script code of 3 stays 3.
    if (!backend.FinishCapture()) return code == 0 ? 1 : code;
    return code;
}

int RunScript(const AppOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems, so the check below would not catch
    // it. With `ec` nothing is thrown: a missing path gives false and is reported by that later
    // check.
    if (std::filesystem::is_directory(options.script, ec)) {
        err << "The script '" << options.script.string() << "' is a folder, not a file\n";
        return 1;
    }
    std::ifstream script(options.script);
    if (!script) {
        err << "Cannot read the script '" << options.script.string()
            << "': " << std::generic_category().message(errno) << '\n';
        return 1;
    }
    return RunHeadless(options, script, options.script.string(), std::filesystem::current_path(), out, err);
}

// Takes its options by value because it changes them before passing them on to RunHeadless.
int RunDemo(AppOptions options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // A folder that already exists is no error, so a repeated demo writes into the same place.
    std::filesystem::create_directories(options.demoFolder, ec);
    if (ec) {
        err << "Cannot create the demo folder '" << options.demoFolder.string() << "': " << ec.message()
            << '\n';
        return 1;
    }
    auto text = plat::Resources::Get().LoadText(DemoScriptResource());
    if (!text) {
        err << "The demo session '" << DemoScriptResource() << "' is missing from the resources\n";
        return 1;
    }
    // A demo always draws and records, whatever the command line said; session.wav takes the place
    // of any --wav path.
    options.render = true;
    options.wav = options.demoFolder / "session.wav";
    std::istringstream script(*text);
    const int code = RunHeadless(options, script, DemoScriptResource(), options.demoFolder, out, err);
    if (code == 0)
        err << "Demo written to '" << options.demoFolder.string() << "' (screenshots and session.wav)\n";
    return code;
}

int RunInWindow(const AppOptions& options) {
    // Decoded while the window sets up the display, ready when the first scene is built.
    auto launchSounds = std::make_shared<plat::ClipPrefetch>(LaunchSounds());
    auto engine = std::make_shared<plat::Engine>();
    auto host = MakeHost(options, plat::WindowCanClose());
    plat::RegisterPlatform(*engine);
    RegisterGames(*engine);
    plat::WindowOptions window;
    window.size = options.size.value_or(kWindowSize);
    window.processStart = options.processStart;
    window.closeAfterFirstFrameOf = options.firstFrameOf;
    // Made on first use: its log capture would otherwise keep every line of a long session.
    struct Inspection {
        // Declared before the driver that writes to it, so it is destroyed after the driver.
        std::ostringstream out;
        std::unique_ptr<plat::ScriptDriver> driver;
    };
    // The state sits behind a shared pointer, so copies of this callback use one driver and one
    // output buffer. The captured engine and host keep what the driver refers to alive.
    window.inspect = [inspection = std::make_shared<Inspection>(), engine, host](std::string_view command) {
        if (!inspection->driver)
            inspection->driver = std::make_unique<plat::ScriptDriver>(*engine, *host, inspection->out);
        // Empties the text of the previous command, so a reply holds only what this command wrote.
        inspection->out.str({});
        const std::string error = inspection->driver->Execute(command);
        // A failed command answers with the error alone; anything it wrote before failing is left
        // out of the reply.
        if (!error.empty()) return plat::JsonLine({{"error", error}}) + "\n";
        return inspection->out.str();
    };
    return plat::RunWindow(std::move(engine), std::move(host), window,
                           [launchSounds](plat::Engine& launched) {
                               // Installed before the launch loads its first scene, which can then
                               // find its clips already decoded.
                               launchSounds->Install();
                               LaunchGame(launched);
                           });
}

}  // namespace

// The defaults in this text are written by hand: the sizes repeat kHeadlessSize and kWindowSize,
// the seed kHeadlessSeed and the folder AppOptions::demoFolder, so change them together. The
// script commands come from the driver itself.
std::string UsageText() {
    return std::string(
               "usage: doorbeat [options]\n"
               "  (no mode)             play in a window (F11: fullscreen)\n"
               "  --headless --script FILE  run an automation script without a window\n"
               "  --demo [FOLDER]       play a scripted session headless; write screenshots and\n"
               "                        session.wav to FOLDER (default doorbeat-demo)\n"
               "options:\n"
               "  --seed N              seed of random draws (headless default 0)\n"
               "  --data-dir DIR        folder of saved progress (headless default: in memory only,\n"
               "                        unless DOORBEAT_DATA_DIR is set)\n"
               "  --channel NAME        distribution channel the host reports (default none)\n"
               "  --reward              the host's reward switch is on (default off)\n"
               "  --age N               age rating the host reports (default 18)\n"
               "  --holder NAME         rights holder the host names (default the build's)\n"
               "  --size WxH            screen size (default 1080x1920 headless, 540x960 in a window)\n"
               "  --render              draw offscreen so 'screenshot' writes PNG files (headless)\n"
               "  --wav FILE            write everything mixed to FILE (headless)\n"
               "  --simulate-videos     show a stand-in rewarded video to finish or skip, as on a\n"
               "                        phone (default: a rewarded video is granted at once)\n"
               "  --verbose             print information lines too, not only warnings and errors\n"
               "  --first-frame-of SCENE  close the window once SCENE's first frame is shown (times\n"
               "                        the start-up; with --verbose each step's time is printed)\n"
               "script commands, one a line:\n") +
           plat::ScriptDriver::CommandUsage();
}

// Reads the arguments once from left to right, then checks combinations, then picks the mode. A
// repeated option overwrites the earlier one: "--seed 1 --seed 2" gives 2.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    AppOptions options;
    bool headless = false;
    bool demo = false;
    // Steps `i` onto the value, so the loop's own increment moves past it. Whatever comes next is
    // taken, even another flag: "--script --headless" names a script "--headless". The pointer
    // refers into `args`.
    auto value = [&](std::size_t& i, const char* flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        // Returns at once, so later arguments and the combination rules go unchecked; a mistake
        // before it is still reported first.
        if (a == "--help" || a == "-h") {
            options.mode = AppOptions::Mode::Help;
            return options;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--render") {
            options.render = true;
        } else if (a == "--reward") {
            options.reward = true;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "--simulate-videos") {
            options.simulateVideos = true;
        } else if (a == "--demo") {
            demo = true;
            // The folder is optional: "--demo out" takes "out", while "--demo --seed 3" keeps the
            // default because the next word starts with "--".
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) options.demoFolder = args[++i];
        } else if (a == "--script" || a == "--data-dir" || a == "--channel" || a == "--wav" ||
                   a == "--seed" || a == "--size" || a == "--age" || a == "--holder" ||
                   a == "--first-frame-of") {
            if (!(v = value(i, a.c_str()))) return std::nullopt;
            if (a == "--first-frame-of") options.firstFrameOf = *v;
            if (a == "--script") options.script = *v;
            if (a == "--data-dir") options.dataDir = *v;
            if (a == "--channel") options.channel = *v;
            if (a == "--wav") options.wav = *v;
            if (a == "--holder") options.holder = *v;
            if (a == "--age") {
                int age = 0;
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), age);
                // The number must use up the whole text, so "18x" is refused, as are an empty
                // value and one too large for int.
                if (v->empty() || ec != std::errc() || end != v->data() + v->size() || age < 0) {
                    error = "--age needs a whole number >= 0, not '" + *v + "'";
                    return std::nullopt;
                }
                options.age = age;
            }
            if (a == "--seed") {
                std::uint64_t seed = 0;
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                // Unsigned parsing accepts no minus sign, so "-1" fails, and 18446744073709551616,
                // one past the 64-bit limit, is out of range.
                if (v->empty() || ec != std::errc() || end != v->data() + v->size()) {
                    error = "--seed needs a whole number >= 0, not '" + *v + "'";
                    return std::nullopt;
                }
                options.seed = seed;
            }
            if (a == "--size") {
                plat::Vec2 size;
                if (!ParseSize(*v, size)) {
                    error = "--size needs WxH in pixels (1 to " + std::to_string(kMaxSide) + "), not '" + *v +
                            "'";
                    return std::nullopt;
                }
                options.size = size;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The combinations are checked after the loop, so the order of the flags does not matter.
    if (demo && (headless || !options.script.empty())) {
        error = "--demo plays its own session; it takes no --headless or --script";
        return std::nullopt;
    }
    if (headless && options.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    // A script alone implies a headless run. This has to come before the next check, which would
    // otherwise refuse "--script a.txt --render".
    if (!options.script.empty()) headless = true;
    if (!headless && !demo && (options.render || !options.wav.empty())) {
        error = "--render and --wav are for headless runs (--headless --script FILE)";
        return std::nullopt;
    }
    options.mode = demo       ? AppOptions::Mode::Demo
                   : headless ? AppOptions::Mode::Script
                              : AppOptions::Mode::Window;
    return options;
}

int RunApp(const AppOptions& options, std::ostream& out, std::ostream& err) {
    // Help leaves before the store is opened, so it works even while another copy holds the data
    // folder.
    if (options.mode == AppOptions::Mode::Help) {
        out << UsageText();
        return 0;
    }
    // The log keeps every line for its sinks (the driver's `log` among them); the terminal only what a
    // player should see.
    plat::Log::SetStderrLevel(options.verbose ? plat::LogLevel::Info : plat::LogLevel::Warning);
    const bool headless = options.mode != AppOptions::Mode::Window;
    // Lives in this frame so that the folder stays locked until the chosen run has returned.
    std::optional<plat::DataFolderLock> lock;
    if (std::string error; !OpenPrefs(options, headless, lock, error)) {
        err << "doorbeat: " << error << '\n';
        if (!headless) plat::ShowStartFailure("Doorbeat", "Doorbeat cannot start: " + error + ".");
        return 1;
    }
    // Tests whether a seed was given, not its value: "--seed 0" makes a window run repeatable too,
    // where it would otherwise be seeded from the clock.
    if (options.seed) {
        plat::Random::Seed(*options.seed);
    } else if (headless) {
        plat::Random::Seed(kHeadlessSeed);
    } else {
        plat::Random::Seed(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    }
    switch (options.mode) {
        case AppOptions::Mode::Script:
            return RunScript(options, out, err);
        case AppOptions::Mode::Demo:
            return RunDemo(options, out, err);
        // Help has returned above, so only Window arrives here.
        default:
            return RunInWindow(options);
    }
}

}  // namespace doorbeat
