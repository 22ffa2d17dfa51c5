#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

std::shared_ptr<plat::AudioClip> MakeLoop(int frames, double hz) {
    auto clip = std::make_shared<plat::AudioClip>();
    clip->name = "bench";
    clip->frames = frames;
    clip->samples.resize(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float v = 0.05f * float(std::sin(2 * std::numbers::pi * hz * i / 48000.0));
        clip->samples[std::size_t(i) * 2] = v;
        clip->samples[std::size_t(i) * 2 + 1] = -v;
    }
    return clip;
}

// Sixteen looped stereo voices into one 512-frame device buffer.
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
