// A challenge day played through the automation driver: it names itself on the wall and on a banner
// at its start, and its "Home" leads back to the mode selection, where the levels are.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ScriptLines.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

const std::filesystem::path kChallengeScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/checkpoint_challenge.txt";

TEST(ChallengeDay, ItNamesItselfAndHomeLeadsBackToTheLevels) {
    plat::testing::ScratchDir dir;
    plat::testing::PutFile(dir.Path(), "prefs.json", R"({"FirstTime": 0})");
    plat::Log::SetStderrEnabled(false);
    doorbeat::testing::ScriptLines run(
        doorbeat::testing::RunScriptLines({"--headless", "--script", kChallengeScript.string(), "--seed", "3",
                                           "--data-dir", dir.Path().string()}));
    plat::Log::SetStderrEnabled(true);

    EXPECT_EQ(run.Scene(), "ModeSelect");
    EXPECT_EQ(run.Scene(), "1");
    EXPECT_EQ(run.Component("GameCanvas/Challenge/Plate/Text", "Label").value("text", ""), "挑战关卡 1");
    EXPECT_TRUE(run.Next("dump", "GameCanvas/Challenge/Banner").value("active", false))
        << "the banner opens the day";
    EXPECT_FALSE(run.Next("dump", "GameCanvas/Challenge/Banner").value("active", true))
        << "and gives way after 3 s";
    EXPECT_EQ(run.Scene(), "ModeSelect") << "Home from a challenge day";
}

}  // namespace
