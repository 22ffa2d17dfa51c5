/*
 * Passes the next scene's name through the prefs, where LoadThroughLoading stores it and NextScene
 * reads it back, with MayOpen as the test to apply before opening it.
 */
#include "checkpoint/services/SceneFlow.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
#include "shell/LevelSelectBtn.h"

void SceneFlow::LoadThroughLoading(std::string_view target) {
    plat::Prefs::Get().SetString(kSceneKey, target);
    plat::Engine::Current().LoadScene(kLoading);
}

bool SceneFlow::IsChallengeDay(std::string_view sceneName) {
    // all_of holds on an empty range, so an empty name needs its own test.
    return !sceneName.empty() &&
           std::all_of(sceneName.begin(), sceneName.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SceneFlow::LeaveDay(std::string_view sceneName) {
    if (IsChallengeDay(sceneName)) {
        // Loaded directly, so the stored target stays as it was.
        plat::Engine::Current().LoadScene(kChallengeDays);
    } else {
        LoadThroughLoading(kMain);
    }
}

std::string SceneFlow::NextScene() {
    return plat::Prefs::Get().GetString(kSceneKey, kMain);
}

bool SceneFlow::MayOpen(std::string_view target) {
    if (!plat::Engine::Current().HasScene(target)) return false;
    if (target == kMain || target == kTutorial || target == kGame) return true;
    // A level scene is named by its number, written as the level buttons write it.
    int level = 0;
    const auto [end, ec] = std::from_chars(target.data(), target.data() + target.size(), level);
    // Parsing alone would take "07" as 7; writing the number back gives "7", which differs, so the
    // name is refused. "7x" fails because parsing stops before its end.
    const bool number = !target.empty() && ec == std::errc() && end == target.data() + target.size() &&
                        std::to_string(level) == target;
    return number && level >= 1 && level <= LevelSelectBtn::UnlockedLevel();
}
