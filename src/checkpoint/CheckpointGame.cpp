#include "checkpoint/CheckpointGame.h"

#include "checkpoint/DayTypes.h"
#include "checkpoint/DeskTypes.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/film/TutorialMgr.h"
#include "checkpoint/menu/LoadScene.h"
#include "checkpoint/menu/MainMgr.h"
#include "checkpoint/services/ServiceTypes.h"
#include "platform/data/Layout.h"

void RegisterCheckpointGame(plat::Engine& engine) {
    RegisterServiceTypes();
    RegisterDayTypes();
    RegisterDeskTypes();
    RegisterAlbumTypes();
    MainMgr::RegisterType();
    LoadScene::RegisterType();
    RegisterFilmTypes();
    plat::Layout::RegisterScenes(engine, "Checkpoint/Scenes");
}
