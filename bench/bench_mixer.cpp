#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "headless_game.h"
#include "mixer/model/RhythmRole.h"
#include "mixer/stage/RhythmItem.h"
#include "mixer/stage/RhythmItemController.h"
#include "mixer/stage/RoleController.h"
#include "plain_loops.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"
#include "side_by_side.h"

namespace {

constexpr int kStageRoles = 7;
// A headless game frame, its mix included, is held to this.
constexpr double kMixerFrameGoalMicros = 5.0;
constexpr int kDragSteps = 6;

// From the mode selection and the loading screen through the first theme's tutorial into the game, as a
// player taps it.
constexpr const char* kOpenGame[] = {
    "start",
    "frames 1",
    "tap Canvas/Modes/BeatloomLoading",
    "wait 3.7",
    "tap GameUI/MainMenuPanel/Panel/StartBtn",
    "wait 0.6",
    "tap **/Grid/MiniThemeBtn[1]",
    "wait 1.0",
    "tap GameUI/ThemePanel/Panel/StartBtn",
    "wait 0.6",
    "tap **/Page_1/NextBtn",
    "wait 0.2",
    "tap **/Page_2/AgreeBtn",
    "wait 0.5",
};

plat::Vec2 ScreenOf(const plat::Component& component) {
    return plat::Rect::Of(component.GameObject())->LocalToScreen({0, 0});
}

// The real game as the headless app runs it (no drawing), opened on the game screen with a sound icon
// on every stage role and all of them singing.
class MixerGame {
  public:
    MixerGame() {
        plat::Random::Seed(0);
        if (error_ = game_.Run(kOpenGame); error_.empty()) FillStage();
    }

    // Empty when the stage is full and every role plays.
    const std::string& Error() const { return error_; }
    const std::vector<plat::Vec2>& RoleScreenPositions() const { return rolePositions_; }
    void Step() { game_.Step(); }
    std::int64_t MixedFrames() { return game_.Backend().MixedFrames(); }

  private:
    void FillStage() {
        auto* palette = game_.Engine().FindComponent<Beatloom::RhythmItemController>();
        std::vector<Beatloom::RoleController*> roles;
        for (int i = 1; i <= kStageRoles; ++i) {
            plat::SceneObject* role = game_.Engine().Find("GameUI/GamePanel/Stage/Role" + std::to_string(i));
            if (auto* controller = role ? role->GetComponent<Beatloom::RoleController>() : nullptr) {
                roles.push_back(controller);
                rolePositions_.push_back(ScreenOf(*controller));
            }
        }
        if (!palette || roles.size() != kStageRoles) {
            error_ = "the game screen has no palette or not seven stage roles";
            return;
        }
        std::vector<Beatloom::RhythmItem*> icons;
        palette->GameObject().GetComponentsInChildren<Beatloom::RhythmItem>(icons, false);
        std::size_t next = 0;
        for (Beatloom::RoleController* role : roles) {
            while (next < icons.size() && icons[next]->IsLocked()) ++next;
            if (next == icons.size()) {
                error_ = "fewer than seven unlocked sound icons in the palette";
                return;
            }
            // The upper half of a role, where no other icon is.
            Drag(ScreenOf(*icons[next++]), ScreenOf(*role) + plat::Vec2{0, 100});
        }
        // Every role starts singing at the clock's next boundary.
        for (int frame = 0; frame < 20 * 60 && !AllPlaying(roles); ++frame) Step();
        if (!AllPlaying(roles)) error_ = "not every stage role plays after the drops";
    }

    void Drag(plat::Vec2 from, plat::Vec2 to) {
        plat::Input::SetMouse(from, true);
        Step();
        for (int i = 1; i <= kDragSteps; ++i) {
            plat::Input::SetMouse(plat::Vec2::Lerp(from, to, float(i) / kDragSteps), true);
            Step();
        }
        plat::Input::SetMouse(to, false);
        Step();
    }

    static bool AllPlaying(const std::vector<Beatloom::RoleController*>& roles) {
        for (const Beatloom::RoleController* role : roles) {
            if (role->RoleState() != Beatloom::RoleState::Playing) return false;
        }
        return true;
    }

