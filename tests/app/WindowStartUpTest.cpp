// A launch in a window (SDL's offscreen video driver, silent audio): the frames it steps and draws on its
// way to the first screen, read off the start-up steps it logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "app/App.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace {

// Launches on `channel` until the first frame of `scene` is drawn; prints the start-up's frame steps
// without their times on one line and returns the run's exit code.
int LaunchUntilTheFirstFrameOf(const std::string& channel, const std::string& scene) {
    const plat::testing::ScratchDir dir;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("DOORBEAT_DATA_DIR", dir.Path().c_str(), 1);
    std::string error;
    const auto options = doorbeat::ParseArguments({"--channel", channel, "--first-frame-of", scene}, error);
    if (!options) {
        std::cerr << error << "\n";
        return 2;
    }
    plat::LogCapture log;
    std::ostringstream out, err;
    const int code = doorbeat::RunApp(*options, out, err);
    std::cerr << err.str() << "steps:";
    constexpr std::string_view kStep = "Start-up: frame ";
    for (const plat::LogLine& line : log.Lines()) {
        if (!line.text.starts_with(kStep)) continue;
        const std::string step = line.text.substr(kStep.size(), line.text.rfind(" at ") - kStep.size());
        std::cerr << " " << step << ";";
    }
    std::cerr << "\n";
    return code;
}

TEST(WindowStartUp, ASceneIsDrawnOnlyOnceItsComponentsHaveStartedAndANoticeNotShownIsNeverDrawn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* channel;
        const char* scene;
        const char* steps;
    } cases[] = {
        // The notice hidden: its scene passes straight on, and the mode selection is drawn as it looks
        // once started (its pictures, the channel's language), not as its layout was built.
        {"overseas", "ModeSelect",
         "steps: stepped, scene 'health' built; stepped, scene 'ModeSelect' built; stepped, scene "
         "'ModeSelect' started; drawn, pictures and text rasterised; presented;\n"},
        // The notice shown: drawn from its first started frame, with the rights holder's name on it.
        {"hw", "health",
         "steps: stepped, scene 'health' built; stepped, scene 'health' started; drawn, pictures and text "
         "rasterised; presented;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EXIT(std::exit(LaunchUntilTheFirstFrameOf(c.channel, c.scene)), ::testing::ExitedWithCode(0),
                    c.steps);
    }
}

}  // namespace
