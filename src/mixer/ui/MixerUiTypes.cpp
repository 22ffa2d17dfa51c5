#include "mixer/ui/MixerUiTypes.h"

#include "mixer/ui/GameUI.h"
#include "mixer/ui/TransitionPanel.h"
#include "platform/core/Registry.h"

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
}

}  // namespace Beatloom
