// Broken packaged data as a player meets it: the game goes on where it can and a card says what broke.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

namespace {

using nlohmann::json;

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

const char* kToTheGame =
    "start BeatloomLoading\nwait 3.7\ntap GameUI/MainMenuPanel/Panel/StartBtn\nwait 0.6\ntap "
    "**/Grid/MiniThemeBtn[0]\n"
    "wait 1.0\ntap GameUI/ThemePanel/Panel/StartBtn\nwait 1.0\n";

class FaultScreen : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override {
        plat::Resources::Get().SetRoots(plat::Resources::DefaultRoots());
        plat::Log::SetStderrEnabled(true);
    }

    // Runs the script with `fixture` in front of the packaged resources; the output lines.
    std::vector<json> Play(const std::string& fixture, const std::string& script) {
        auto roots = plat::Resources::DefaultRoots();
        roots.insert(roots.begin(), kFixtures / fixture);
        plat::Resources::Get().SetRoots(roots);
        std::string error;
        auto options =
            doorbeat::ParseArguments({"--script", dir_.Write("script.txt", script).string()}, error);
        EXPECT_TRUE(options) << error;
        std::ostringstream out, err;
        EXPECT_EQ(doorbeat::RunApp(*options, out, err), 0) << err.str();
        std::vector<json> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line));
        return lines;
    }

    plat::testing::ScratchDir dir_;
};

int Count(const json& log, const std::string& text) {
    int count = 0;
    for (const json& line : log["log"]) count += line["text"] == text ? 1 : 0;
    return count;
}

TEST_F(FaultScreen, ABrokenPanelOrMissingArtIsShownToThePlayerAndLoggedOnce) {
    const struct {
        const char* fixture;
        std::string steps;
        std::string leave;
        std::string reason;
    } cases[] = {
        // The game panel cannot be built: without the card the screen would stay empty.
        {"broken_layout", "", "",
         "Invalid JSON in UI/GamePanel.json:3:16: syntax error while parsing value - "
         "unexpected '}'; expected '[', '{', or a literal"},
        // A character whose pictures are missing would vanish from the stage when dropped.
        {"missing_art",
         "tap **/Page_1/NextBtn\ntap **/Page_2/AgreeBtn\nwait 0.5\n"
         "drag **/Palette/*[0] **/Stage/Role4\nwait 0.5\n",
         // The mixer outlives the run: home, so that the next test's stage starts empty.
         "tap FaultView/Card/CloseBtn\ntap GameUI/GamePanel/Top/HomeBtn\nwait 1\n",
         "ResSystem: Role Kick anim not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto lines =
            Play(c.fixture, std::string(kToTheGame) + c.steps +
                                "exists FaultView/Card\ndump FaultView/Card/Detail\nlog\n" + c.leave);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0]["found"], true);
        EXPECT_EQ(lines[1]["active"], true);
        EXPECT_EQ(lines[1]["components"]["Label"]["text"], c.reason);
        EXPECT_EQ(Count(lines[2], c.reason), 1);
    }
}

// A fault that not even the card can show (its own layout is broken) ends the run with an error: a
// screen left as the fault left it would tell the player nothing.
TEST_F(FaultScreen, AFaultTheBrokenCardCannotShowEndsTheRunWithAnError) {
    auto roots = plat::Resources::DefaultRoots();
    roots.insert(roots.begin(), {kFixtures / "broken_card", kFixtures / "broken_layout"});
    plat::Resources::Get().SetRoots(roots);
    plat::LogCapture log;
    std::string error;
    const auto script = dir_.Write("script.txt", std::string(kToTheGame) + "log\n");
    auto options = doorbeat::ParseArguments({"--script", script.string()}, error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out, err;
    EXPECT_EQ(doorbeat::RunApp(*options, out, err), 1);
    EXPECT_EQ(out.str(), "") << "the run ends before its last line";
    EXPECT_NE(err.str().find(script.string() + ":"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the game ended the run"), std::string::npos) << err.str();
    EXPECT_TRUE(log.ContainsText("Invalid JSON in UI/GamePanel.json:3:16"));
    EXPECT_TRUE(log.ContainsText("The fault card 'Shell/Fault' cannot be built"));
}

}  // namespace
