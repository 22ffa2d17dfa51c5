#include "checkpoint/services/SceneFlow.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"

void SceneFlow::LoadThroughLoading(std::string_view target) {
    plat::Prefs::Get().SetString(kSceneKey, target);
    plat::Engine::Current().LoadScene(kLoading);
}

bool SceneFlow::IsChallengeDay(std::string_view sceneName) {
    return !sceneName.empty() &&
           std::all_of(sceneName.begin(), sceneName.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SceneFlow::LeaveDay(std::string_view sceneName) {
    if (IsChallengeDay(sceneName)) {
        plat::Engine::Current().LoadScene(kChallengeDays);
    } else {
        LoadThroughLoading(kMain);
    }
}

std::string SceneFlow::NextScene() {
    return plat::Prefs::Get().GetString(kSceneKey, kMain);
}
