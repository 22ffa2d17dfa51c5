#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "headless_game.h"
#include "platform/core/Engine.h"
#include "platform/host/DesktopHost.h"
#include "platform/ui/Graphics.h"
#include "shell/Localization.h"

namespace {

constexpr const char* kOpenModeSelection[] = {"start", "wait 3.2", "frames 1"};

// The mode selection as a player on channel "hw" reaches it (so every shell button shows, the language
// button too), with every picture localized besides its labels: each picture without a localized pair
// gets one that names its own sprite for both languages.
class ModeSelection {
  public:
    ModeSelection() : game_(HwChannel()) {
        if (error_ = game_.Run(kOpenModeSelection); !error_.empty()) return;
        plat::Engine& engine = game_.Engine();
        if (engine.ActiveSceneName() != "ModeSelect") {
            error_ = "the launch did not reach the mode selection but " + engine.ActiveSceneName();
            return;
        }
        engine.ForEachRoot([&](plat::SceneObject& root) {
            std::vector<plat::Picture*> pictures;
            root.GetComponentsInChildren<plat::Picture>(pictures, true);
            for (plat::Picture* picture : pictures) {
                if (picture->GetComponent<LocalizationImage>()) continue;
                auto* image = picture->GameObject().AddComponent<LocalizationImage>();
                image->zh = image->en = picture->Sprite();
            }
        });
        std::vector<LocalizationText*> texts;
        std::vector<LocalizationImage*> images;
        engine.ForEachRoot([&](plat::SceneObject& root) {
            root.GetComponentsInChildren<LocalizationText>(texts, true);
            root.GetComponentsInChildren<LocalizationImage>(images, true);
        });
        labels_ = texts.size();
        pictures_ = images.size();
    }

    const std::string& Error() const { return error_; }
    void Step() { game_.Step(); }
    std::size_t Labels() const { return labels_; }
    std::size_t Pictures() const { return pictures_; }

  private:
    static plat::DesktopHostSettings HwChannel() {
        plat::DesktopHostSettings settings;
        settings.channel = "hw";
        settings.reward = true;
        return settings;
    }

    bench::HeadlessGame game_;
    std::size_t labels_ = 0;
    std::size_t pictures_ = 0;
    std::string error_;
};

// One headless frame of the mode selection: every label looks its key up and every picture compares the
// language, the play badges pulse, the level locks are checked each fixed step; nothing is drawn.
void BM_LocalizedFrame(benchmark::State& state) {
    ModeSelection screen;
    if (!screen.Error().empty()) {
        state.SkipWithError(screen.Error().c_str());
        return;
    }
    // Two seconds settle the new components and every buffer that grows on first use.
    for (int i = 0; i < 120; ++i) screen.Step();
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) screen.Step();
    const double allocations = double(bench::AllocationCount() - allocationsBefore);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["labels"] = double(screen.Labels());
    state.counters["pictures"] = double(screen.Pictures());
}
BENCHMARK(BM_LocalizedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
