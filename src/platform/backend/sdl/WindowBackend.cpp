#include "platform/backend/sdl/WindowBackend.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/MixClock.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/FontLibrary.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/DesktopHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/FontService.h"
#include "platform/ui/Input.h"

namespace plat {
namespace {

constexpr int kAudioBufferFrames = 512;
// Without vertical sync, frames are spaced to about this rate.
constexpr double kFallbackFrameSeconds = 1.0 / 60.0;

void FeedAudio(void*, Uint8* stream, int bytes) {
    Mixer::Main().Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

// While SDL tries its sound drivers, the libraries behind them print their own complaints on the
// terminal (ALSA on a machine without a sound card); the one line a player needs is ours.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

  private:
    int saved_ = -1;
};

// The audio device, or silence with the mixer advanced by frame time so the game behaves the same.
class AudioOutput {
  public:
    AudioOutput() {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            quiet.Restore();
            Silent(SDL_GetError());
            return;
        }
        SDL_AudioSpec want{};
        want.freq = AudioClip::kDefaultOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kAudioBufferFrames;
        want.callback = FeedAudio;
        SDL_AudioSpec got{};
        // SDL converts if the hardware differs, so the mixer always sees 48 kHz float stereo.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        quiet.Restore();
        if (device_ == 0) {
            Silent(SDL_GetError());
            return;
        }
        Mixer::Main().SetOutputRate(got.freq);
        bufferFrames_ = got.samples > 0 ? got.samples : kAudioBufferFrames;
        SDL_PauseAudioDevice(device_, 0);
    }
    ~AudioOutput() {
        if (device_) SDL_CloseAudioDevice(device_);
        // The mixer outlives the window; the next one starts unpaused.
        Mixer::Main().SetPaused(false);
    }

    // Main thread, at the start of every frame.
    void BeginFrame() {
        if (clock_) {
            clock_->BeginFrame(Time::RealNow(), Time::RealDelta());
        } else {
            Mixer::Main().BeginDeviceFrame(bufferFrames_, Time::RealDelta());
        }
    }

    // Main thread, once per frame.
    void EndFrame() {
        Mixer::Main().EndFrame();
        if (clock_) clock_->MixUntil(Time::RealNow(), nullptr);
    }

    // Before the device closes: the output pause fades what plays out, and the device plays the fade
    // (two buffers may be queued ahead of it) instead of stopping mid-wave.
    void FadeOut() {
        Mixer::Main().SetPaused(true);
        if (!device_) return;
        const double seconds = 2.0 * bufferFrames_ / Mixer::Main().OutputRate() + Mixer::kFadeSeconds;
        SDL_Delay(Uint32(seconds * 1000.0) + 5);
    }

  private:
    void Silent(const char* why) {
        Log::Warning(std::string("No audio device (") + why + "): the game runs silent");
        Mixer::Main().SetOutputRate(AudioClip::kDefaultOutputRate);
        clock_ = std::make_unique<MixClock>(Mixer::Main(), Time::RealNow());
    }

    SDL_AudioDeviceID device_ = 0;
    int bufferFrames_ = kAudioBufferFrames;
    std::unique_ptr<MixClock> clock_;
};

class WindowLoop {
  public:
    WindowLoop(Engine& engine, DesktopHost& host, SDL_Window* window, SDL_Renderer* renderer,
               const WindowOptions& options)
        : engine_(engine), host_(host), window_(window), sdlRenderer_(renderer), options_(options) {
        fonts_ = std::make_shared<FontLibrary>();
        FontService::Install(std::make_unique<TtfFontService>(fonts_));
        renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
        Input::Reset();
        inputHook_ = engine_.AddHook(Engine::Phase::Input, [this] {
            Input::BeginFrame();
            audio_.BeginFrame();
        });
        audioHook_ = engine_.AddHook(Engine::Phase::Audio, [this] { audio_.EndFrame(); });
        host_.SetExitHandler([this] { running_ = false; });
    }
    ~WindowLoop() {
        host_.SetExitHandler(nullptr);
        engine_.RemoveHook(inputHook_);
        engine_.RemoveHook(audioHook_);
    }

