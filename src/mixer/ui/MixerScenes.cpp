#include "mixer/ui/MixerScenes.h"

#include <algorithm>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerPanels.h"
#include "mixer/ui/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"

namespace Beatloom {

void LoadingSceneController::Start() {
    // The tables are read here, so a broken one is met on this screen and not halfway into a menu.
    BeatloomProj::Interface();
    if (const std::string& reason = BeatloomProj::StartupError(); !reason.empty()) {
        ShowStartupError(reason);
        return;
    }
    mStartedAt = plat::Time::Now();
    StartTask(LoadMainLater());
}

void LoadingSceneController::ShowStartupError(const std::string& reason) {
    mFailed = true;
    if (plat::SceneObject* view = loadingView.Get()) view->SetActive(false);
    if (plat::SceneObject* view = errorView.Get()) view->SetActive(true);
    if (plat::Label* detail = errorDetail.Get()) detail->SetText(reason);
}

void LoadingSceneController::Update() {
    if (mFailed) return;
    if (plat::Picture* bar = progressBar.Get()) {
        // The bar also waits for the mixer's pictures and sounds where they are still downloading.
        const float shown = static_cast<float>((plat::Time::Now() - mStartedAt) / kSeconds);
        bar->SetFillAmount(
            std::min(shown, plat::Engine::Current().SceneArrived(SceneController::kMainScene)));
    }
}

plat::Task LoadingSceneController::LoadMainLater() {
    co_await plat::WaitSeconds{kSeconds};
    SceneController::LoadScene(SceneController::kMainScene);
}

void MainSceneController::Start() {
    if (UI::GameUI* ui = UI::GameUI::Instance()) ui->ShowPanel<UI::MainMenuPanel>();
}

void GameSceneController::Start() {
    // Starts the mixer before any panel asks for it.
    const GameModel* model = BeatloomProj::Interface().GetModel<GameModel>();
    // The theme's loops decode a slice a frame while the player looks at the stage, not in the frame of
    // a drop.
    if (const RhythmTheme* theme = model ? model->CurrentTheme() : nullptr)
        BeatloomProj::Interface().GetSystem<ResSystem>()->PreloadRoleSounds(*theme);
    UI::GameUI* ui = UI::GameUI::Instance();
    if (!ui) return;
    ui->ShowPanel<UI::GamePanel>();
    if (plat::Prefs::Get().GetInt(kTutorialKey, 0) != 1) {
        // Marked as seen once it is on screen, whether or not the player agrees.
        ui->ShowPanel<UI::TutorialPanel>([] { plat::Prefs::Get().SetInt(kTutorialKey, 1); });
    }
}

void GameSceneController::Update() {
    if (plat::Input::GetKeyDown("Space"))
        BeatloomProj::Interface().GetSystem<RhythmSystem>()->PrintController();
}

}  // namespace Beatloom
