#include "checkpoint/CheckpointGame.h"

#include "checkpoint/services/ServiceTypes.h"
#include "platform/data/Layout.h"

void RegisterCheckpointGame(plat::Engine& engine) {
    RegisterServiceTypes();
    plat::Layout::RegisterScenes(engine, "Checkpoint/Scenes");
}
