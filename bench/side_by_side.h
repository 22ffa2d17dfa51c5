#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

// Median times in microseconds of a benchmark's own work and of the limit it is held to.
struct SideBySide {
    double figureMicros = 0;
    double limitMicros = 0;
};

// Runs `figure` and `limit` in turn, `runs` times each, timing each run alone (`untimed` runs before
// every figure run, outside its time). Measured in alternation, whatever else loads the machine weighs
// on both alike, so their ratio holds where their times do not.
template <class Figure, class Limit, class Untimed>
SideBySide TimeSideBySide(int runs, Figure&& figure, Limit&& limit, Untimed&& untimed) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> figureTimes, limitTimes;
    figureTimes.reserve(std::size_t(runs));
    limitTimes.reserve(std::size_t(runs));
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (int i = 0; i < runs; ++i) {
        untimed();
        const Clock::time_point a = Clock::now();
        figure();
        const Clock::time_point b = Clock::now();
        limit();
        const Clock::time_point c = Clock::now();
        figureTimes.push_back(micros(b - a));
        limitTimes.push_back(micros(c - b));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(figureTimes), median(limitTimes)};
}

template <class Figure, class Limit>
SideBySide TimeSideBySide(int runs, Figure&& figure, Limit&& limit) {
    return TimeSideBySide(runs, figure, limit, [] {});
}

// Shows the pair beside the benchmark's own time: `limit_<name>_us`, `ratio_<name>` and, when the
// ratio is held to a goal, `goal_<name>`.
inline void ReportAgainstLimit(benchmark::State& state, const std::string& name, SideBySide times,
                               double goal = 0) {
    state.counters["figure_us"] = times.figureMicros;
    state.counters["limit_" + name + "_us"] = times.limitMicros;
    state.counters["ratio_" + name] = times.limitMicros > 0 ? times.figureMicros / times.limitMicros : 0;
    if (goal > 0) state.counters["goal_" + name] = goal;
}

// Whether this machine runs AVX2 code, for the peers built for it.
inline bool HasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace bench
