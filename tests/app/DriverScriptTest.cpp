/*
 * Drives the doorbeat app through its public entry points and checks what a user of the command
 * line would see: exit code, printed JSON lines, error text and written files. Most tests hand a
 * script to `Run`, which stores it on disk, sends the arguments through `ParseArguments`, plays it
 * with `RunApp` and parses the output. Tests that need the raw output text or options of their own
 * call those two functions directly. The stderr switch of the log, the environment variables and
 * the captured stderr belong to the whole process, so a test that changes them affects the tests
 * after it unless it puts them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/App.h"
#include "app/TestScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataFolderLock.h"
#include "support/ScratchDir.h"

namespace {

// What one run left behind. `lines` holds the parsed output, one JSON value per printed line, so
// key order and spacing are already lost here; `err` is the raw text.
struct RunResult {
    int code = 0;
    std::vector<nlohmann::json> lines;
    std::string err;
};

class DriverScript : public ::testing::Test {
  protected:
    // The switch is static and outlives the fixture, so `TearDown` has to turn it back on for
    // tests in the same binary that use another fixture.
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    // Plays `script` headless, with `extra` appended after the fixed arguments. Going through
    // `ParseArguments` instead of filling in the options by hand means an option string in a test
    // is checked the way a typed one would be.
    RunResult Run(const std::string& script, std::vector<std::string> extra = {}) {
        const auto file = dir_.Write("script.txt", script);
        std::vector<std::string> args = {"--headless", "--script", file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        auto options = doorbeat::ParseArguments(args, error);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a result. The early return below then hands back code 0 with no lines,
        // yet the test is already marked as failed.
        EXPECT_TRUE(options) << error;
        RunResult result;
        if (!options) return result;
        std::ostringstream out, err;
        result.code = doorbeat::RunApp(*options, out, err);
        result.err = err.str();
        std::istringstream lines(out.str());
        // `parse` throws on a line that is not JSON, so stray text on the output stream fails the
        // test even where no check looks at that line.
        for (std::string line; std::getline(lines, line);)
            result.lines.push_back(nlohmann::json::parse(line));
        return result;
    }

    // gtest builds a new fixture for each test, so tests do not share this object. Calls of `Run`
    // within one test do, and they all write the same script.txt.
    plat::testing::ScratchDir dir_;
};

// One pass over most script commands. The order matters: the tap has to come before the dump, or
// the tap count there would not be 1.
TEST_F(DriverScript, PlaysTheTestSceneEndToEnd) {
    const auto shot = dir_ / "shot.png";
    const auto wav = dir_ / "run.wav";
    const RunResult r =
        Run("# a player taps the sound button\n"
            "start TestScene\n"
            "frames 2\n"
            "scene\n"
            "tap TestCanvas/PlayButton\n"
            "dump TestCanvas/PlayButton\n"
            "exists **/LoopButton/Text\n"
            "exists TestCanvas/Missing\n"
            "prefs\n"
            "log\n"
            "drag TestCanvas/Tile TestCanvas/Note 4\n"
            "key Space\n"
            "press 10 10\nmove 20 20\nrelease 20 20\n"
            "wait 0.5\n"
            "screenshot " +
                shot.string() + "\n",
            {"--render", "--wav", wav.string(), "--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Six lines from scene, dump, two exists, prefs and log, in script order. The input, waiting
    // and screenshot commands print nothing on success. ASSERT, since the indexing below relies on
    // the count.
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0], nlohmann::json({{"scene", "TestScene"}}));

    const nlohmann::json& dump = r.lines[1];
    EXPECT_EQ(dump["dump"], "TestCanvas/PlayButton");
    EXPECT_EQ(dump["active"], true);
    // The reference canvas fills the 1080 x 1920 screen; the button sits 420 below the centre.
    EXPECT_EQ(dump["rect"], nlohmann::json({{"x", 540.0}, {"y", 540.0}, {"w", 640.0}, {"h", 160.0}}));
    EXPECT_EQ(dump["components"]["SoundButton"]["taps"], 1);
    EXPECT_EQ(dump["components"]["AudioSource"]["clip"], "Sounds/TestClick");
    EXPECT_TRUE(dump["components"].contains("Picture"));

    EXPECT_EQ(r.lines[2], nlohmann::json({{"exists", "**/LoopButton/Text"}, {"found", true}}));
    EXPECT_EQ(r.lines[3], nlohmann::json({{"exists", "TestCanvas/Missing"}, {"found", false}}));
    EXPECT_EQ(r.lines[4], nlohmann::json({{"prefs", nlohmann::json::object()}}));
    ASSERT_TRUE(r.lines[5]["log"].is_array());

    std::ifstream png(shot, std::ios::binary);
    // A PNG file starts with eight signature bytes, of which the second to fourth spell the name;
    // hence the offset of 1 below.
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // start 1, frames 2, tap 2, drag 1 + 4 + 1, key 1, press/move/release 3, wait 30: 800 frames of
    // 16-bit stereo each, after the 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 45u * 800u * 4u);
}

