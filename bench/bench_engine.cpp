#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {

constexpr int kObjects = 2000;
// Destroying a scene of this many tasks is held to this.
constexpr int kTeardownGoalTasks = 30000;
constexpr double kTeardownGoalMillis = 50.0;

// Stands in for game behaviour: a little arithmetic on its own state every frame.
struct Spinner : plat::Component {
    float angle = 0;
    float speed = 1;
    void Update() override { angle += speed * plat::Time::Delta(); }
};

struct Drifter : plat::Component {
    plat::Vec2 position;
    plat::Vec3 pose;
    void Update() override { position += plat::Vec2{0.5f, 0.25f} * plat::Time::Delta(); }
};

plat::Task WaitForever(const Drifter& drifter) {
    for (;;) {
        co_await plat::WaitSeconds{1.0f + 0.001f * static_cast<float>(drifter.InstanceId() % 500)};
    }
}

const char* kBounce = R"({"states": [{"name": "Bounce", "loop": true, "length": 0.8,
    "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.4, "value": [0, 30]},
                                                   {"time": 0.8, "value": [0, 0]}]},
               {"property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.8, "value": [1.2, 1.2]}]}]}]})";

// A busy scene of `objects` objects with two updating components each; half of them wait in a task
// on game time, half glide in an endless tween, a tenth play a looping animator.
plat::SceneObject* BuildBusyScene(int objects,
                                  const std::shared_ptr<const plat::AnimatorController>& controller) {
    plat::SceneObject* root = plat::SceneObject::Create("Root");
    for (int i = 0; i < objects; ++i) {
        plat::SceneObject* obj = plat::SceneObject::Create("Item" + std::to_string(i), root);
        obj->AddComponent<Spinner>()->speed = 1 + static_cast<float>(i % 7);
        auto* drifter = obj->AddComponent<Drifter>();
        if (i % 2 == 0) drifter->StartTask(WaitForever(*drifter), "wait");
        if (i % 2 == 1) {
            plat::Tween::To([drifter] { return drifter->position.x; },
                            [drifter](float x) { drifter->position.x = x; }, 100.0f,
                            0.5f + 0.001f * (i % 300))
                .SetLoops(-1, plat::LoopType::Yoyo)
                .SetEase(plat::Ease::InOutSine)
                .SetTarget(obj);
        }
        if (i % 10 == 0) obj->AddComponent<plat::Animator>()->SetController(controller);
    }
    return root;
}

// An engine with a busy scene of `objects` objects (see BuildBusyScene), past start-up: components
// started, storage grown, caches warm.
class BusyEngine {
  public:
    explicit BusyEngine(int objects) {
        plat::AnimationBindings& bindings = plat::AnimationBindings::Get();
        bindings.position = [](plat::SceneObject& o, plat::Vec3 v) {
            if (auto* d = o.GetComponent<Drifter>()) d->pose = v;
        };
        bindings.scale = [](plat::SceneObject& o, plat::Vec3 v) {
            if (auto* d = o.GetComponent<Drifter>()) d->pose.z = v.x;
        };
        BuildBusyScene(objects,
                       plat::AnimatorController::Parse(nlohmann::json::parse(kBounce), "bench/bounce"));
        engine_.StepFrames(120);
    }
    ~BusyEngine() { plat::AnimationBindings::Get() = plat::AnimationBindings{}; }
    BusyEngine(const BusyEngine&) = delete;
    BusyEngine& operator=(const BusyEngine&) = delete;

    void Frame() { engine_.Step(1.0 / 60.0); }

  private:
    plat::Engine engine_;
};

// One headless frame of a busy scene, at 2,000 objects and at a tenth and ten times that: a frame's
// cost per object should not grow with the scene.
void BM_EngineFrame(benchmark::State& state) {
    plat::Log::SetStderrLevel(plat::LogLevel::Error);
    const int objects = int(state.range(0));
    BusyEngine busy(objects);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        busy.Frame();
    }
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["time_per_object"] = benchmark::Counter(
        double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(200)
    ->Arg(kObjects)
    ->Arg(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Median microseconds of a frame of a busy scene of `objects` objects, over `frames` frames.
double MedianFrameMicros(int objects, int frames) {
    BusyEngine busy(objects);
    std::vector<double> times;
    times.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        busy.Frame();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The goal of BM_EngineFrame as one figure: a frame's time per object at 20,000 objects over that at
// 2,000, measured in turn, a round of each per iteration (one engine exists at a time, so the two
// scenes cannot alternate frame by frame). At most 1: no worse per object at ten times the scene.
void BM_EngineFramePerObjectGrowth(benchmark::State& state) {
    plat::Log::SetStderrLevel(plat::LogLevel::Error);
    constexpr int kLarge = 10 * kObjects;
    std::vector<double> small, large, ratios;
    for (auto _ : state) {
        small.push_back(MedianFrameMicros(kObjects, 400) * 1000.0 / kObjects);
        large.push_back(MedianFrameMicros(kLarge, 60) * 1000.0 / kLarge);
        ratios.push_back(large.back() / small.back());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["ns_per_object_2000"] = median(small);
    state.counters["ns_per_object_20000"] = median(large);
    state.counters["ratio_per_object_20000_vs_2000"] = median(ratios);
    state.counters["goal_per_object_20000_vs_2000"] = 1.0;
}
BENCHMARK(BM_EngineFramePerObjectGrowth)->Unit(benchmark::kMillisecond)->Iterations(5);

// Destroying a scene whose objects each run a task, then the frame that frees them: the cost should
// grow with the tasks, not with their square.
void BM_SceneTeardown(benchmark::State& state) {
    plat::Log::SetStderrLevel(plat::LogLevel::Error);
    plat::Engine engine;
    const int tasks = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        plat::SceneObject* root = plat::SceneObject::Create("Root");
        for (int i = 0; i < tasks; ++i) {
            auto* drifter =
                plat::SceneObject::Create("Item" + std::to_string(i), root)->AddComponent<Drifter>();
            drifter->StartTask(WaitForever(*drifter), "wait");
        }
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
        plat::SceneObject::Destroy(root);
        engine.Step(1.0 / 60.0);
    }
    if (tasks == kTeardownGoalTasks) state.counters["goal_ms"] = kTeardownGoalMillis;
}
BENCHMARK(BM_SceneTeardown)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kTeardownGoalTasks);

}  // namespace
