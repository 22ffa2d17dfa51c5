// The guided first day from a fresh store, played through the automation driver: the nine guide
// texts, the thirty steps of the walkthrough (neighbour 0 let in, neighbour 1's double reported),
// "FirstTime" stored as 0 at the end, and a second day from the menu without the walkthrough.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScriptLines.h"
#include "support/ScratchDir.h"

namespace {

using doorbeat::testing::DumpedComponent;
using nlohmann::json;

const std::filesystem::path kScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/checkpoint_first_day.txt";

class CheckpointFirstDay : public ::testing::Test {
  protected:
    std::vector<json> Run() {
        const auto data = dir_ / "data";
        std::filesystem::create_directories(data);  // empty: a first run
        // The script's screenshots land in the scratch folder.
        return doorbeat::testing::RunScriptLines({"--headless", "--render", "--script", kScript.string(),
                                                  "--seed", "3", "--data-dir", data.string()},
                                                 dir_.Path());
    }
    plat::testing::ScratchDir dir_;
};

TEST_F(CheckpointFirstDay, TheWalkthroughTeachesTwoVisitorsOnceAndTheNextDayHasNone) {
    const std::vector<json> lines = Run();
    ASSERT_GT(lines.size(), 40u);
    auto dumps = [&](const std::string& path) {
        std::vector<json> found;
        for (const json& line : lines) {
            if (line.value("dump", "") == path) found.push_back(line);
        }
        return found;
    };

    // The nine guide texts, read one by one.
    const std::vector<json> dialogs = dumps("**/DialogMgr");
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(DumpedComponent(dialogs[0], "DialogMgr").value("dialog_Str", ""), "欢迎并祝贺你的新工作");
    EXPECT_EQ(DumpedComponent(dialogs[1], "DialogMgr").value("dialog_Str", ""),
              "你的任务是验证你所在大楼的邻居出入情况");
    EXPECT_EQ(DumpedComponent(dialogs[2], "DialogMgr").value("dialog_Str", ""), "祝你好运!");

    // Every step in order; a tap beside the pointed control (the lock, the ID card at step 1) is no step.
    std::vector<int> steps;
    std::vector<bool> guiding;
    for (const json& guide : dumps("GameCanvas/GuideMgr")) {
        steps.push_back(DumpedComponent(guide, "GuideMgr").value("guide_Index", -1));
        guiding.push_back(DumpedComponent(guide, "GuideMgr").value("guiding", false));
    }
    EXPECT_EQ(steps, (std::vector<int>{0,  1,  1,  3,  4,  6,  7,  8,  10, 11, 13, 14,
                                       15, 16, 18, 21, 22, 23, 25, 28, 29, 30, 0}));
    EXPECT_EQ(guiding,
              (std::vector<bool>{true, true, true, true, true, true, true, true, true, true,  true, true,
                                 true, true, true, true, true, true, true, true, true, false, false}));

    // Step 1: a dimmed frame with a hole over today's list.
    const json mask = DumpedComponent(dumps("GameCanvas/GuideMgr/Guide/GuideMask").at(0), "GuideMask");
    EXPECT_EQ(mask.value("vertices", 0), 8);
    EXPECT_EQ(mask.value("triangles", 0), 8);
    EXPECT_EQ(mask["_targetMin"], json({-488.0, -540.0, 0.0}));
    EXPECT_EQ(mask["_targetMax"], json({-192.0, -120.0, 0.0}));
    EXPECT_EQ(DumpedComponent(dumps("GameCanvas").at(0), "GameCanvas")["open"], json::array({"view_Todays"}));

    // The looks are compared under a blue marker for the neighbour and a red one for the double.
    EXPECT_TRUE(dumps("GameCanvas/GuideMgr/Guide/HighlightBlue").at(0).value("active", false));
    EXPECT_TRUE(dumps("GameCanvas/GuideMgr/Guide/HighlightRed").at(0).value("active", false));

    const std::vector<json> visitors = dumps("GameCanvas/Visitors/Character");
    ASSERT_GE(visitors.size(), 3u);
    EXPECT_EQ(DumpedComponent(visitors[0], "Character").value("name", ""), "王德明");
    EXPECT_TRUE(DumpedComponent(visitors[0], "Character").value("really", false));
    EXPECT_FALSE(DumpedComponent(visitors[0], "Character").value("checking", true))
        << "let in, walking through the door";
    EXPECT_EQ(DumpedComponent(visitors[1], "Character").value("name", ""), "李秀英");
    EXPECT_FALSE(DumpedComponent(visitors[1], "Character").value("really", true)) << "neighbour 1's double";
    EXPECT_TRUE(DumpedComponent(visitors[1], "Character").value("checking", false));

    // The end of the walkthrough: the overlay gone, "FirstTime" stored, and the double's arrest counted.
    EXPECT_FALSE(dumps("GameCanvas/GuideMgr/Guide").at(0).value("active", true));
    auto prefs = std::find_if(lines.begin(), lines.end(), [](const json& l) { return l.contains("prefs"); });
    ASSERT_NE(prefs, lines.end());
    EXPECT_EQ((*prefs)["prefs"].value("FirstTime", -1), 0);
    EXPECT_EQ(DumpedComponent(dialogs[3], "DialogMgr").value("dialog_Str", ""),
              "成功抓捕到一名伪人，你可以继续工作了");
    const json day = DumpedComponent(dumps("GameManager").at(0), "GameManager");
    EXPECT_EQ(day.value("capture_Count", -1), 1);
    EXPECT_EQ(day.value("wrong_Count", -1), 0);
    EXPECT_EQ(day.value("escape_Count", -1), 0);

    // Home, and the next day from the menu: its guide texts, then no overlay and visitors as drawn.
    std::vector<std::string> scenes;
    for (const json& line : lines) {
        if (line.contains("scene")) scenes.push_back(line["scene"]);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Main", "Game"}));
    EXPECT_EQ(DumpedComponent(dialogs[4], "DialogMgr").value("dialog_Str", ""), "欢迎并祝贺你的新工作");
    EXPECT_FALSE(dumps("GameCanvas/GuideMgr/Guide").at(1).value("active", true));
    const json today = DumpedComponent(dumps("CharacterMgr").at(0), "CharacterMgr")["todaylist"];
    EXPECT_GE(today.size(), 6u);
    EXPECT_LE(today.size(), 9u);
    EXPECT_TRUE(DumpedComponent(visitors.back(), "Character").value("checking", false))
        << "the day's first visitor";
    EXPECT_EQ(DumpedComponent(dumps("GameCanvas").back(), "GameCanvas")["open"], json::array({"view_Info"}))
        << "the desk answers without a guide step";
}

}  // namespace
