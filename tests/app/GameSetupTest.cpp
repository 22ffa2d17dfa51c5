#include "app/GameSetup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "checkpoint/CheckpointGame.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
#include "shell/LevelSelectBtn.h"
#include "support/HeadlessFixture.h"

namespace {

using GameSetup = plat::testing::HeadlessFixture;

// Layouts and the inspector find component types by name, so two games (or a game and the platform)
// must never register the same one: the registry refuses the second with an error.
TEST_F(GameSetup, ThePlatformAndEveryGameRegisterWithoutAnError) {
    plat::RegisterPlatform(*engine_);
    doorbeat::RegisterGames(*engine_);
    for (const plat::LogLine& line : log_.Lines()) {
        EXPECT_NE(line.level, plat::LogLevel::Error) << line.text;
    }
}

class Levels : public GameSetup {
  protected:
    Levels() {
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
    }
    void Open(const std::string& scene) {
        engine_->LoadScene(scene);
        Step(2);  // the scene comes up, then its first frame draws the day
        ASSERT_EQ(engine_->ActiveSceneName(), scene);
    }
    // The main mixer outlives the engine: the day's music and siren are let fade out here, or their tails
    // would sound in the next run of this process (the mixer flow test listens to its own loops).
    ~Levels() override {
        engine_->RegisterScene("Quiet", [](plat::Scene&) {});
        engine_->LoadScene("Quiet");
        Step(30);
    }
    CharacterMgr& Roster() { return *engine_->FindComponent<CharacterMgr>(); }
};

TEST_F(Levels, EveryLevelButtonOpensAChallengeDayThatAlwaysBringsTheSameVisitors) {
    // The mode selection's level buttons and the registered level scenes are one set.
    Open("ModeSelect");
    std::vector<LevelSelectBtn*> buttons;
    engine_->ForEachRoot([&](plat::SceneObject& root) { root.GetComponentsInChildren(buttons, true); });
    std::vector<int> levels;
    for (const LevelSelectBtn* button : buttons) levels.push_back(button->levelName);
    ASSERT_EQ(levels.size(), std::size_t(CheckpointGame::kLevelCount));

    std::map<int, std::vector<int>> todayLists;
    for (int level : levels) {
        SCOPED_TRACE(level);
        Open(std::to_string(level));
        ASSERT_TRUE(CharacterMgr::daySeed.has_value());
        todayLists[level] = Roster().todaylist;
        Open(std::to_string(level));
        EXPECT_EQ(Roster().todaylist, todayLists[level]) << "the same visitors every time";
    }
    EXPECT_NE(todayLists[1], todayLists[2]) << "each level is a day of its own";

    Open("Game");
    EXPECT_FALSE(CharacterMgr::daySeed.has_value()) << "a day from the menu draws afresh";
}

TEST_F(Levels, RetryInALevelPlaysThatLevelAgain) {
    plat::Prefs::Get().SetInt("UnlockLevel", 3);  // the loading screen opens only unlocked levels
    Open("3");
    const std::vector<int> visitors = Roster().todaylist;
    engine_->FindComponent<GameCanvas>()->Button_Click("Retry");
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "Loading");
    StepSeconds(3);
    EXPECT_EQ(engine_->ActiveSceneName(), "3");
    Step();
    EXPECT_EQ(Roster().todaylist, visitors);
}

}  // namespace
