/*
 * Gives plain reference versions of two inner loops, mixing looped clips and blending pixels. One
 * mixing body is inlined into a baseline and an AVX2 wrapper, so the two differ only in the
 * instructions the compiler may use. The blend is written by hand with intrinsics, and a scalar
 * tail finishes the pixels that do not fill a batch of eight.
 */
#include "plain_loops.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bench {
namespace {

[[gnu::always_inline]] inline void PlainMix(std::span<PlainLoop> loops, float* out, int frames) {
    std::fill_n(out, std::size_t(frames) * 2, 0.0f);
    for (PlainLoop& loop : loops) {
        for (int done = 0; done < frames;) {
            // A run ends at the clip's end or the buffer's, whichever comes first, so the inner
            // loop needs no wrap test. A 100-frame clip at position 90 fills 256 frames in runs of
            // 10, 100, 100 and 46, and the next call resumes at 46. The clip must have at least
            // one frame.
            const int run = int(std::min<std::int64_t>(frames - done, loop.frames - loop.position));
            const std::int16_t* __restrict src = loop.samples + loop.position;
            float* __restrict dst = out + std::size_t(done) * 2;
            for (int i = 0; i < run; ++i) {
                // Maps -32768 to -1.0 before gain. The sum is not clamped, so several loud clips
                // can pass full scale.
                const float v = float(src[i]) * (1.0f / 32768.0f) * loop.gain;
                dst[2 * i] += v;
                dst[2 * i + 1] += v;
            }
            loop.position = (loop.position + run) % loop.frames;
            done += run;
        }
    }
}

}  // namespace

void PlainMixBaseline(std::span<PlainLoop> loops, float* out, int frames) {
    PlainMix(loops, out, frames);
}

#if defined(__x86_64__)
// Needs a CPU with AVX2; callers can ask HasAvx2 first.
__attribute__((target("avx2"))) void PlainMixAvx2(std::span<PlainLoop> loops, float* out, int frames) {
    PlainMix(loops, out, frames);
}

__attribute__((target("avx2"))) void PlainBlendAvx2(const std::uint32_t* source, std::uint32_t* frame,
                                                    std::size_t count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i full = _mm256_set1_epi16(255);
    // Each pixel's alpha (byte 3) spread over its four 16-bit channels.
    const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                                 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    std::size_t i = 0;
    // d * (255 - a) / 255, rounded, on 16-bit channels
    auto times = [&](__m256i d, __m256i a) __attribute__((target("avx2"))) {
        // The largest value, 255 * 255 + 128 plus its own high byte, is 65407 and still fits 16
        // bits. For d = 200 and a = 128, x is 25528, and (25528 + 99) >> 8 gives 100.
        __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)), bias);
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    };
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + i));
        // Unpacking works within each 128-bit half, and so does the pack below, so the pixels come
        // back in their order.
        const __m256i dLow = _mm256_unpacklo_epi8(d, zero), dHigh = _mm256_unpackhi_epi8(d, zero);
        const __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
        const __m256i aLow = _mm256_shuffle_epi8(sLow, spreadAlpha);
        const __m256i aHigh = _mm256_shuffle_epi8(sHigh, spreadAlpha);
        const __m256i low = _mm256_add_epi16(sLow, times(dLow, aLow));
        const __m256i high = _mm256_add_epi16(sHigh, times(dHigh, aHigh));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(frame + i), _mm256_packus_epi16(low, high));
    }
    // Takes the last 0 to 7 pixels with the same rounding and the same cap at 255 as the batches,
    // so a pixel's result does not depend on its place.
    for (; i < count; ++i) {
        const std::uint32_t s = source[i], d = frame[i], keep = 255 - (s >> 24);
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t x = ((d >> shift) & 255) * keep + 128;
            out |= std::min<std::uint32_t>(255, ((s >> shift) & 255) + ((x + (x >> 8)) >> 8)) << shift;
        }
        frame[i] = out;
    }
}
#else
void PlainMixAvx2(std::span<PlainLoop> loops, float* out, int frames) {
    PlainMix(loops, out, frames);
}
// Leaves the frame untouched on other processors, where HasAvx2 returns false.
void PlainBlendAvx2(const std::uint32_t*, std::uint32_t*, std::size_t) {}
#endif

}  // namespace bench
