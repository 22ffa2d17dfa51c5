#include "app/GameSetup.h"

#include "app/TestScene.h"
#include "platform/core/Engine.h"

namespace doorbeat {
namespace {
constexpr const char* kFirstScene = "TestScene";
}

void RegisterGames(plat::Engine&) {
    RegisterTestSceneTypes();
}

void LaunchGame(plat::Engine& engine) {
    engine.LoadScene(kFirstScene);
}

const char* DemoScriptResource() {
    return "Demo/TestSession";
}

}  // namespace doorbeat
