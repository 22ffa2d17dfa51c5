#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "plain_loops.h"
#include "platform/audio/Mixer.h"
#include "side_by_side.h"

namespace {

// A mono 16-bit loop, as the game's loops are kept.
std::shared_ptr<plat::AudioClip> MakeLoop(int frames, double hz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[std::size_t(i)] = std::int16_t(1600 * std::sin(2 * std::numbers::pi * hz * i / 48000.0));
    return plat::AudioClip::FromInt16("bench", 1, std::move(samples));
}

// Sixteen looped voices started on `mixer`; the clips live as long as the returned list. Their lengths
// differ, so the loops wrap at different points inside a buffer.
std::vector<std::shared_ptr<plat::AudioClip>> PlaySixteenLoops(plat::Mixer& mixer) {
    std::vector<std::shared_ptr<plat::AudioClip>> clips;
    for (int i = 0; i < 16; ++i) {
        clips.push_back(MakeLoop(48000 + 997 * i, 110.0 * (i + 1)));
        mixer.Play(clips.back(), true, 0.5f);
    }
    mixer.EndFrame();
    return clips;
}

constexpr int kBufferFrames = 512;
// The mixer's time is held to this many times the plain AVX2 loop's, measured side by side.
constexpr double kMixGoal = 1.3;

// The same sixteen loops as the plain loop reads them, at the gain they play at.
std::vector<bench::PlainLoop> PlainLoopsOf(const std::vector<std::shared_ptr<plat::AudioClip>>& clips) {
    std::vector<bench::PlainLoop> loops;
    for (const auto& clip : clips) loops.push_back({clip->int16Samples.data(), clip->frames, 0, 0.5f});
    return loops;
}

// Sixteen looped voices into one 512-frame device buffer. Beside it, the plain loop built for AVX2
// and for the baseline, timed in alternation with it.
void BM_Mix16(benchmark::State& state) {
    plat::Mixer mixer;
    const auto clips = PlaySixteenLoops(mixer);
    std::vector<float> buffer(kBufferFrames * 2), plain(kBufferFrames * 2);
    for (auto _ : state) {
        mixer.Mix(buffer.data(), kBufferFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBufferFrames);
    std::vector<bench::PlainLoop> loops = PlainLoopsOf(clips);
    auto mix = [&] {
        mixer.Mix(buffer.data(), kBufferFrames);
        benchmark::ClobberMemory();
    };
    bench::ReportAgainstLimit(state, "baseline", bench::TimeSideBySide(20000, mix, [&] {
                                  bench::PlainMixBaseline(loops, plain.data(), kBufferFrames);
                                  benchmark::ClobberMemory();
                              }));
    if (bench::HasAvx2()) {
        bench::ReportAgainstLimit(state, "avx2",
                                  bench::TimeSideBySide(20000, mix,
                                                        [&] {
                                                            bench::PlainMixAvx2(loops, plain.data(),
                                                                                kBufferFrames);
                                                            benchmark::ClobberMemory();
                                                        }),
                                  kMixGoal);
    }
}
BENCHMARK(BM_Mix16);

// The limits of BM_Mix16 on their own: the plain loop, built for the baseline and for AVX2.
void BM_Mix16PlainLoop(benchmark::State& state, bool avx2) {
    if (avx2 && !bench::HasAvx2()) {
        state.SkipWithError("this machine has no AVX2");
        return;
    }
    plat::Mixer mixer;
    const auto clips = PlaySixteenLoops(mixer);
    std::vector<bench::PlainLoop> loops = PlainLoopsOf(clips);
    std::vector<float> buffer(kBufferFrames * 2);
    for (auto _ : state) {
        avx2 ? bench::PlainMixAvx2(loops, buffer.data(), kBufferFrames)
             : bench::PlainMixBaseline(loops, buffer.data(), kBufferFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBufferFrames);
}
BENCHMARK_CAPTURE(BM_Mix16PlainLoop, baseline, false);
BENCHMARK_CAPTURE(BM_Mix16PlainLoop, avx2, true);

// The same while the mix is recorded: each buffer is also copied into the recording ring, which another
// thread drains as the recorder's writer does. The slowest buffer is reported, as a sound card would
// feel it.
void BM_Mix16Recording(benchmark::State& state) {
    plat::Mixer mixer;
    const auto clips = PlaySixteenLoops(mixer);
    mixer.RecordBetween(0, std::int64_t(1) << 40, 8 * 48000);
    std::atomic<bool> draining{true};
    std::thread writer([&] {
        std::vector<float> chunk(4096 * 2);
        while (draining.load())
            if (mixer.ReadRecorded(chunk.data(), 4096) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::vector<float> buffer(512 * 2);
    // Times of the first buffers, for the slowest and the 99.9th percentile.
    std::vector<double> times;
    times.reserve(200000);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        mixer.Mix(buffer.data(), 512);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
        if (times.size() < times.capacity()) times.push_back(took.count());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    draining = false;
    writer.join();
    std::sort(times.begin(), times.end());
    state.counters["p999_buffer_us"] = times.empty() ? 0 : times[times.size() * 999 / 1000];
    state.counters["worst_buffer_us"] = times.empty() ? 0 : times.back();
    state.counters["dropped"] = double(mixer.RecordDropped());
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Mix16Recording);

}  // namespace
