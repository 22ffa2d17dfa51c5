/*
 * Serves every draw from one shared generator, so the order of calls decides which number each
 * caller gets, and one extra draw shifts all later ones. Seed restarts that stream.
 */
#include "platform/core/Random.h"

namespace plat {

namespace {
// PCG32: small, fast and identical on every platform, unlike the standard distributions.
struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;
    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};
Pcg32& Generator() {
    static Pcg32 generator;
    return generator;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Pcg32& g = Generator();
    g.state = 0;
    // The increment must be odd for the generator to reach its full period.
    g.inc = (seed << 1u) | 1u;
    g.Next();
    g.state += seed;
    g.Next();
}

std::uint32_t Random::NextBits() {
    return Generator().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    // For a span of 10 the limit is 2^32 mod 10 = 6: draws 0 to 5 are redrawn, leaving a multiple
    // of 10.
    std::uint32_t bits;
    do {
        bits = NextBits();
    } while (bits < limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(bits % span));
}

float Random::Value() {
    // 24 bits fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace plat
