/*
 * Times three UI costs that grow with the size of a screen: casting a point at many targets,
 * recomputing nested rects, and building objects from layout JSON. Each benchmark makes its own
 * UiBench and prepares its tree or its JSON text before the timed loop, so an iteration measures
 * just the operation itself. The ray cast and layout benchmarks set a counter after the loop that
 * tells how much work the time stands for.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Layout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace {

using namespace plat;

// The fixture registers the UI types and sets the screen size before it makes the engine, and
// makes the canvas last, so a benchmark can hang rects under `canvas` at once.
struct UiBench {
    UiBench() {
        Log::SetStderrEnabled(false);
        RegisterUiTypes();
        Canvas::SetScreenSize(Canvas::kReferenceSize);
        engine = std::make_unique<Engine>();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    Rect* Add(SceneObject* parent, Vec2 position, Vec2 size) {
        Rect* r = SceneObject::Create("R", parent)->AddComponent<Rect>();
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }
    std::unique_ptr<Engine> engine;
    SceneObject* canvas = nullptr;
};

// 500 raycast targets: 20 panels of 25 icons, the panels overlapping the point cast at.
void BM_RayCast500(benchmark::State& state) {
    UiBench ui;
    for (int p = 0; p < 20; ++p) {
        // The offsets run from -100 to 90, far less than the 500 width, so the panels lie over one
        // another. A panel gets no Picture; the 500 targets are the 20 * 25 icons.
        Rect* panel = ui.Add(ui.canvas, {static_cast<float>(p * 10 - 100), 0}, {500, 500});
        for (int i = 0; i < 25; ++i) {
            // Icons form a 5 by 5 grid with a pitch of 90 and a size of 80, which leaves gaps of
            // 10. Icon 7 is column 2, row 1, at offset (0, -90).
            Rect* icon = ui.Add(
                &panel->GameObject(),
                {static_cast<float>((i % 5) * 90 - 180), static_cast<float>((i / 5) * 90 - 180)}, {80, 80});
            icon->GameObject().AddComponent<Picture>();
        }
    }
    std::vector<RaycastHit> hits;
    // Reserved ahead so that up to 64 hits fit without the vector growing inside the timed loop.
    hits.reserve(64);
    const Vec2 point = Canvas::WorldToScreen({540, 960});
    for (auto _ : state) {
        RayCastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RayCast500)->Unit(benchmark::kMicrosecond);

// 1,010 rects four levels deep (10 panels, 10 rows each, 9 cells per row); the root's size changes every
// iteration so every rect below is recomputed.
void BM_LayoutPass1000(benchmark::State& state) {
    UiBench ui;
    Rect* root = ui.Add(ui.canvas, {0, 0}, {1000, 1800});
    root->SetAnchors({0, 0}, {1, 1});
    // Filled parent first: a panel, then a row, then that row's cells. The timed loop walks it in
    // this order, because each rect is refreshed from its parent, which must already be up to
    // date.
    std::vector<Rect*> all;
    for (int p = 0; p < 10; ++p) {
        Rect* panel = ui.Add(&root->GameObject(), {0, static_cast<float>(p * 10)}, {0, 0});
        panel->SetAnchors({0, p / 10.0f}, {1, (p + 1) / 10.0f});
        all.push_back(panel);
        for (int r = 0; r < 10; ++r) {
            Rect* row = ui.Add(&panel->GameObject(), {0, 0}, {-10, 0});
            row->SetAnchors({0, r / 10.0f}, {1, (r + 1) / 10.0f});
            all.push_back(row);
            for (int c = 0; c < 9; ++c) {
                Rect* cell = ui.Add(&row->GameObject(), {static_cast<float>(c), 0}, {-2, -2});
                cell->SetAnchors({c / 9.0f, 0}, {(c + 1) / 9.0f, 1});
                all.push_back(cell);
            }
        }
    }
    float width = 0;
    for (auto _ : state) {
        // Cycles through 0 to 101, so two iterations in a row never set the same size and the pass
        // always starts from a real change.
        width = width > 100 ? 0 : width + 1;
        root->SetSizeDelta({-width, 0});
        root->Refresh();
        for (Rect* r : all) r->RefreshBelow(r->ParentRect());
        benchmark::DoNotOptimize(all.back()->CachedWorld().tx);
    }
    // 10 panels, 100 rows and 900 cells make 1010 entries; the root is not in `all`, so it adds
    // one.
    state.counters["rects"] = static_cast<double>(all.size() + 1);
}
BENCHMARK(BM_LayoutPass1000)->Unit(benchmark::kMicrosecond);

// The root holds 20 panels of 24 items, so 1 + 20 * (1 + 24) = 501 objects. A comma goes before
// every element but the first, which keeps the arrays valid JSON.
std::string Layout500() {
    std::string json =
        R"({"name": "Screen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [)";
    for (int p = 0; p < 20; ++p) {
        if (p) json += ",";
        json += R"({"name": "Panel)" + std::to_string(p) +
                R"(", "rect": {"sizeDelta": [500, 500], "anchoredPosition": [0, )" + std::to_string(p * 10) +
                R"(]}, "components": {"GroupOpacity": {"alpha": 1}}, "children": [)";
        for (int i = 0; i < 24; ++i) {
            if (i) json += ",";
            json +=
                R"({"name": "Item)" + std::to_string(i) +
                R"(", "rect": {"sizeDelta": [80, 80], "anchoredPosition": [)" + std::to_string(i * 3) +
                R"(, 0]}, "components": {"Picture": {"color": "#FFCC00FF", "fillMethod": "Radial360"}, "Button": {}}})";
        }
        json += "]}";
    }
    return json + "]}";
}

// Parse and build a 501-object layout from memory, Awake and OnEnable included.
void BM_LoadLayout500(benchmark::State& state) {
    UiBench ui;
    const std::string text = Layout500();
    for (auto _ : state) {
        SceneObject* root = Layout::InstantiateText(text, "bench.json", ui.canvas);
        benchmark::DoNotOptimize(root);
        // Destroying the tree and stepping a frame stay off the clock, so the figure covers the
        // build alone.
        state.PauseTiming();
        SceneObject::Destroy(root);
        ui.engine->StepFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLayout500)->Unit(benchmark::kMillisecond);

}  // namespace
