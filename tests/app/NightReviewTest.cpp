// The hardest challenge night played through the automation driver to its end, then its review: the
// night's story is on the wall, a double let in and a neighbour arrested are both on the review, each
// with what gave the double away ringed on his face or his papers.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ScriptLines.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using doorbeat::testing::DumpedComponent;
using nlohmann::json;

// The script is found next to this source file, through the path the compiler puts in __FILE__.
const std::filesystem::path kNightScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/checkpoint_night.txt";

TEST(NightReview, AHardNightsMistakesAreReviewedWithTheirTellsRinged) {
    plat::testing::ScratchDir dir;
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    // This has to be on disk before the run, which opens its prefs in this folder: FirstTime 0
    // leaves out the first-day walkthrough, so the visitors come as on any day.
    plat::testing::PutFile(data, "prefs.json", R"({"FirstTime": 0})");
    plat::Log::SetStderrEnabled(false);
    // The whole night is over before the first check. The reads below go through its printed lines
    // in the script's order, one line a read, so a dump added to the script needs its read at the
    // same place here.
    doorbeat::testing::ScriptLines run(
        doorbeat::testing::RunScriptLines({"--headless", "--render", "--size", "270x480", "--script",
                                           kNightScript.string(), "--data-dir", data.string()},
                                          dir.Path()));
    plat::Log::SetStderrEnabled(true);

    const json& title = run.Component("GameCanvas/Challenge", "ChallengeTitle");
    EXPECT_EQ(title.value("story", ""), "GameCanvas/Challenge/Story");

    const json& first = run.Component("GameCanvas/Visitors/Character", "Character");
    // The fallback given to value() is a wrong answer, here and in the checks below, so a missing
    // field fails instead of passing by chance.
    EXPECT_FALSE(first.value("really", true));
    EXPECT_EQ(first.value("date", ""), "01/1955") << "a card one month out of date";
    // The same path again is the next visitor, as each read takes a new line: this one is the
    // second, a double too.
    EXPECT_FALSE(run.Component("GameCanvas/Visitors/Character", "Character").value("really", true));
    EXPECT_TRUE(run.Component("GameCanvas/Visitors/Character", "Character").value("really", false))
        << "the third visitor is the neighbour himself";
    const json& fourth = run.Component("GameCanvas/Visitors/Character", "Character");
    EXPECT_FALSE(fourth.value("really", true));
    EXPECT_EQ(fourth.value("tell", ""), "眼镜框是金色的");
    // These 18 dumps are read only to reach the GameManager line; Next still fails if one is
    // missing or has another path.
    for (int visitor = 5; visitor <= 22; ++visitor) run.Next("dump", "GameCanvas/Visitors/Character");

    const json& day = run.Component("GameManager", "GameManager");
    EXPECT_EQ(day.value("escape_Count", -1), 10);
    EXPECT_EQ(day.value("wrong_Count", -1), 1);
    EXPECT_TRUE(run.Next("dump", "GameCanvas/view_Result/ReviewOpen").value("active", false))
        << "the result screen offers the review";

    // One page per mistake, in the order they were made: 10 doubles let in and 1 neighbour arrested.
    const json& expired = run.Component("GameCanvas/view_Review", "NightReview");
    EXPECT_EQ(expired.value("mistakes", 0), 11);
    EXPECT_EQ(expired.value("pageIndex", -1), 0);
    EXPECT_EQ(expired.value("faceRings", -1), 0) << "his face is the neighbour's own";
    // The ringed rows come as one string, so each name is looked for inside it, whatever the order
    // or the separators.
    const std::string ringed = expired.value("ringedRows", "");
    EXPECT_NE(ringed.find("Date"), std::string::npos) << ringed;
    EXPECT_NE(ringed.find("Stamp"), std::string::npos) << "a double's request has no stamp";

    const json& neighbour = run.Component("GameCanvas/view_Review", "NightReview");
    EXPECT_EQ(neighbour.value("pageIndex", -1), 1);
    EXPECT_EQ(neighbour.value("faceRings", -1), 0);
    EXPECT_EQ(neighbour.value("ringedRows", "?"), "") << "the neighbour's papers were all right";

    // Pages 0, 1 and 2 are the first, third and fourth visitors. The second was handled rightly
    // and has no page.
    const json& glasses = run.Component("GameCanvas/view_Review", "NightReview");
    EXPECT_EQ(glasses.value("pageIndex", -1), 2);
    EXPECT_EQ(glasses.value("faceRings", -1), 2) << "a ring on each lens";

    EXPECT_FALSE(run.Next("dump", "GameCanvas/view_Review").value("active", true)) << "closed again";
    EXPECT_EQ(DumpedComponent(run.Next("dump", "GameCanvas"), "GameCanvas").value("open", json::array()),
              json::array({"view_Result"}))
        << "back on the result screen";
    EXPECT_EQ(run.Next("prefs").value("prefs", json::object()).value("BestGrade_5", ""), "E")
        << "the level keeps its grade: ten doubles let in and a wrong arrest";
    // The run worked in the scratch folder, so the script's relative picture names landed there.
    // Only their existence is checked.
    for (const char* shot : {"night_expired_card.png", "night_review_date.png", "night_review_face.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
}

}  // namespace
