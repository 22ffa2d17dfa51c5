#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/host/TestHost.h"
#include "support/ScratchDir.h"

namespace plat::testing {

struct FixtureOptions {
    Vec2 screenSize{1080, 1920};
    double frameSeconds = 1.0 / 60.0;
    // Draw offscreen, for screenshots and pixel checks.
    bool render = false;
    // Record everything the main mixer mixes, for MixedSound().
    bool captureMix = false;
    // How the mixer is pulled: with the frames, or as a device on a drifting clock.
    MixPull audioPull{};
};

// The one headless fixture: an engine on the headless backend stepping fixed frames, the platform's
// component types registered, the packaged resources, a recording channel host, the key-value store
// in the test's own scratch folder, the log captured (and kept off stderr), the main mixer's commands
// recorded at full master volume, and pointer helpers that spend one frame per event. Game fixtures derive
// from it and register their own types.
class HeadlessFixture : public ::testing::Test {
  protected:
    explicit HeadlessFixture(FixtureOptions options = {});
    ~HeadlessFixture() override;

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return *backend_; }
    void Step(int frames = 1) { backend_->StepFrames(frames); }
    // Whole frames closest to the given time.
    void StepSeconds(double seconds) { backend_->StepSeconds(seconds); }

    // --- files and resources
    const ScratchDir& Scratch() const { return scratch_; }
    std::filesystem::path WriteFile(std::string_view relative, std::string_view content) const {
        return scratch_.Write(relative, content);
    }
    // Resources come from these roots, searched in order, until the test ends.
    static void UseResources(std::vector<std::filesystem::path> roots);
    // The packaged resources behind the scratch folder, so a test can add or shadow files.
    void UseScratchResources();

    // --- pointer (window pixels, y up); each call spends one frame per pointer position
    void Pointer(Vec2 at, bool down);
    void Press(Vec2 at) { Pointer(at, true); }
    // Moves the held pointer in `steps` even frames from where it is.
    void MoveTo(Vec2 to, int steps = 6);
    void Release() { Pointer(pointer_, false); }
    void Tap(Vec2 at);
    void Drag(Vec2 from, Vec2 to, int steps = 6);
    // Presses at the first point, moves through each following one in `stepsPerLeg` frames, releases.
    void DragAlong(std::initializer_list<Vec2> path, int stepsPerLeg = 1);
    Vec2 PointerPosition() const { return pointer_; }

    // --- log
    bool LogHas(std::string_view text) const;
    int LogCount(std::string_view text) const;

    // --- sound
    // The commands of one type handed to the main mixer so far (all of them are recorded).
    std::vector<MixerCommandRecord> MixerCommands(MixerCommandType type) const;
    void ClearMixerCommands() { mixerCommands_.clear(); }
    // Ends the capture (needs FixtureOptions::captureMix) and returns every frame mixed so far.
    std::vector<std::array<float, 2>> MixedSound();

    LogCapture log_;
    ScratchDir scratch_;
    std::shared_ptr<TestHost> host_ = std::make_shared<TestHost>();
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessBackend> backend_;

  private:
    std::filesystem::path MixFile() const { return scratch_ / "mix.wav"; }

    FixtureOptions options_;
    Vec2 pointer_;
    std::vector<MixerCommandRecord> mixerCommands_;
};

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

}  // namespace plat::testing
