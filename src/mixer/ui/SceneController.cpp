/*
 * Asks the current engine for the scene name, empty when no engine exists, and passes scene
 * switches to it.
 */
#include "mixer/ui/SceneController.h"

#include "platform/core/Engine.h"

namespace Beatloom {

std::string SceneController::CurrentSceneName() {
    return plat::Engine::Exists() ? plat::Engine::Current().ActiveSceneName() : std::string();
}

void SceneController::LoadScene(std::string_view name) {
    plat::Engine::Current().LoadScene(std::string(name));
}

}  // namespace Beatloom
