/*
 * Gives the role's body its picture at Start and again after each theme or colour event. Both
 * events end in the same method, which asks the resource system for the current theme's default
 * set and picks one picture from it. Awake has to find the model, the resource system and the
 * picture first; if one of them or the theme is missing, the body is left as it was.
 */
#include "mixer/stage/RoleBodyController.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/stage/StageUtil.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

void RoleBodyController::Awake() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mGameModel = proj.GetModel<GameModel>();
    mResSystem = proj.GetSystem<ResSystem>();
    mBodyImg = GetComponent<plat::Picture>();
}

void RoleBodyController::Start() {
    BeatloomProj& proj = BeatloomProj::Interface();
    proj.RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { UpdateView(); })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent&) { UpdateColor(); })
        .UnRegisterWhenDestroyed(*this);
    UpdateView();
}

void RoleBodyController::UpdateView() {
    ShowDefaultBody();
}

void RoleBodyController::UpdateColor() {
    ShowDefaultBody();
}

void RoleBodyController::ShowDefaultBody() {
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    if (!mBodyImg || !theme || !mResSystem) return;
    const ResSystem::SpriteSet sprites = mResSystem->GetDefaultRoleSprite(*theme, "");
    plat::SpritePtr body = ResSystem::GetChildSprite(sprites, "Body");
    // A set without a "Body" picture lends its first one instead; with an empty set the null goes
    // on to ShowSpriteOrNothing.
    if (!body && !sprites.empty()) body = sprites.front();
    ShowSpriteOrNothing(*mBodyImg, body);
}

void RoleBodyController::RegisterType() {
    plat::Registry::Get()
        .Register<RoleBodyController>("RoleBodyController")
        .Field("mBodyImg", &RoleBodyController::mBodyImg)
        .Operation("UpdateView", &RoleBodyController::UpdateView)
        .Operation("UpdateColor", &RoleBodyController::UpdateColor);
}

}  // namespace Beatloom
