#include "mixer/ui/MixerUiTypes.h"

#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerPanels.h"
#include "mixer/ui/MixerScenes.h"
#include "mixer/ui/StageSlots.h"
#include "mixer/ui/TransitionPanel.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

namespace {
template <class T>
void RegisterPanel() {
    auto type = plat::Registry::Get().Register<T>(T::kTypeName);
    UI::BasicPanel::RegisterPanelFields(type);
}
}  // namespace

void RegisterMixerUiTypes() {
    plat::Registry::Get().Register<UI::GameUI>("GameUI").ReadOnly(
        "panelDic", [](const UI::GameUI& ui) { return ui.OpenPanelNames(); });
    RegisterPanel<UI::TransitionPanel>();

    auto mainMenu = plat::Registry::Get().Register<UI::MainMenuPanel>(UI::MainMenuPanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(mainMenu);
    auto theme = plat::Registry::Get().Register<UI::ThemePanel>(UI::ThemePanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(theme);
    auto list = plat::Registry::Get().Register<UI::MiniThemePanel>(UI::MiniThemePanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(list).Field("gridTransform", &UI::MiniThemePanel::gridTransform);
    auto game = plat::Registry::Get().Register<UI::GamePanel>(UI::GamePanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(game)
        .Operation("Click_Home", &UI::GamePanel::Click_Home)
        .Operation("Click_Theme", &UI::GamePanel::Click_Theme)
        .Operation("Click_Remove", &UI::GamePanel::Click_Remove)
        .Operation("Click_Pause", &UI::GamePanel::Click_Pause);
    auto special = plat::Registry::Get().Register<UI::SuperGlimboPanel>(UI::SuperGlimboPanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(special).Operation("Click_Start", &UI::SuperGlimboPanel::Click_Start);
    auto tutorial = plat::Registry::Get().Register<UI::TutorialPanel>(UI::TutorialPanel::kTypeName);
    UI::BasicPanel::RegisterPanelFields(tutorial)
        .Operation("Click_Next", &UI::TutorialPanel::Click_Next)
        .Operation("Click_Prev", &UI::TutorialPanel::Click_Prev)
        .Operation("Click_Agree", &UI::TutorialPanel::Click_Agree);
    plat::Registry::Get()
        .Register<UI::GameThemeItem>("GameThemeItem")
        .ReadOnly("Theme", [](const UI::GameThemeItem& item) {
            return item.Theme() ? item.Theme()->ID : std::string();
        });

    plat::Registry::Get()
        .Register<LoadingSceneController>("LoadingSceneController")
        .Field("progressBar", &LoadingSceneController::progressBar)
        .Field("loadingView", &LoadingSceneController::loadingView)
        .Field("errorView", &LoadingSceneController::errorView)
        .Field("errorDetail", &LoadingSceneController::errorDetail);
    plat::Registry::Get()
        .Register<StageSlots>("StageSlots")
        .Field("mTemplate", &StageSlots::mTemplate)
        .Field("mSlotNames", &StageSlots::mSlotNames)
        .Field("mPositions", &StageSlots::mPositions)
        .Field("mScales", &StageSlots::mScales);
    plat::Registry::Get().Register<MainSceneController>("MainSceneController");
    plat::Registry::Get().Register<GameSceneController>("GameSceneController");
}

}  // namespace Beatloom
