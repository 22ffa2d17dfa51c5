#include "mixer/ui/MixerUiTypes.h"

#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerPanels.h"
#include "mixer/ui/MixerScenes.h"
#include "mixer/ui/MixesPanel.h"
#include "mixer/ui/StageSlots.h"
#include "mixer/ui/TransitionPanel.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

namespace {
// A panel type with the fields every panel shares; the caller adds its own.
template <class T>
plat::TypeBuilder<T> RegisterPanel() {
    auto type = plat::Registry::Get().Register<T>(T::kTypeName);
    UI::BasicPanel::RegisterPanelFields(type);
    return type;
}
}  // namespace

void RegisterMixerUiTypes() {
    plat::Registry::Get().Register<UI::GameUI>("GameUI").ReadOnly(
        "panelDic", [](const UI::GameUI& ui) { return ui.OpenPanelNames(); });
    RegisterPanel<UI::TransitionPanel>();
    RegisterPanel<UI::MainMenuPanel>();
    RegisterPanel<UI::MixesPanel>()
        .ReadOnly("entries",
                  [](const UI::MixesPanel& panel) {
                      // One line per row as the list shows it.
                      std::vector<std::string> lines;
                      for (const UI::MixEntry& e : panel.Entries())
                          lines.push_back(UI::MixesPanel::RowText(e));
                      return lines;
                  })
        .ReadOnly("playing", [](const UI::MixesPanel& panel) { return panel.Playing(); })
        .ReadOnly("progress", [](const UI::MixesPanel& panel) { return panel.Progress(); })
        .Operation("Refresh", &UI::MixesPanel::Refresh);
    RegisterPanel<UI::ThemePanel>();
    RegisterPanel<UI::MiniThemePanel>().Field("gridTransform", &UI::MiniThemePanel::gridTransform);
    RegisterPanel<UI::GamePanel>()
        .Operation("Click_Home", &UI::GamePanel::Click_Home)
        .Operation("Click_Theme", &UI::GamePanel::Click_Theme)
        .Operation("Click_Remove", &UI::GamePanel::Click_Remove)
        .Operation("Click_Pause", &UI::GamePanel::Click_Pause);
    RegisterPanel<UI::SuperGlimboPanel>().Operation("Click_Start", &UI::SuperGlimboPanel::Click_Start);
    RegisterPanel<UI::TutorialPanel>()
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
