#include "app/GameSetup.h"

#include "app/TestScene.h"
#include "checkpoint/CheckpointGame.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "mixer/ui/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/host/ChannelHost.h"
#include "shell/Constant.h"

namespace doorbeat {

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
    // Until the start-up shell exists, a launch opens the mixer.
    engine.LoadScene(Beatloom::SceneController::kLoadingScene);
}

const char* DemoScriptResource() {
    return "Demo/MixerSession";
}

}  // namespace doorbeat
