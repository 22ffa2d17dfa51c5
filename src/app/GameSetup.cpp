#include "app/GameSetup.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/TestScene.h"
#include "checkpoint/CheckpointGame.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/SceneFlow.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/host/ChannelHost.h"
#include "platform/ui/FaultView.h"
#include "platform/ui/Notice.h"
#include "shell/Constant.h"
#include "shell/Health.h"
#include "shell/Localization.h"

namespace doorbeat {
namespace {

// The challenge days: level n is the checkpoint game's day drawn from a seed of its own, so it always
// brings the same visitors and players can compare their grades.
constexpr std::uint64_t kLevelSeeds[] = {19550201, 19550202, 19550203, 19550204, 19550205};
constexpr const char* kDayLayout = "Checkpoint/Scenes/Game";

void BuildDay(std::optional<std::uint64_t> seed) {
    CharacterMgr::SetDaySeed(seed);
    plat::Layout::BuildScene(kDayLayout);
}

// The level scenes, named by their number as the level buttons load them. A day opened from the
// checkpoint menu draws afresh, so the seed a level left behind does not follow it there.
void RegisterLevels(plat::Engine& engine) {
    for (std::size_t level = 0; level < std::size(kLevelSeeds); ++level) {
        engine.RegisterScene(std::to_string(level + 1),
                             [seed = kLevelSeeds[level]](plat::Scene&) { BuildDay(seed); });
    }
    engine.RegisterScene(SceneFlow::kGame, [](plat::Scene&) { BuildDay(std::nullopt); });
}

void ShowProgressNotice(plat::Prefs::OpenProblem problem, const std::string& reason) {
    plat::Notice* notice = plat::Notice::Show("Shell/ProgressNotice", "Panel/Detail", reason);
    plat::SceneObject* title = notice ? notice->GameObject().Find("Panel/Title") : nullptr;
    LocalizationText* text = title ? title->GetComponent<LocalizationText>() : nullptr;
    if (text && problem == plat::Prefs::OpenProblem::Unreadable) text->key = "progress.unreadable";
}

// Broken packaged data, failed saves and progress that could not be read are told the player on the
// shell's cards. The store opens before there is a screen, so what it met waits for the first frame.
void ShowFaultsAndFailedSaves(plat::Engine& engine) {
    engine.Service<plat::FaultView>().SetLayout("Shell/Fault");
    plat::Prefs& prefs = plat::Prefs::Get();
    prefs.SetSaveFailureHandler(
        [](const std::string& reason) { plat::Notice::Show("Shell/SaveNotice", "Panel/Detail", reason); });
    using Problem = std::optional<std::pair<plat::Prefs::OpenProblem, std::string>>;
    auto pending = std::make_shared<Problem>();
    engine.AddHook(plat::Engine::Phase::LateUpdate, [pending] {
        if (!*pending) return;
        const auto [problem, reason] = std::move(**pending);
        pending->reset();
        ShowProgressNotice(problem, reason);
    });
    prefs.SetOpenProblemHandler([pending](plat::Prefs::OpenProblem problem, const std::string& reason) {
        pending->emplace(problem, reason);
    });
}

}  // namespace

int LevelCount() {
    return static_cast<int>(std::size(kLevelSeeds));
}

void RegisterGames(plat::Engine& engine) {
    RegisterTestSceneTypes();
    RegisterShellTypes();
    Beatloom::BeatloomProj::RegisterTypes();
    Beatloom::RegisterMixerUiTypes();
    Beatloom::RegisterStageTypes();
    RegisterCheckpointGame(engine);
    RegisterLevels(engine);
    ShowFaultsAndFailedSaves(engine);
    // The game's own quit (test mode) goes the same way as the host's: the window closes.
    Constant::SetQuitHandler([] { plat::ChannelHost::Get().Call("exit"); });
}

void LaunchGame(plat::Engine& engine) {
    // Every launch passes the start-up screen; its notice then leads to the mode selection.
    Health::InstallStartUp(engine);
    engine.LoadScene(Health::kSceneName);
}

const char* DemoScriptResource() {
    return "Demo/MixerSession";
}

}  // namespace doorbeat
