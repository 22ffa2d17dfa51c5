/*
 * Fills the palette from the model's role rows and refills it on each theme or colour event. Start
 * subscribes and then makes the first build itself, so the palette does not wait for an event. A
 * build runs in a fixed order: grid on, old icons destroyed, new icons made and initialised, grid
 * laid out, and a task started that turns the grid off.
 */
#include "mixer/stage/RhythmItemController.h"

#include <vector>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/stage/RhythmItem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"

namespace Beatloom {

namespace {

plat::SceneObject* MakeIcon(const char* templatePath, plat::SceneObject& palette) {
    plat::SceneObject* icon = plat::SceneObject::Instantiate(templatePath, &palette);
    if (!icon)
        plat::Log::Error(std::string("RhythmItemController: the layout ") + templatePath + " is missing");
    return icon;
}

}  // namespace

void RhythmItemController::Awake() {
    mGameModel = BeatloomProj::Interface().GetModel<GameModel>();
    mGridLayoutGroup = GetComponent<plat::GridLayout>();
}

void RhythmItemController::Start() {
    BeatloomProj& proj = BeatloomProj::Interface();
    proj.RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { GenerateRhythmItem(); })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent&) { GenerateRhythmItem(); })
        .UnRegisterWhenDestroyed(*this);
    GenerateRhythmItem();
}

void RhythmItemController::GenerateRhythmItem() {
    // The previous build left the grid off, so it has to be on again before new icons are placed.
    if (mGridLayoutGroup) mGridLayoutGroup->SetEnabled(true);
    plat::SceneObject& palette = GameObject();
    // Counts down so that removing a child cannot shift those still to come: three children are
    // visited as 2, 1, 0, and an empty palette skips the loop.
    for (std::size_t i = palette.ChildCount(); i-- > 0;) plat::SceneObject::Destroy(palette.Child(i));

    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!theme) return;
    for (const RoleInfo* row : mGameModel->GetRoleInfos(*theme, mGameModel->CurrentColor())) {
        if (row->IsReward() && !Constant::Instance().getReward()) continue;
        // The literal text "NULL" in the command marks a sound row; any other text, even an empty
        // one, makes a command icon.
        if (row->Command() == "NULL") {
            plat::SceneObject* icon = MakeIcon(kRhythmItemTemplate, palette);
            RhythmItem* item = icon ? icon->GetComponentInChildren<RhythmItem>(true) : nullptr;
            if (item) item->SetRhythmName(row->Name());
        } else {
            plat::SceneObject* icon = MakeIcon(kCommandItemTemplate, palette);
            CommandItem* item = icon ? icon->GetComponentInChildren<CommandItem>(true) : nullptr;
            if (item) item->Init(*row);
        }
    }
    if (mGridLayoutGroup) {
        mGridLayoutGroup->LayOutNow();
        StartTask(SwitchGridOffNextFrame(), "SwitchGridOff");
    }
}

plat::Task RhythmItemController::SwitchGridOffNextFrame() {
    co_await plat::WaitFrame{};
    // The handle is tested again because the grid may have gone during the wait.
    if (mGridLayoutGroup) mGridLayoutGroup->SetEnabled(false);
}

void RhythmItemController::RegisterType() {
    plat::Registry::Get()
        .Register<RhythmItemController>("RhythmItemController")
        .Field("mGridLayoutGroup", &RhythmItemController::mGridLayoutGroup)
        .Operation("GenerateRhythmItem", &RhythmItemController::GenerateRhythmItem);
}

}  // namespace Beatloom
