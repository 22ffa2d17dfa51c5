#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

// A mono 16-bit loop, as the game's loops are kept.
std::shared_ptr<plat::AudioClip> MakeLoop(int frames, double hz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[std::size_t(i)] = std::int16_t(1600 * std::sin(2 * std::numbers::pi * hz * i / 48000.0));
    return plat::AudioClip::FromInt16("bench", 1, std::move(samples));
}

// Sixteen looped voices into one 512-frame device buffer.
void BM_Mix16(benchmark::State& state) {
    plat::Mixer mixer;
    std::vector<std::shared_ptr<plat::AudioClip>> clips;
    for (int i = 0; i < 16; ++i) {
        // Different lengths, so the loops wrap at different points inside the buffer.
        clips.push_back(MakeLoop(48000 + 997 * i, 110.0 * (i + 1)));
        mixer.Play(clips.back(), true, 0.5f);
    }
    mixer.EndFrame();
    std::vector<float> buffer(512 * 2);
    for (auto _ : state) {
        mixer.Mix(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Mix16);

}  // namespace
