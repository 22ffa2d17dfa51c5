#include "app/GameSetup.h"

#include "app/TestScene.h"
#include "checkpoint/CheckpointGame.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "platform/core/Engine.h"
#include "platform/host/ChannelHost.h"
#include "shell/Constant.h"
#include "shell/Health.h"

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
    // Every launch passes the start-up screen; its notice then leads to the mode selection.
    Health::InstallStartUp(engine);
    engine.LoadScene(Health::kSceneName);
}

const char* DemoScriptResource() {
    return "Demo/MixerSession";
}

}  // namespace doorbeat
