#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/audio/MixClock.h"
#include "platform/audio/WavWriter.h"
#include "platform/backend/common/Offscreen.h"
#include "platform/core/Math.h"

namespace plat {

class Engine;

struct HeadlessOptions {
    Vec2 screenSize{1080, 1920};
    double frameSeconds = 1.0 / 60.0;
    // Draw offscreen, through a screen made by this, so screenshots can be taken; empty for no drawing.
    OffscreenFactory offscreen;
    // Where to write everything the mixer mixed; empty for no capture.
    std::filesystem::path wavFile;
    // Exactly with the frames by default; a simulated audio device for tests of clock drift.
    MixPull audioPull{};
};

// Runs an engine without a window: fixed frame steps, the main mixer advanced by the real time of each
// frame (48 kHz, fractions of a sample carried to the next frame), the deterministic font measurer,
// and optionally offscreen drawing and a WAV capture of the mix.
class HeadlessBackend {
  public:
    HeadlessBackend(Engine& engine, HeadlessOptions options = {});
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    Engine& GetEngine() { return engine_; }
    const HeadlessOptions& Options() const { return options_; }
    void StepFrames(int frames);
    // Whole frames closest to the given time.
    void StepSeconds(double seconds);

    bool Rendering() const;
    // Draws the current screen and writes it as PNG. Logs and returns false without --render or when
    // the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file);
    // The colour at a window pixel (y up) of the screen drawn now; clear when not rendering.
    Color PixelAt(Vec2 pixel);

    // Output frames this backend has mixed.
    std::int64_t MixedFrames() const;
    // The WAV capture asked for could not be created or written.
    bool CaptureFailed() const { return capture_.Failed(); }
    // Completes the WAV capture; later frames are mixed but not written. False if writing failed.
    bool FinishCapture();

  private:
    Engine& engine_;
    HeadlessOptions options_;
    int inputHook_ = 0;
    int audioHook_ = 0;
    WavWriter capture_;
    std::unique_ptr<MixClock> mixClock_;
    std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace plat
