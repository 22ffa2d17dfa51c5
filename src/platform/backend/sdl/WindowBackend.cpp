#include "platform/backend/sdl/WindowBackend.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif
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
#include "platform/data/ContentPackages.h"
#include "platform/data/FileOffer.h"
#include "platform/data/FileUtil.h"
#include "platform/data/Prefs.h"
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

// A step of the start-up, logged with its time since the process started, so where the way to the
// first frame goes can be read off the log.
void LogStartupStep(const WindowOptions& options, const std::string& step) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - options.processStart);
    char millis[32];
    std::snprintf(millis, sizeof millis, "%.1f", double(micros.count()) / 1000.0);
    Log::Info("Start-up: " + step + " at " + millis + " ms");
}

class WindowLoop {
  public:
    WindowLoop(std::shared_ptr<Engine> engine, std::shared_ptr<DesktopHost> host, SDL_Window* window,
               SDL_Renderer* renderer, const WindowOptions& options)
        : engine_(std::move(engine)),
          host_(std::move(host)),
          window_(window),
          sdlRenderer_(renderer),
          options_(options) {
        LogStartupStep(options_, "audio device open");
        fonts_ = std::make_shared<FontLibrary>();
        FontService::Install(std::make_unique<TtfFontService>(fonts_));
        renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
        LogStartupStep(options_, "fonts and renderer ready");
        Input::Reset();
        inputHook_ = engine_->AddHook(Engine::Phase::Input, [this] {
            Input::BeginFrame();
            audio_.BeginFrame();
        });
        audioHook_ = engine_->AddHook(Engine::Phase::Audio, [this] { audio_.EndFrame(); });
        host_->SetExitHandler([this] { running_ = false; });
    }
    ~WindowLoop() {
        host_->SetExitHandler(nullptr);
        engine_->RemoveHook(inputHook_);
        engine_->RemoveHook(audioHook_);
    }

    void Start(const std::function<void(Engine&)>& launch) {
        UpdateScreenSize();
        const std::string& closingScene = options_.closeAfterFirstFrameOf;
        if (!closingScene.empty() && !engine_->HasScene(closingScene))
            Log::Error("The window is to close at the first frame of the scene '" + closingScene +
                       "', which is not registered; it stays open");
        launch(*engine_);
        LogStartupStep(options_, "game launched");
        last_ = SDL_GetPerformanceCounter();
    }