TEST_F(DriverScript, OutputLinesHaveTheDocumentedShape) {
    const RunResult r = Run("start TestScene\nscene\nexists TestCanvas\nlog\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    // Checked as text too: key order and spacing are part of the contract.
    EXPECT_EQ(r.lines[0].dump(), R"({"scene":"TestScene"})");
    // Run again without `Run`, because parsing and dumping a line normalises its spacing and sorts
    // its keys. Only the untouched stream can show the space after each colon and comma.
    std::ostringstream out, err;
    std::string error;
    const auto file = dir_.Write("text.txt", "start TestScene\nexists TestCanvas\nscene\n");
    auto options = doorbeat::ParseArguments({"--script", file.string()}, error);
    ASSERT_TRUE(options);
    ASSERT_EQ(doorbeat::RunApp(*options, out, err), 0);
    EXPECT_EQ(out.str(), "{\"exists\": \"TestCanvas\", \"found\": true}\n{\"scene\": \"TestScene\"}\n");
}

// Each script is valid up to one bad line, which has to give an error with its line number and
// reason and keep the lines after it from running.
TEST_F(DriverScript, BadLinesAreNamedAndStopTheRun) {
    const struct {
        const char* script;
        // Counted from 1 within `script` alone; the check adds the two lines put in front of it.
        int line;
        // A piece of the expected message, not all of it. The two Spacebar cases use this to check
        // the start and the end of the same long key list.
        const char* message;
    } cases[] = {
        {"start TestScene\njump 3\n", 2, "unknown command 'jump'"},
        {"start TestScene\ntap TestCanvas/Nothing\n", 2, "'TestCanvas/Nothing' matches nothing"},
        {"start TestScene\ndump Nope\n", 2, "'Nope' matches nothing"},
        {"start TestScene\ndrag TestCanvas/Tile Gone\n", 2, "'Gone' matches nothing"},
        {"start TestScene\ntap TestCanvas/B[x]\n", 2, "bad path"},
        {"frames ten\n", 1, "malformed number 'ten'"},
        {"frames -1\n", 1, "malformed number '-1'"},
        {"wait 0.5s\n", 1, "malformed number '0.5s'"},
        {"start TestScene\npress 10 abc\n", 2, "malformed number 'abc'"},
        {"start TestScene\ndrag TestCanvas/Tile TestCanvas/Note 0\n", 2, "malformed number '0'"},
        {"start TestScene\nmove 1\n", 2, "usage: move X Y"},
        {"start Nowhere\n", 1, "no scene named 'Nowhere'"},
        {"start TestScene\nstart\n", 2, "already started"},
        {"start TestScene\nscreenshot a.png\n", 2, "screenshot needs --render"},
        {"start TestScene\ndump @NoSuchModel\n", 2, "no model or system registered as 'NoSuchModel'"},
        {"start TestScene\nscene extra\n", 2, "usage: scene"},
        {"frames 5184001\n", 1, "frames 5184001 is more than a day of game time (at most 5184000 frames)"},
        {"frames 99999999999999999999\n", 1, "is more than a day of game time"},
        {"wait 86400.5\n", 1, "wait 86400.5 is more than a day of game time (at most 86400 seconds)"},
        {"start TestScene\ndrag TestCanvas/Tile TestCanvas/Note 9999999\n", 2, "more than a day"},
        {"start TestScene\nhold TestCanvas/Tile soon\n", 2, "malformed number 'soon'"},
        {"start TestScene\nhold TestCanvas/Tile 86400.5\n", 2,
         "hold 86400.5 is more than a day of game time"},
        {"start TestScene\ndoubletap TestCanvas/Nothing\n", 2, "'TestCanvas/Nothing' matches nothing"},
        {"start TestScene\nkey Spacebar\n", 2, "unknown key 'Spacebar'; known keys: A B C"},
        {"start TestScene\nkey Spacebar\n", 2, " F12 Space Return Escape "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = Run(std::string("# comment\n\n") + c.script + "scene\n");
        EXPECT_NE(r.code, 0);
        // The colons on both sides make the number match whole: ':4: ' is not found in ':14: '.
        EXPECT_NE(r.err.find(":" + std::to_string(c.line + 2) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (const auto& line : r.lines) EXPECT_FALSE(line.contains("scene")) << "ran past the bad line";
    }
}

TEST_F(DriverScript, ScriptsFromOtherEditorsRun) {
    // A byte-order mark before the first command, Windows line ends, a key name in any case.
    const RunResult r = Run("\xEF\xBB\xBFstart TestScene\r\nkey space\r\nscene\r\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], nlohmann::json({{"scene", "TestScene"}}));
}

TEST_F(DriverScript, OutputThatCannotBeWrittenFailsTheRun) {
    // The parent folders do not exist, so both outputs below can only be written if something
    // creates them first.
    const std::string missing = (dir_ / "no/such/folder").string();
    const RunResult shot = Run("start TestScene\nscreenshot " + missing + "/a.png\nscene\n", {"--render"});
    EXPECT_NE(shot.code, 0);
    EXPECT_NE(shot.err.find(":2: screenshot '" + missing + "/a.png' could not be written"), std::string::npos)
        << shot.err;
    // The scene command follows the screenshot, so no output means that the failure stopped the
    // script there.
    EXPECT_TRUE(shot.lines.empty());

    const RunResult wav = Run("start TestScene\nscene\n", {"--wav", missing + "/a.wav"});
    EXPECT_NE(wav.code, 0);
    EXPECT_NE(wav.err.find("Cannot write the sound capture '" + missing + "/a.wav'"), std::string::npos)
        << wav.err;
    // Here scene follows directly on start, so the bad capture path has to end the run before the
    // script reaches its second command.
    EXPECT_TRUE(wav.lines.empty());

    // The skip leaves the test at this point; the checks above have already run and their failures
    // still count.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
    // The disk fills during the run: the line that mixed what could not be kept stops it.
    const RunResult full = Run("start TestScene\nwait 3\nscene\n", {"--wav", "/dev/full"});
    EXPECT_NE(full.code, 0);
    EXPECT_NE(full.err.find(": the sound capture '/dev/full' could not be written"), std::string::npos)
        << full.err;
    EXPECT_TRUE(full.lines.empty());
}

TEST_F(DriverScript, AScriptThatIsNotAReadableFileIsNamed) {
    const struct {
        std::filesystem::path script;
        // Starts with the quote that closes the path in the message, so that path and text are
        // matched as one piece.
        const char* message;
    } cases[] = {
        {dir_.Path(), "' is a folder, not a file"},
        {dir_ / "missing.txt", "': No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        auto options = doorbeat::ParseArguments({"--script", c.script.string()}, error);
        // An unusable script path is not an argument mistake: parsing accepts it, and the run
        // reports it with code 1.
        ASSERT_TRUE(options) << error;
        std::ostringstream out, err;
        EXPECT_EQ(doorbeat::RunApp(*options, out, err), 1);
        EXPECT_NE(err.str().find(c.script.string() + c.message), std::string::npos) << err.str();
    }
}

TEST_F(DriverScript, TheTerminalGetsWarningsAndErrorsUnlessVerbose) {
    // The host logs, as information, the state the main menu reports when it opens.
    const std::string script = "start BeatloomLoading\nwait 3.5\nlog\n";
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // `SetUp` turned the output off, which would make the quiet case pass without testing
        // anything. It goes on before the capture starts and off again once the text is fetched.
        plat::Log::SetStderrEnabled(true);
        ::testing::internal::CaptureStderr();
        const RunResult r =
            Run(script, verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        plat::Log::SetStderrEnabled(false);
        // Asserted only after the capture has ended, so that leaving the test here cannot leave
        // stderr redirected.
        ASSERT_EQ(r.lines.size(), 1u);
        bool infoLogged = false;
        for (const auto& line : r.lines[0]["log"]) infoLogged |= line["level"] == "info";
        EXPECT_TRUE(infoLogged) << "the driver's log sees everything";
        // Compared with `verbose` itself, so one line covers both cases: the tag must appear with
        // the option and must be absent without it. The check above proves that there was an
        // information line to show.
        EXPECT_EQ(terminal.find("[info]") != std::string::npos, verbose) << terminal;
    }
}

// Two copies saving into one folder lose progress; the second one is refused before it opens the store,
// and the folder is free again once the first has ended.
TEST_F(DriverScript, ASecondCopyOnTheSameDataFolderIsRefused) {
    const std::filesystem::path data = dir_ / "data";
    const std::vector<std::string> onData = {"--data-dir", data.string()};
    {
        std::string error;
        // Held until the end of this block, where its destruction frees the folder for the last
        // run.
        std::optional<plat::DataFolderLock> first = plat::DataFolderLock::Acquire(data, error);
        ASSERT_TRUE(first) << error;
        const RunResult second = Run("prefs\n", onData);
        EXPECT_EQ(second.code, 1);
        EXPECT_TRUE(second.lines.empty());
        // The holder is this test process, hence its own process number in the message. The
        // refusal therefore also has to work between two users of the folder inside one process.
        EXPECT_EQ(second.err, "doorbeat: another copy of the game (process " + std::to_string(::getpid()) +
                                  ") is running on the data folder " + data.string() + "; close it first\n");
        // No prefs file may appear, which shows that the refused run left the store alone.
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
    }
    const RunResult alone = Run("prefs\n", onData);
    EXPECT_EQ(alone.code, 0) << alone.err;
    EXPECT_EQ(alone.lines.size(), 1u);
}

TEST(WindowWithoutDisplay, SaysOnceThatThereIsNoneAndHowToRunTheDemo) {
    // Without --headless or --script the app wants a window. The data folder is pointed at a
    // scratch folder, so the run stays out of the real one.
    const plat::testing::ScratchDir dir;
    ::setenv("DOORBEAT_DATA_DIR", dir.Path().c_str(), 1);
    // All three are cleared, since SDL can also be told its video driver by variable. They stay
    // unset for later tests in this process.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(variable);
    std::string error;
    auto options = doorbeat::ParseArguments({}, error);
    ASSERT_TRUE(options) << error;
    ::testing::internal::CaptureStderr();
    std::ostringstream out, err;
    EXPECT_EQ(doorbeat::RunApp(*options, out, err), 1);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    ::unsetenv("DOORBEAT_DATA_DIR");
    // The notice is expected on the process's stderr, not in the `err` stream. Comparing the whole
    // text also fails the test if it is printed twice or if a library adds a line of its own.
    EXPECT_EQ(
        terminal,
        "No display to open a window on. To play without one, run 'doorbeat --demo': it plays a session "
        "headless and writes screenshots and its sound to doorbeat-demo/.\n");
}

TEST_F(DriverScript, UsageListsEveryCommandTheDriverRuns) {
    const std::string usage = doorbeat::UsageText();
    const std::size_t commands = usage.find("script commands");
    ASSERT_NE(commands, std::string::npos);
    std::istringstream lines(usage.substr(commands));
    std::string line;
    // Drops the rest of the heading, so that the loop starts at the first command.
    std::getline(lines, line);
    std::set<std::string> listed;
    // Takes the first word of each line as a command and skips the rest. The usage text must
    // therefore end with this section and give each command a single line; a wrapped description
    // would be run as a command.
    for (std::string name; lines >> name; std::getline(lines, line)) {
        SCOPED_TRACE(name);
        listed.insert(name);
        // More arguments than any command takes: each answers with its own synopsis.
        const RunResult r = Run(name + " a b c d\n");
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find("usage: " + name), std::string::npos) << r.err;
    }
    // The documented commands at least; a command added to the driver's table needs nothing here.
    for (const char* documented : {"start", "frames", "wait", "tap", "drag", "press", "move", "release",
                                   "key", "dump", "exists", "scene", "prefs", "log", "reward", "screenshot"})
        EXPECT_TRUE(listed.count(documented)) << documented;
}

// Accepted combinations, then mistakes with a piece of the message each should give. Nothing is
// run, so the files and folders named here need not exist.
TEST(AppArguments, AcceptsTheDocumentedOptionsAndNamesMistakes) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        // Looked at only where `ok` is false; accepted cases leave it empty.
        const char* error;
    } cases[] = {
        {{}, true, ""},
        {{"--headless", "--script", "s.txt", "--render", "--wav", "o.wav", "--seed", "3", "--size",
          "720x1280", "--channel", "xiaomi", "--data-dir", "d"},
         true,
         ""},
        {{"--demo"}, true, ""},
        {{"--demo", "out", "--seed", "1"}, true, ""},
        {{"--channel", "hw", "--reward", "--age", "12", "--holder", "星桥工作室"}, true, ""},
        {{"--age", "twelve"}, false, "--age needs a whole number"},
        {{"--age", "-1"}, false, "--age needs a whole number"},
        {{"--holder"}, false, "--holder needs a value"},
        {{"--headless"}, false, "--headless needs --script FILE"},
        {{"--script"}, false, "--script needs a value"},
        {{"--size", "720"}, false, "--size needs WxH"},
        {{"--size", "0x10"}, false, "--size needs WxH"},
        {{"--seed", "-4"}, false, "--seed needs a whole number"},
        {{"--render"}, false, "for headless runs"},
        {{"--demo", "--script", "s.txt"}, false, "--demo plays its own session"},
        {{"--fast"}, false, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        auto options = doorbeat::ParseArguments(c.args, error);
        EXPECT_EQ(options.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    auto options = doorbeat::ParseArguments({"--demo", "out", "--size", "720x1280"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->mode, doorbeat::AppOptions::Mode::Demo);
    EXPECT_EQ(options->demoFolder, "out");
    // Width first, as typed: 720x1280 becomes x 720 and y 1280.
    EXPECT_EQ(options->size, plat::Vec2(720, 1280));
}

// Runs the whole built-in session, then samples its output: an early and a late screenshot show
// that it got from the loading screen to the home screen.
TEST_F(DriverScript, DemoWritesScreenshotsAndTheMixedSound) {
    std::string error;
    auto options = doorbeat::ParseArguments({"--demo", (dir_ / "demo").string()}, error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out, err;
    ASSERT_EQ(doorbeat::RunApp(*options, out, err), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "demo/01-loading.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "demo/11-home.png"));
    // One second of 16-bit stereo at 48000 frames is 192000 bytes, so a file holding just the
    // header, or a few frames, fails.
    EXPECT_GT(std::filesystem::file_size(dir_ / "demo/session.wav"), 48000u * 4u);
}

}  // namespace

TEST(SoundButtonTest, ADestroyedSoundButtonIsNoLongerCalledByItsButton) {
    plat::Engine engine;
    plat::SceneObject* object = plat::SceneObject::Create("Button");
    object->AddComponent<plat::Picture>();
    plat::Button* button = object->AddComponent<plat::Button>();
    doorbeat::SoundButton* sound = object->AddComponent<doorbeat::SoundButton>();
    // The listener is in place only after a step. The count of 1 is asserted, because without a
    // listener to begin with the later count of 0 would prove nothing.
    engine.StepFrames(1);
    ASSERT_EQ(button->OnClick().Count(), 1u);

    // Only the component goes; its object and the button live on and can still be pressed. The
    // step lets the destruction take effect before the listeners are counted.
    plat::SceneObject::Destroy(sound);
    engine.StepFrames(1);
    EXPECT_EQ(button->OnClick().Count(), 0u);
    button->Press();  // must not reach the freed component
}
