#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The limits the engine's loops are measured against: the same work done by the plainest loop a
// programmer would write for it, nothing else, each built for the baseline x86-64 and for AVX2.
namespace bench {

// A looped 16-bit mono clip as the plain mix loop reads it.
struct PlainLoop {
    const std::int16_t* samples;
    std::int64_t frames;
    std::int64_t position;
    float gain;
};

// Sums the loops into `frames` interleaved stereo frames (cleared first), wrapping each at its end.
void PlainMixBaseline(std::span<PlainLoop> loops, float* out, int frames);
void PlainMixAvx2(std::span<PlainLoop> loops, float* out, int frames);

// Blends `count` premultiplied ARGB pixels over the frame's, source over destination, at 8 bits a
// channel; the destination's own pixels stay opaque.
void PlainBlendAvx2(const std::uint32_t* source, std::uint32_t* frame, std::size_t count);

}  // namespace bench