    // One frame: events, a step of the engine, and drawing unless the window already shows the frame.
    // Returns whether the game goes on.
    bool Frame() {
        if (!running_ || engine_->ExitRequested()) return false;
        ReadEvents();
        UpdateScreenSize();
        const Uint64 now = SDL_GetPerformanceCounter();
        const std::uint64_t switchesBefore = engine_->SceneSwitches();
        engine_->Step(double(now - last_) / ticks_);
        last_ = now;
        // A scene switched in during the step is not shown yet: its components start at the next step
        // and only then set what they show (pictures, texts, the language of labels). Drawing it now
        // would flash a half-made screen, and a scene that passes straight on (the start-up notice on a
        // channel without it) would cost a frame nobody sees. The window keeps what it shows and the
        // next frame follows at once.
        switchedScene_ = engine_->SceneSwitches() != switchesBefore;
        if (tracingStartup_)
            LogStartupStep(options_, "frame stepped, scene '" + engine_->ActiveSceneName() +
                                         (switchedScene_ ? "' built" : "' started"));
        // A frame that would draw what the window already shows is not drawn again; pictures drawn
        // from stand-ins are drawn once more, rasterised at their size.
        if (!switchedScene_) CollectDrawItems(list_);
        drewLast_ = !switchedScene_ && (!drawn_.Matches(list_) || renderer_->DrewStandIns());
        if (drewLast_) {
            renderer_->Draw(list_, screen_);
            if (tracingStartup_) LogStartupStep(options_, "frame drawn, pictures and text rasterised");
            SDL_RenderPresent(sdlRenderer_);
            if (tracingStartup_) LogStartupStep(options_, "frame presented");
            drawn_.Record(list_);
        }
        // The first frame of each scene is logged with the time since the process started, so the
        // launch's way to its first interactive screen can be read off the log.
        if (drewLast_ && (firstFrame_ || engine_->ActiveSceneName() != lastDrawnScene_)) {
            lastDrawnScene_ = engine_->ActiveSceneName();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - options_.processStart);
            Log::Info(std::string(firstFrame_ ? "First frame drawn"
                                              : "First frame of scene '" + lastDrawnScene_ + "' drawn") +
                      " " + std::to_string(ms.count()) + " ms after start");
            firstFrame_ = false;
            if (lastDrawnScene_ == options_.closeAfterFirstFrameOf) return false;
            tracingStartup_ = tracingStartup_ && !options_.closeAfterFirstFrameOf.empty();
        }
        // What is left of the frame rasterises the pictures built but not shown yet, so showing them later
        // is quick.
        renderer_->RasterizeAhead(screen_);
        const bool goesOn = running_ && !engine_->ExitRequested();
        if (!goesOn) audio_.FadeOut();
        return goesOn;
    }

    // The desktop's loop; the browser calls Frame from its own.
    void RunUntilClosed() {
        while (true) {
            const Uint64 start = SDL_GetPerformanceCounter();
            if (!Frame()) break;
            if (!switchedScene_ && (!vsync_ || !drewLast_)) PaceFrame(start);
        }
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
#ifdef __EMSCRIPTEN__
        // The page keeps the browser's safe-area insets (CSS pixels) up to date; the canvas needs them
        // in drawn pixels.
        const float perCssPixel = winW > 0 ? float(outW) / float(winW) : 1.0f;
        auto inset = [perCssPixel](int edge) {
            return perCssPixel * float(EM_ASM_DOUBLE({ return Module['doorbeatSafeInset']($0); }, edge));
        };
        Canvas::SetSafeInsets({inset(0), inset(1), inset(2), inset(3)});
#endif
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
                    // A phone's browser hides the page when the player switches away; the mix waits.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        e.window.event == SDL_WINDOWEVENT_HIDDEN)
                        Mixer::Main().SetPaused(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN)
                        Mixer::Main().SetPaused(false);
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

    void PaceFrame(Uint64 frameStart) {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart) / ticks_;
        if (spent < kFallbackFrameSeconds) SDL_Delay(Uint32((kFallbackFrameSeconds - spent) * 1000.0));
    }

    std::shared_ptr<Engine> engine_;
    std::shared_ptr<DesktopHost> host_;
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
    const double ticks_ = double(SDL_GetPerformanceFrequency());
    Uint64 last_ = 0;
    std::string lastDrawnScene_;
    bool firstFrame_ = true;
    // Until the first frame, or the first of the scene the window closes at, each step is logged.
    bool tracingStartup_ = true;
    bool drewLast_ = false;
    bool switchedScene_ = false;  // by the last step, whose frame was therefore not drawn
    bool running_ = true;
    bool vsync_ = false;
    int windowedW_ = 0;
    int windowedH_ = 0;
};

// The window, its renderer and the loop drawing into them, closed in that order.
struct WindowSession {
    WindowSession(SDL_Window* window, SDL_Renderer* renderer, std::shared_ptr<Engine> engine,
                  std::shared_ptr<DesktopHost> host, const WindowOptions& options)
        : window(window),
          renderer(renderer),
          loop(std::make_unique<WindowLoop>(std::move(engine), std::move(host), window, renderer, options)) {}
    ~WindowSession() {
        loop.reset();  // its textures belong to the renderer
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    SDL_Window* window;
    SDL_Renderer* renderer;
    std::unique_ptr<WindowLoop> loop;
};

// Said once, in place of whatever the video drivers would print on their way to failing.
int NoDisplay(const char* why) {
    std::fprintf(stderr,
                 "No display to open a window on%s%s%s. To play without one, run 'doorbeat --demo': it "
                 "plays a session headless and writes screenshots and its sound to doorbeat-demo/.\n",
                 why ? " (" : "", why ? why : "", why ? ")" : "");
    return 1;
}

#ifndef __EMSCRIPTEN__
bool DisplayNamed() {
    for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}
#endif

}  // namespace

void ShowStartFailure(const std::string& title, const std::string& text) {
#ifdef __EMSCRIPTEN__
    // The page's loading screen is the player's window until the game starts.
    (void)title;
    EM_ASM({ Module['doorbeatShowFailure'](UTF8ToString($0)); }, text.c_str());
#else
    if (DisplayNamed()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
#endif
}

#ifdef __EMSCRIPTEN__
namespace {
std::function<std::string(std::string_view)>& PageInspector() {
    static std::function<std::string(std::string_view)> inspect;
    return inspect;
}
}  // namespace

// Called by the page's script; the answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* doorbeat_inspect(const char* command) {
    static std::string answer;
    answer = PageInspector() ? PageInspector()(command) : "{\"error\": \"the game has not started\"}\n";
    return answer.c_str();
}