    bench::HeadlessGame game_;
    std::vector<plat::Vec2> rolePositions_;
    std::string error_;
};

// One headless frame of the game screen: seven roles singing, the palette full, the pointer (button up)
// gliding back and forth over the stage. The frame includes mixing its 1/60 s of sound (800 frames at
// 48 kHz); nothing is drawn. With the argument 1 the mix is recorded to a FLAC file meanwhile.
void BM_MixerGameFrame(benchmark::State& state) {
    MixerGame game;
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    plat::MixRecorder recorder(plat::Mixer::Main());
    const std::filesystem::path recording =
        std::filesystem::temp_directory_path() / "doorbeat-bench-mix.flac";
    if (state.range(0) == 1 &&
        !recorder.Start(recording, plat::Mixer::Main().NextSample(), std::int64_t(1) << 40, {})) {
        state.SkipWithError(recorder.Error().c_str());
        return;
    }
    // A sweep from the first role to the last one and back, two seconds each way.
    const plat::Vec2 first = game.RoleScreenPositions().front();
    const plat::Vec2 last = game.RoleScreenPositions().back();
    const plat::Vec2 above{0, 150};
    const std::vector<plat::Vec2> sweep = bench::PointerSweep(first + above, last + above, 240);
    // Buffers that grow on first use settle during one full sweep.
    std::size_t next = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        plat::Input::SetMouse(sweep[next++ % sweep.size()], false);
        game.Step();
    }
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    const std::int64_t mixedBefore = game.MixedFrames();
    for (auto _ : state) {
        plat::Input::SetMouse(sweep[next++ % sweep.size()], false);
        game.Step();
    }
    // Read before the counters themselves allocate.
    const double allocations = double(bench::AllocationCount() - allocationsBefore);
    const double mixed = double(game.MixedFrames() - mixedBefore);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    // 800 at 48 kHz: the frame did mix its sound.
    state.counters["mixed_per_frame"] = benchmark::Counter(mixed, benchmark::Counter::kAvgIterations);
    if (state.range(0) == 0) state.counters["goal_us"] = kMixerFrameGoalMicros;
    recorder.Finish();
    std::error_code ec;
    std::filesystem::remove(recording, ec);
}
BENCHMARK(BM_MixerGameFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

constexpr int kFrameWidth = 1080, kFrameHeight = 1920;
// Drawing is held to this many times the plain AVX2 blend of the same frame's pixels.
constexpr double kDrawGoal = 1.5;

// A frame's worth of pixels and a picture as large to blend into it, for the limits of drawing.
class FramePixels {
  public:
    FramePixels() : picture_(kPixels), frame_(kPixels, 0xff203040u) {
        // Premultiplied, its alpha varied as pictures' edges and shadows vary.
        for (std::size_t i = 0; i < kPixels; ++i) {
            const std::uint32_t alpha = std::uint32_t((i * 7) % 256);
            const std::uint32_t channel = alpha / 2;
            picture_[i] = alpha << 24 | channel << 16 | channel << 8 | channel;
        }
    }
    // `blended` pixels blended over the frame's and `copied` copied into it, a frame at a time.
    void BlendAndCopy(std::size_t blended, std::size_t copied) const {
        for (std::size_t done = 0; done < blended; done += kPixels)
            bench::PlainBlendAvx2(picture_.data(), frame_.data(), std::min(kPixels, blended - done));
        for (std::size_t done = 0; done < copied; done += kPixels)
            std::memcpy(frame_.data(), picture_.data(), std::min(kPixels, copied - done) * 4);
    }
    void Copy() const { std::memcpy(frame_.data(), picture_.data(), kPixels * 4); }

  private:
    static constexpr std::size_t kPixels = std::size_t(kFrameWidth) * kFrameHeight;
    std::vector<std::uint32_t> picture_;
    mutable std::vector<std::uint32_t> frame_;
};

// One frame of the game screen drawn with SDL's software renderer at the reference size (1080 x 1920):
// collecting what to draw, then drawing it. The game steps a frame between draws (not timed), so the
// singing roles move as they do on screen, and the frame redraws the parts they move over. The limit is
// what drawing the whole frame blends and copies.
void BM_DrawGameFrame(benchmark::State& state) {
    MixerGame game;
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    plat::OffscreenTarget target({kFrameWidth, kFrameHeight});
    if (!target.Ready()) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    // Pictures are rasterised and text lines made on first use; a second of frames settles them.
    for (int i = 0; i < 60; ++i) {
        game.Step();
        target.Draw();
    }
    std::size_t redrawnPixels = 0;
    std::int64_t redrawnItems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Step();
        state.ResumeTiming();
        target.Draw();
        state.PauseTiming();
        const plat::RendererStats drawn = target.Stats();
        redrawnPixels += drawn.redrawnPixels;
        redrawnItems += drawn.redrawnItems;
        state.ResumeTiming();
    }
    const plat::RendererStats stats = target.Stats();
    state.counters["drawn_items"] = stats.drawnItems;
    state.counters["hidden_items"] = stats.hiddenItems;
    state.counters["raster_MB"] = double(stats.rasterBytes) / double(1 << 20);
    state.counters["blended_Mpx"] = double(stats.blendedPixels) / 1e6;
    state.counters["copied_Mpx"] = double(stats.copiedPixels) / 1e6;
    // What the frames actually drew again, only where they changed: averaged over the timed frames.
    state.counters["redrawn_share"] = benchmark::Counter(
        double(redrawnPixels) / (double(kFrameWidth) * kFrameHeight), benchmark::Counter::kAvgIterations);
    state.counters["redrawn_items"] =
        benchmark::Counter(double(redrawnItems), benchmark::Counter::kAvgIterations);

    // The limits, timed in alternation with the drawing: the frame's own pixels blended by a plain AVX2
    // loop (its copies as copies), and one copy of the frame, the least any drawing of it costs.
    const FramePixels frame;
    auto draw = [&] { target.Draw(); };
    auto step = [&] { game.Step(); };
    if (bench::HasAvx2()) {
        bench::ReportAgainstLimit(
            state, "avx2_blend",
            bench::TimeSideBySide(
                60, draw, [&] { frame.BlendAndCopy(stats.blendedPixels, stats.copiedPixels); }, step),
            kDrawGoal);
    }
    bench::ReportAgainstLimit(state, "memcpy",
                              bench::TimeSideBySide(
                                  60, draw, [&] { frame.Copy(); }, step));
}
BENCHMARK(BM_DrawGameFrame)->Unit(benchmark::kMillisecond);

// The limits of BM_DrawGameFrame on their own.
void BM_DrawLimit(benchmark::State& state, bool blend) {
    if (blend && !bench::HasAvx2()) {
        state.SkipWithError("this machine has no AVX2");
        return;
    }
    MixerGame game;
    plat::OffscreenTarget target({kFrameWidth, kFrameHeight});
    if (!game.Error().empty() || !target.Ready()) {
        state.SkipWithError("the game screen cannot be drawn");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        game.Step();
        target.Draw();
    }
    const plat::RendererStats stats = target.Stats();
    const FramePixels frame;
    for (auto _ : state) {
        blend ? frame.BlendAndCopy(stats.blendedPixels, stats.copiedPixels) : frame.Copy();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_DrawLimit, avx2_blend, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawLimit, memcpy, false)->Unit(benchmark::kMillisecond);

}  // namespace
