#include "checkpoint/CheckpointGame.h"

#include <optional>
#include <string>

#include "checkpoint/DayTypes.h"
#include "checkpoint/DeskTypes.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/film/TutorialMgr.h"
#include "checkpoint/menu/LoadScene.h"
#include "checkpoint/menu/MainMgr.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/SceneFlow.h"
#include "checkpoint/services/ServiceTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/Layout.h"

namespace {

constexpr const char* kScenes = "Checkpoint/Scenes";
constexpr const char* kDayLayout = "Checkpoint/Scenes/Game";

// `level` 0 is a normal day; a challenge night plays by its line of the night table.
void BuildDay(std::optional<std::uint64_t> seed, int level) {
    CharacterMgr::SetDaySeed(seed);
    CharacterMgr::SetNight(level, CheckpointGame::kLevelCount);
    plat::Layout::BuildScene(kDayLayout);
}

}  // namespace

plat::GameEntry CheckpointGame::Register(plat::Engine& engine) {
    RegisterServiceTypes();
    RegisterDayTypes();
    RegisterDeskTypes();
    RegisterAlbumTypes();
    MainMgr::RegisterType();
    LoadScene::RegisterType();
    RegisterFilmTypes();
    plat::Layout::RegisterScenes(engine, kScenes, {SceneFlow::kGame});
    // A day opened from the menu draws afresh, so the seed a challenge day left behind does not follow
    // it there.
    engine.RegisterScene(SceneFlow::kGame, [](plat::Scene&) { BuildDay(std::nullopt, 0); });
    // Challenge nights are named by their number, as the level buttons load them.
    for (int level = 1; level <= kLevelCount; ++level) {
        engine.RegisterScene(std::to_string(level),
                             [level, seed = kLevelSeeds[level - 1]](plat::Scene&) { BuildDay(seed, level); });
    }
    // No loading screen of its own: the shell shows its content arriving; every scene is its own.
    return {"checkpoint", "Checkpoint", SceneFlow::kMain, {}, {}};
}
