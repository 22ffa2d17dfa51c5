#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/GameSetup.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Prefs.h"
#include "platform/host/DesktopHost.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "shell/Localization.h"

namespace {

// The mode selection as a player on channel "hw" reaches it (so every shell button shows, the language
// button too), with every picture localized besides its labels: each picture without a localized pair
// gets one that names its own sprite for both languages.
class ModeSelection {
  public:
    ModeSelection() {
        plat::Log::SetStderrEnabled(false);
        plat::Prefs::Get().InMemory();
        plat::DesktopHostSettings settings;
        settings.channel = "hw";
        settings.reward = true;
        host_ = std::make_shared<plat::DesktopHost>(settings);
        plat::ChannelHost::Install(host_);
        backend_ = std::make_unique<plat::HeadlessBackend>(*engine_);
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
        std::ostringstream ignored;
        plat::ScriptDriver driver(*backend_, *host_, doorbeat::LaunchGame, ignored);
        for (const char* line : {"start", "wait 3.2", "frames 1"}) {
            if (std::string error = driver.Execute(line); !error.empty()) {
                error_ = std::string(line) + ": " + error;
                return;
            }
        }
        if (engine_->ActiveSceneName() != "ModeSelect") {
            error_ = "the launch did not reach the mode selection but " + engine_->ActiveSceneName();
            return;
        }
        engine_->ForEachRoot([&](plat::SceneObject& root) {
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
        engine_->ForEachRoot([&](plat::SceneObject& root) {
            root.GetComponentsInChildren<LocalizationText>(texts, true);
            root.GetComponentsInChildren<LocalizationImage>(images, true);
        });
        labels_ = texts.size();
        pictures_ = images.size();
    }
    ~ModeSelection() {
        backend_.reset();
        engine_.reset();
        plat::Input::Reset();
        plat::Log::SetStderrEnabled(true);
    }

    const std::string& Error() const { return error_; }
    void Step() { backend_->StepFrames(1); }
    std::size_t Labels() const { return labels_; }
    std::size_t Pictures() const { return pictures_; }

  private:
    std::shared_ptr<plat::DesktopHost> host_;
    std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
    std::unique_ptr<plat::HeadlessBackend> backend_;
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
