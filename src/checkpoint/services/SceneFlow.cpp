#include "checkpoint/services/SceneFlow.h"

#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"

void SceneFlow::LoadThroughLoading(std::string_view target) {
    plat::Prefs::Get().SetString(kSceneKey, target);
    plat::Engine::Current().LoadScene(kLoading);
}

std::string SceneFlow::NextScene() {
    return plat::Prefs::Get().GetString(kSceneKey, kMain);
}
