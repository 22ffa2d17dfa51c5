#include "platform/backend/headless/HeadlessBackend.h"

#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontService.h"
#include "platform/ui/Input.h"

namespace plat {

HeadlessBackend::HeadlessBackend(Engine& engine, HeadlessOptions options)
    : engine_(engine), options_(std::move(options)) {
    Canvas::SetScreenSize(options_.screenSize);
    FontService::Install(std::make_unique<FixedFontService>());
    Input::Reset();
    Mixer::Main().SetOutputRate(AudioClip::kDefaultOutputRate);
    Mixer::Main().SetPaused(false);
    if (!options_.wavFile.empty()) capture_.Open(options_.wavFile, Mixer::Main().OutputRate());
    if (options_.render) offscreen_ = std::make_unique<OffscreenTarget>(options_.screenSize);
    startRealTime_ = Time::RealNow();
    inputHook_ = engine_.AddHook(Engine::Phase::Input, [] { Input::BeginFrame(); });
    audioHook_ = engine_.AddHook(Engine::Phase::Audio, [this] {
        Mixer::Main().EndFrame();
        MixDue();
    });
}

HeadlessBackend::~HeadlessBackend() {
    engine_.RemoveHook(inputHook_);
    engine_.RemoveHook(audioHook_);
    FinishCapture();
}

void HeadlessBackend::StepFrames(int frames) { engine_.StepFrames(frames, options_.frameSeconds); }

void HeadlessBackend::StepSeconds(double seconds) { engine_.StepSeconds(seconds, options_.frameSeconds); }

void HeadlessBackend::MixDue() {
    // Counted from the total real time so that fractions of a sample never drift.
    const double elapsed = Time::RealNow() - startRealTime_;
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * Mixer::Main().OutputRate() + 1e-6));
    const std::int64_t frames = due - mixedFrames_;
    if (frames <= 0) return;
    mixBuffer_.resize(std::size_t(frames) * 2);
    Mixer::Main().Mix(mixBuffer_.data(), int(frames));
    mixedFrames_ = due;
    if (capture_.IsOpen()) capture_.Append(mixBuffer_.data(), int(frames));
}

bool HeadlessBackend::Rendering() const { return offscreen_ && offscreen_->Ready(); }

bool HeadlessBackend::SaveScreenshot(const std::filesystem::path& file) {
    if (!Rendering()) {
        Log::Error("Screenshot '" + file.string() + "' not written: the run does not draw (use --render)");
        return false;
    }
    offscreen_->Draw();
    return offscreen_->SavePng(file);
}

Color HeadlessBackend::PixelAt(Vec2 pixel) {
    if (!Rendering()) return Color::Clear();
    offscreen_->Draw();
    return offscreen_->PixelAt(int(pixel.x), int(pixel.y));
}

bool HeadlessBackend::FinishCapture() { return capture_.IsOpen() ? capture_.Close() : true; }

}  // namespace plat
