/*
 * Hooks the mixer into the platform engine: one call registers the model, interface and stage
 * types, then returns the entry naming its loading, main and game scenes.
 */
#include "mixer/stage/MixerGame.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "mixer/ui/SceneController.h"

namespace Beatloom {

plat::GameEntry MixerGame::Register(plat::Engine&) {
    BeatloomProj::RegisterTypes();
    RegisterMixerUiTypes();
    RegisterStageTypes();
    return {"mixer",
            "Themes",
            SceneController::kLoadingScene,
            SceneController::kLoadingScene,
            {SceneController::kMainScene, SceneController::kGameScene}};
}

}  // namespace Beatloom
