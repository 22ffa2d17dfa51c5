#include "app/GameSetup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TestScene.h"
#include "checkpoint/CheckpointGame.h"
#include "mixer/stage/MixerGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Game.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ContentPackages.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/ui/FaultView.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Notice.h"
#include "shell/Constant.h"
#include "shell/Health.h"
#include "shell/Localization.h"

namespace doorbeat {
namespace {

// The shell's card over a screen whose next scene waits for its game's content.
constexpr const char* kContentCard = "ContentLoading";

// Every game of the program, in the order they register.
std::vector<std::unique_ptr<plat::Game>> MakeGames() {
    std::vector<std::unique_ptr<plat::Game>> games;
    games.push_back(std::make_unique<Beatloom::MixerGame>());
    games.push_back(std::make_unique<CheckpointGame>());
    return games;
}

// A game whose tile would open nothing, or whose resources are not installed, is told the packager.
void CheckEntry(const plat::Engine& engine, const plat::GameEntry& entry) {
    if (!engine.HasScene(entry.menuScene)) {
        plat::Log::Error("Games: the " + entry.name + " game's menu scene \"" + entry.menuScene +
                         "\" is not registered");
    }
    bool found = false;
    for (const std::filesystem::path& root : plat::Resources::Get().Roots()) {
        std::error_code ec;
        found = found || std::filesystem::is_directory(root / entry.resourceFolder, ec);
    }
    if (!found) {
        plat::Log::Error("Games: the " + entry.name + " game's resource folder \"" + entry.resourceFolder +
                         "\" is under none of the resource roots");
    }
}

// A game's scenes wait for its content package (all of them but its own loading screen, which comes with
// the shell's data). While a scene waits, the shell's card shows how much has arrived, unless a game's
// loading screen is showing it; a download that failed is told on a notice and tried again.
void WaitForContent(plat::Engine& engine, std::vector<std::string> loadingScenes) {
    plat::ContentPackages& packages = plat::ContentPackages::Get();
    engine.SetSceneArrival([&packages](const std::string& scene) { return packages.SceneArrived(scene); });
    packages.SetFailureHandler([](const std::string&, const std::string& reason) {
        plat::Notice::Show("Shell/DownloadNotice", "Panel/Detail", reason);
    });
    engine.AddHook(plat::Engine::Phase::LateUpdate, [&engine, loadingScenes = std::move(loadingScenes)] {
        const std::string& waiting = engine.PendingSceneName();
        const float arrived = waiting.empty() ? 1 : engine.SceneArrived(waiting);
        const bool ownScreen = std::find(loadingScenes.begin(), loadingScenes.end(),
                                         engine.ActiveSceneName()) != loadingScenes.end();
        plat::SceneObject* card = engine.Find(kContentCard);
        if (arrived >= 1 || ownScreen) {
            if (card) plat::SceneObject::Destroy(card);
            return;
        }
        if (!card) {
            card = plat::Layout::Instantiate(std::string("Shell/") + kContentCard);
            if (!card) return;
            card->MarkSurviveLoads();
        }
        plat::SceneObject* fill = card->Find("Panel/Track/Fill");
        if (plat::Picture* bar = fill ? fill->GetComponent<plat::Picture>() : nullptr)
            bar->SetFillAmount(arrived);
    });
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

void RegisterGames(plat::Engine& engine) {
    RegisterTestSceneTypes();
    RegisterShellTypes();
    std::vector<std::string> loadingScenes;
    for (const std::unique_ptr<plat::Game>& game : MakeGames()) {
        const std::vector<std::string> before = engine.SceneNames();
        const plat::GameEntry entry = game->Register(engine);
        CheckEntry(engine, entry);
        std::vector<std::string> scenes = entry.sharedScenes;
        for (const std::string& scene : engine.SceneNames()) {
            if (scene != entry.loadingScene && !std::binary_search(before.begin(), before.end(), scene))
                scenes.push_back(scene);
        }
        plat::ContentPackages::Get().Assign(entry.name, scenes);
        if (!entry.loadingScene.empty()) loadingScenes.push_back(entry.loadingScene);
    }
    WaitForContent(engine, std::move(loadingScenes));
    ShowFaultsAndFailedSaves(engine);
    // The game's own quit (test mode) goes the same way as the host's: the window closes.
    Constant::SetQuitHandler([] { plat::ChannelHost::Get().Call("exit"); });
}

void LaunchGame(plat::Engine& engine) {
    // Every launch passes the start-up screen; its notice then leads to the mode selection.
    Health::InstallStartUp(engine);
    engine.LoadScene(Health::kSceneName);
}

std::vector<std::string> LaunchSounds() {
    // The ambience of the start-up notice and the mode selection.
    return {"Shell/Music/Ambience"};
}

const char* DemoScriptResource() {
    return "Demo/MixerSession";
}

}  // namespace doorbeat
