#include "checkpoint/CheckpointGame.h"

#include "checkpoint/DayTypes.h"
#include "checkpoint/services/ServiceTypes.h"
#include "platform/data/Layout.h"

void RegisterCheckpointGame(plat::Engine& engine) {
    RegisterServiceTypes();
    RegisterDayTypes();
    plat::Layout::RegisterScenes(engine, "Checkpoint/Scenes");
}
