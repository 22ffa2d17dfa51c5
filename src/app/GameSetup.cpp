#include "app/GameSetup.h"

#include "app/TestScene.h"
#include "checkpoint/CheckpointGame.h"
#include "checkpoint/services/SceneFlow.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "mixer/ui/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/host/ChannelHost.h"
#include "shell/Constant.h"

namespace doorbeat {

namespace {
bool launchCheckpoint = false;
}  // namespace

void RegisterGames(plat::Engine& engine) {
    RegisterTestSceneTypes();
    RegisterShellTypes();
    Beatloom::BeatloomProj::RegisterTypes();
    Beatloom::RegisterMixerUiTypes();
    Beatloom::RegisterStageTypes();
    RegisterCheckpointGame(engine);
    // The game's own quit (test mode) goes the same way as the host's: the window closes.
    Constant::SetQuitHandler([] { plat::ChannelHost::Get().Call("exit"); });
}

void LaunchGame(plat::Engine& engine) {
    engine.LoadScene(launchCheckpoint ? SceneFlow::kMain : Beatloom::SceneController::kLoadingScene);
}

bool IsLaunchGame(std::string_view name) {
    return name == "mixer" || name == "checkpoint";
}

void SelectLaunchGame(std::string_view name) {
    launchCheckpoint = name == "checkpoint";
}

const char* DemoScriptResource() {
    return "Demo/MixerSession";
}

}  // namespace doorbeat
