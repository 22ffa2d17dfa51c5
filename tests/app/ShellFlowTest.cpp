// A player's launch through the start-up shell, played by the automation driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ScriptLines.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace {

using nlohmann::json;

const std::filesystem::path kFlowScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/shell_flow.txt";

std::string Text(const json& label) {
    return label.value("text", "");
}

TEST(ShellFlow, NoticeModeSelectionBothWaysBackLanguageAndLevels) {
    plat::Log::SetStderrEnabled(false);
    doorbeat::testing::ScriptLines run(doorbeat::testing::RunScriptLines(
        {"--headless", "--script", kFlowScript.string(), "--channel", "hw", "--holder", "星桥工作室"}));
    plat::Log::SetStderrEnabled(true);

    // The notice on "hw", with the holder the host names, for three seconds.
    EXPECT_EQ(run.Scene(), "health");
    EXPECT_EQ(Text(run.Component("Canvas/Notice/Agency", "Label")), "著作权人：星桥工作室");
    EXPECT_EQ(run.Scene(), "health") << "2.9 s in";
    EXPECT_EQ(run.Scene(), "ModeSelect");

    // Into the mixer and back.
    EXPECT_EQ(run.Scene(), "BeatloomLoading");
    EXPECT_EQ(run.Scene(), "BeatloomMain");
    EXPECT_EQ(run.Scene(), "ModeSelect");
    // Into the checkpoint game and back.
    EXPECT_EQ(run.Scene(), "Main");
    EXPECT_EQ(run.Scene(), "ModeSelect");

    // The language switch shows on the next frame, labels and pictures alike, and is stored.
    EXPECT_EQ(Text(run.Component("Canvas/Modes/BeatloomLoading/Name", "Label")), "节拍小乐队");
    EXPECT_EQ(Text(run.Component("Canvas/Modes/BeatloomLoading/Name", "Label")), "Beatloom");
    EXPECT_EQ(run.Component("Canvas/ShellButtons/LANG", "Picture").value("sprite", ""), "My/Buttons/lang_en");
    EXPECT_EQ(run.Component("LocalizationManager", "LocalizationManager").value("language", ""), "en");
    EXPECT_EQ(run.Next("prefs")["prefs"].value("lang", ""), "en");
    EXPECT_EQ(Text(run.Component("Canvas/BtnPlay/Label", "Label")), "Start the shift")
        << "the other game too";

    // Level 3 is locked and this channel offers no rewards: the tip says so in English.
    run.Next("log");
    EXPECT_EQ(
        run.Next("log")["log"],
        json::array({{{"level", "info"}, {"text", "Host: showTip(\"Levels have not been unlocked\")"}}}));

    // Level 1 plays the checkpoint game's day with the level's seed.
    EXPECT_EQ(run.Scene(), "1");
    EXPECT_EQ(run.Component("CharacterMgr", "CharacterMgr").value("daySeed", -1), 19550201);
    EXPECT_EQ(run.Next("prefs")["prefs"].value("Current_Level", 0), 1);
    EXPECT_TRUE(run.AtEnd());
}

TEST(ShellFlow, TheDesktopHostAnswersTheChannelRewardAndAgeOfTheCommandLine) {
    plat::Log::SetStderrEnabled(false);
    const plat::testing::ScratchDir dir;
    const auto script =
        dir.Write("buttons.txt",
                  "start\nwait 3.2\ndump Canvas/ShellButtons/AGE\ndump Canvas/ShellButtons/REWARD\n"
                  "dump Canvas/ShellButtons/MOREGAME\ndump Canvas/ShellButtons/LANG\n");
    doorbeat::testing::ScriptLines run(doorbeat::testing::RunScriptLines(
        {"--headless", "--script", script.string(), "--channel", "oppo", "--reward", "--age", "12"}));
    plat::Log::SetStderrEnabled(true);
    EXPECT_EQ(run.Component("Canvas/ShellButtons/AGE", "Picture").value("sprite", ""), "My/Textrues/12");
    EXPECT_TRUE(run.Next("dump", "Canvas/ShellButtons/REWARD").value("active", false));
    EXPECT_TRUE(run.Next("dump", "Canvas/ShellButtons/MOREGAME").value("active", false));
    EXPECT_FALSE(run.Next("dump", "Canvas/ShellButtons/LANG").value("active", true)) << "only on hw";
}

}  // namespace
