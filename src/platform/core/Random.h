#pragma once
#include <cstdint>

namespace plat {

// One seeded stream of draws for the whole run, so a seed reproduces a session exactly.
class Random {
  public:
    static void Seed(std::uint64_t seed);
    // A uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float in [0, 1).
    static float Value();
    static std::uint32_t NextBits();
};

}  // namespace plat
