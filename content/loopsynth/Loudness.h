// The loudness the sounds are levelled to and checked against, one meter for the tools and tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace loopsynth {

// Loudness as the player hears it, in dB of full scale: the mean power of the 50 ms blocks (10 ms
// apart, at 48 kHz) that reach within 20 dB of the loudest block, so a click's silent tail or a
// loop's rests do not count. `fullScale` is the sample value of 0 dBFS. A sound shorter than a
// block counts as one block, zero-padded.
template <typename Sample>
double LoudnessDb(const std::vector<Sample>& samples, double fullScale = 1.0) {
    constexpr size_t kBlock = 2400, kHop = 480;
    std::vector<double> sum(samples.size() + 1, 0.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double s = static_cast<double>(samples[i]) / fullScale;
        sum[i + 1] = sum[i] + s * s;
    }
    std::vector<double> power;
    for (size_t at = 0; at == 0 || at + kBlock <= samples.size(); at += kHop) {
        power.push_back((sum[std::min(samples.size(), at + kBlock)] - sum[at]) / static_cast<double>(kBlock));
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double kept = 0;
    size_t count = 0;
    for (double p : power) {
        if (p >= loudest * 0.01) {
            kept += p;
            ++count;
        }
    }
    return 10.0 * std::log10(std::max(kept / static_cast<double>(count), 1e-30));
}

}  // namespace loopsynth
