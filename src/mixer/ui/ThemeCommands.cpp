/*
 * Turns theme and colour choices into changes of the game model. Where the change would be seen,
 * it travels as a callback to the transition panel and runs later than OnExecute.
 */
#include "mixer/ui/ThemeCommands.h"

#include "mixer/model/GameModel.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/SceneController.h"
#include "mixer/ui/TransitionPanel.h"
#include "shell/Constant.h"

namespace Beatloom {
namespace {

// Shows the transition and runs the change once it is opaque, then lets it fade out.
void BehindTransition(std::function<void()> change) {
    UI::GameUI* ui = UI::GameUI::Instance();
    if (!ui) return;
    ui->ShowPanel<UI::TransitionPanel>([change = std::move(change)] {
        change();
        // The instance is fetched again because the panel calls this later, when the UI found
        // above may be gone.
        if (UI::GameUI* current = UI::GameUI::Instance()) current->HidePanel<UI::TransitionPanel>();
    });
}

}  // namespace

void ChangeThemeCommand::OnExecute() {
    if (!mTheme) return;
    Constant::Instance().changeState(4);
    GameModel* model = GetModel<GameModel>();
    // The lambda gets its own copy of the pointer, so it does not depend on the command outliving
    // OnExecute.
    const RhythmTheme* theme = mTheme;
    BehindTransition([model, theme] { model->SetCurrentTheme(*theme); });
    if (mCallback) mCallback();
}

ChangeThemeColorCommand::ChangeThemeColorCommand(std::optional<std::string> color)
    : mColor(std::move(color)) {
    // The switch happens at the end of the frame, so an OnExecute in the same frame still sees the
    // old scene.
    if (SceneController::CurrentSceneName() != SceneController::kGameScene) {
        SceneController::LoadScene(SceneController::kGameScene);
    }
}

void ChangeThemeColorCommand::OnExecute() {
    if (!mColor) return;
    GameModel* model = GetModel<GameModel>();
    const std::string scene = SceneController::CurrentSceneName();
    if (scene == SceneController::kMainScene) {
        model->SetCurrentColor(*mColor);
    } else if (scene == SceneController::kGameScene) {
        BehindTransition([model, color = *mColor] { model->SetCurrentColor(color); });
    }
}

}  // namespace Beatloom