    void Run(const std::function<void(Engine&)>& launch) {
        UpdateScreenSize();
        launch(engine_);
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticks = double(SDL_GetPerformanceFrequency());
        // The first frame of each scene is logged with the time since the process started, so the
        // launch's way to its first interactive screen can be read off the log.
        std::string lastDrawnScene;
        bool firstFrame = true;
        while (running_ && !engine_.ExitRequested()) {
            ReadEvents();
            UpdateScreenSize();
            const Uint64 now = SDL_GetPerformanceCounter();
            engine_.Step(double(now - last) / ticks);
            last = now;
            // A frame that would draw what the window already shows is not drawn again; pictures drawn
            // from stand-ins are drawn once more, rasterised at their size.
            CollectDrawItems(list_);
            const bool draw = !drawn_.Matches(list_) || renderer_->DrewStandIns();
            if (draw) {
                renderer_->Draw(list_, screen_);
                SDL_RenderPresent(sdlRenderer_);
                drawn_.Record(list_);
            }
            if (draw && (firstFrame || engine_.ActiveSceneName() != lastDrawnScene)) {
                lastDrawnScene = engine_.ActiveSceneName();
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - options_.processStart);
                Log::Info(std::string(firstFrame ? "First frame drawn"
                                                 : "First frame of scene '" + lastDrawnScene + "' drawn") +
                          " " + std::to_string(ms.count()) + " ms after start");
                firstFrame = false;
            }
            if (!vsync_ || !draw) PaceFrame(now, ticks);
        }
        audio_.FadeOut();
    }

    void SetVsync(bool on) { vsync_ = on; }

  private:
    void UpdateScreenSize() {
        int outW = 0, outH = 0, winW = 0, winH = 0;
        SDL_GetRendererOutputSize(sdlRenderer_, &outW, &outH);
        SDL_GetWindowSize(window_, &winW, &winH);
        if (screen_ != Vec2{float(outW), float(outH)}) drawn_.Forget();
        screen_ = {float(outW), float(outH)};
        input_.SetSizes(screen_, {float(winW), float(winH)});
        Canvas::SetScreenSize(screen_);
    }

    void ReadEvents() {
        // Text input (and an input method's window) only while a text field is open.
        if (Input::TextInputWanted() != bool(SDL_IsTextInputActive()))
            Input::TextInputWanted() ? SDL_StartTextInput() : SDL_StopTextInput();
        input_.ReadEvents([this](const SDL_Event& e) {
            switch (e.type) {
                case SDL_QUIT:
                    running_ = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Mixer::Main().SetPaused(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Mixer::Main().SetPaused(false);
                    // The window may have lost what it showed.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        drawn_.Forget();
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    drawn_.Forget();
                    break;
                case SDL_KEYDOWN:
                    if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                    break;
                default:
                    break;
            }
        });
    }

    // Back from full screen the window takes the size it had before, and the whole picture is drawn
    // again at that size.
    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
        drawn_.Forget();
    }

    void PaceFrame(Uint64 frameStart, double ticks) {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart) / ticks;
        if (spent < kFallbackFrameSeconds) SDL_Delay(Uint32((kFallbackFrameSeconds - spent) * 1000.0));
    }

    Engine& engine_;
    DesktopHost& host_;
    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;
    WindowOptions options_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<SdlRenderer> renderer_;
    DrawList list_;
    DrawRecord drawn_;  // what the window shows
    AudioOutput audio_;
    SdlInput input_;
    Vec2 screen_;
    int inputHook_ = 0;
    int audioHook_ = 0;
    bool running_ = true;
    bool vsync_ = false;
    int windowedW_ = 0;
    int windowedH_ = 0;
};

// Said once, in place of whatever the video drivers would print on their way to failing.
int NoDisplay(const char* why) {
    std::fprintf(stderr,
                 "No display to open a window on%s%s%s. To play without one, run 'doorbeat --demo': it "
                 "plays a session headless and writes screenshots and its sound to doorbeat-demo/.\n",
                 why ? " (" : "", why ? why : "", why ? ")" : "");
    return 1;
}

bool DisplayNamed() {
    for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

void ShowStartFailure(const std::string& title, const std::string& text) {
    if (DisplayNamed()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

int RunWindow(Engine& engine, DesktopHost& host, const WindowOptions& options,
              const std::function<void(Engine&)>& launch) {
    // Without a display SDL's drivers complain on the terminal before they fail; ask first.
    if (!DisplayNamed()) return NoDisplay(nullptr);
    // The game's own drawing is built for SDL's software renderer (pictures rasterised at their shown
    // size and copied unscaled, hidden ones skipped, unchanged frames not redrawn): a 540x960 frame
    // costs about a millisecond, and not loading an OpenGL driver saves some 90 MB and, where that
    // driver renders in software itself, CPU too. SDL_RENDER_DRIVER (e.g. "opengl") still picks another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(SDL_GetError());
    // With no display SDL falls back to drivers that show nothing; only an explicit choice keeps them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        return NoDisplay(nullptr);
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, int(options.size.x), int(options.size.y),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        return NoDisplay(why.c_str());
    }
    bool vsync = true;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        vsync = false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "The window cannot be drawn (%s).\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    {
        WindowLoop loop(engine, host, window, renderer, options);
        loop.SetVsync(vsync);
        loop.Run(launch);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return engine.ExitCode();
}

}  // namespace plat
