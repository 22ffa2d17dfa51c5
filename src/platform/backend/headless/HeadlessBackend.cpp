#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/audio/MixClock.h"
#include "platform/audio/Mixer.h"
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
    // The main mixer outlives every run of the process; each run starts it as a fresh process would.
    Mixer::Main().SetPaused(false);
    Mixer::Main().SetMasterVolume(1);
    if (!options_.wavFile.empty()) capture_.Open(options_.wavFile, Mixer::Main().OutputRate());
    if (options_.offscreen) offscreen_ = options_.offscreen(options_.screenSize);
    mixClock_ = std::make_unique<MixClock>(Mixer::Main(), Time::RealNow(), options_.audioPull);
    inputHook_ = engine_.AddHook(Engine::Phase::Input, [this] {
        Input::BeginFrame();
        mixClock_->BeginFrame(Time::RealNow(), Time::RealDelta());
    });
    audioHook_ = engine_.AddHook(Engine::Phase::Audio, [this] {
        Mixer::Main().EndFrame();
        mixClock_->MixUntil(Time::RealNow(), &capture_);
    });
}

HeadlessBackend::~HeadlessBackend() {
    engine_.RemoveHook(inputHook_);
    engine_.RemoveHook(audioHook_);
    FinishCapture();
    // What still sounds belongs to this run: stopped here and faded out (past the capture, which holds
    // the run's frames), it does not play on into the next run's mix. The engine, gone after this, would
    // only issue stops that no frame hands over.
    Mixer& mixer = Mixer::Main();
    mixer.StopAll();
    mixer.EndFrame();
    mixClock_->MixFrames(mixer.FadeFrames(), nullptr);
    mixer.EndFrame();
}

void HeadlessBackend::StepFrames(int frames) {
    engine_.StepFrames(frames, options_.frameSeconds);
}

void HeadlessBackend::StepSeconds(double seconds) {
    engine_.StepSeconds(seconds, options_.frameSeconds);
}

std::int64_t HeadlessBackend::MixedFrames() const {
    return mixClock_->MixedFrames();
}

bool HeadlessBackend::Rendering() const {
    return offscreen_ && offscreen_->Ready();
}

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

bool HeadlessBackend::FinishCapture() {
    return capture_.IsOpen() ? capture_.Close() : true;
}

}  // namespace plat