// The page's script reports how a game's package download goes (Module.doorbeatFetchPackage).
extern "C" EMSCRIPTEN_KEEPALIVE void doorbeat_package_progress(const char* package, double fraction) {
    ContentPackages::Get().Progress(package, static_cast<float>(fraction));
}
extern "C" EMSCRIPTEN_KEEPALIVE void doorbeat_package_arrived(const char* package) {
    ContentPackages::Get().Arrived(package);
}
// The page's script reports each write of the saved folders to the browser's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void doorbeat_storage_written() {
    Prefs::Get().LastingStorageWritten();
}
extern "C" EMSCRIPTEN_KEEPALIVE void doorbeat_storage_failed(const char* reason) {
    Prefs::Get().LastingStorageFailed(reason);
}
extern "C" EMSCRIPTEN_KEEPALIVE void doorbeat_package_failed(const char* package, const char* reason) {
    ContentPackages::Get().Failed(package, reason);
}
#endif

bool WindowCanClose() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

int RunWindow(std::shared_ptr<Engine> engine, std::shared_ptr<DesktopHost> host, const WindowOptions& options,
              const std::function<void(Engine&)>& launch) {
#ifdef __EMSCRIPTEN__
    PageInspector() = options.inspect;
    // A file of the browser's storage (a recorded mix) goes to the player's downloads through the page.
    FileOffer::Install([](const std::filesystem::path& file, const std::string& name) {
        return EM_ASM_INT({ return Module['doorbeatOfferDownload'](UTF8ToString($0), UTF8ToString($1)); },
                          file.string().c_str(), name.c_str()) != 0;
    });
    // A game's pictures and sounds are downloaded by the page when the game is first opened.
    ContentPackages::Get().SetFetcher([](const std::string& package) {
        EM_ASM({ Module['doorbeatFetchPackage'](UTF8ToString($0)); }, package.c_str());
    });
    // Saves land in the page's memory; each synced folder goes on to the browser's lasting storage.
    SetFolderSyncedHook([](const std::filesystem::path&) { EM_ASM({ Module['doorbeatPersist'](); }); });
    // The page's canvas is the window, drawn with WebGL at the device's pixel ratio.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengles2", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#else
    // Without a display SDL's drivers complain on the terminal before they fail; ask first.
    if (!DisplayNamed()) return NoDisplay(nullptr);
    // The game's own drawing is built for SDL's software renderer (pictures rasterised at their shown
    // size and copied unscaled, hidden ones skipped, unchanged frames not redrawn): a 540x960 frame
    // costs about a millisecond, and not loading an OpenGL driver saves some 90 MB and, where that
    // driver renders in software itself, CPU too. SDL_RENDER_DRIVER (e.g. "opengl") still picks another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#endif
    LogStartupStep(options, "window start");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(SDL_GetError());
    LogStartupStep(options, "video initialised");
    // With no display SDL falls back to drivers that show nothing; only an explicit choice keeps them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        return NoDisplay(nullptr);
    }
    Vec2 size = options.size;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas to the browser's viewport; the window takes that size.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1)
        size = {float(cssWidth), float(cssHeight)};
#endif
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(size.x),
                         int(size.y), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        return NoDisplay(why.c_str());
    }
    LogStartupStep(options, "window made");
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
    LogStartupStep(options, "renderer made");
    const Engine& ran = *engine;
    auto session =
        std::make_unique<WindowSession>(window, renderer, std::move(engine), std::move(host), options);
    session->loop->SetVsync(vsync);
    session->loop->Start(launch);
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: it calls a frame at every display refresh, for the page's whole life,
    // so the session is never freed; a page that asks to close stops being called.
    emscripten_set_main_loop_arg(
        [](void* running) {
            if (!static_cast<WindowSession*>(running)->loop->Frame()) emscripten_cancel_main_loop();
        },
        session.release(), 0, false);
#else
    session->loop->RunUntilClosed();
#endif
    return ran.ExitCode();
}

}  // namespace plat
