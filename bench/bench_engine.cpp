#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "alloc_counter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kTasks = 1000;
constexpr int kTweens = 1000;
constexpr int kAnimators = 200;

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

// One headless frame of a busy scene: 2,000 objects with two updating components each, 1,000 tasks
// waiting on game time, 1,000 endless tweens and 200 looping animators.
void BM_EngineFrame(benchmark::State& state) {
    plat::Log::SetStderrLevel(plat::LogLevel::Error);
    plat::Engine engine;
    plat::AnimationBindings& bindings = plat::AnimationBindings::Get();
    bindings.position = [](plat::SceneObject& o, plat::Vec3 v) {
        if (auto* d = o.GetComponent<Drifter>()) d->pose = v;
    };
    bindings.scale = [](plat::SceneObject& o, plat::Vec3 v) {
        if (auto* d = o.GetComponent<Drifter>()) d->pose.z = v.x;
    };
    auto controller = plat::AnimatorController::Parse(nlohmann::json::parse(kBounce), "bench/bounce");

    plat::SceneObject* root = plat::SceneObject::Create("Root");
    for (int i = 0; i < kObjects; ++i) {
        plat::SceneObject* obj = plat::SceneObject::Create("Item" + std::to_string(i), root);
        obj->AddComponent<Spinner>()->speed = 1 + static_cast<float>(i % 7);
        auto* drifter = obj->AddComponent<Drifter>();
        if (i < kTasks) drifter->StartTask(WaitForever(*drifter), "wait");
        if (i < kTweens) {
            plat::Tween::To([drifter] { return drifter->position.x; },
                            [drifter](float x) { drifter->position.x = x; }, 100.0f,
                            0.5f + 0.001f * (i % 300))
                .SetLoops(-1, plat::LoopType::Yoyo)
                .SetEase(plat::Ease::InOutSine)
                .SetTarget(obj);
        }
        if (i < kAnimators) obj->AddComponent<plat::Animator>()->SetController(controller);
    }
    // Past start-up: components started, storage grown, caches warm.
    engine.StepFrames(120);

    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
    }
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    bindings = plat::AnimationBindings{};
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
