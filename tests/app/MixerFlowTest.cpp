// The mixer played end to end through the automation driver: the states after every step, and what
// the player hears, compared sample for sample with the roles' own loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeardMix.h"
#include "ScriptLines.h"
#include "app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

namespace {

using nlohmann::json;

using doorbeat::testing::Capture;
using doorbeat::testing::kFrameSamples;
using doorbeat::testing::kRate;
using doorbeat::testing::LoopMix;

const std::filesystem::path kFlowScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/mixer_flow.txt";

// The mixer flow's lines, with the mixer's own readings.
class Lines : public doorbeat::testing::ScriptLines {
  public:
    using ScriptLines::ScriptLines;
    const json& Role(const std::string& name) { return Component("**/Stage/" + name, "RoleController"); }
    std::string Clip(const std::string& name) {
        return Component("**/Stage/" + name, "AudioSource").value("clip", "");
    }
    const json& Clock() { return Component("@RhythmSystem", "RhythmSystem"); }
    const json& Model() { return Component("@GameModel", "GameModel"); }
};

enum RoleState { Idle = 0, Waiting = 1, Playing = 2, Paused = 3 };

json Paths(std::initializer_list<const char*> roles) {
    json paths = json::array();
    for (const char* role : roles) paths.push_back(std::string("GameUI/GamePanel/Stage/") + role);
    return paths;
}

class MixerFlow : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    std::vector<json> RunFlow(const std::filesystem::path& wav) {
        return doorbeat::testing::RunScriptLines(
            {"--headless", "--script", kFlowScript.string(), "--wav", wav.string()});
    }

    static LoopMix Mix(std::initializer_list<std::string> clips) { return doorbeat::testing::LoadMix(clips); }

    plat::testing::ScratchDir dir_;
};

TEST_F(MixerFlow, PlaysFromLoadingToHomeWithEveryLoopOnTheBoundary) {
    const auto wav = dir_ / "flow.wav";
    Lines run(RunFlow(wav));

    // Mode selection, loading, main menu, theme screen with the visible themes in table order.
    EXPECT_EQ(run.Scene(), "ModeSelect");
    EXPECT_EQ(run.Scene(), "BeatloomLoading");
    EXPECT_EQ(run.Scene(), "BeatloomMain");
    EXPECT_TRUE(run.Exists("GameUI/MainMenuPanel"));
    EXPECT_TRUE(run.Exists("GameUI/ThemePanel"));
    const char* listed[] = {"Garden", "Ocean", "Space"};
    for (int i = 0; i < 3; ++i) {
        const std::string button = "**/Grid/MiniThemeBtn[" + std::to_string(i) + "]";
        EXPECT_EQ(run.Component(button, "GameThemeItem").value("Theme", ""), listed[i]);
    }
    EXPECT_FALSE(run.Exists("**/Grid/MiniThemeBtn[3]")) << "the hidden theme has no button";
    const json& chosen = run.Model();
    EXPECT_EQ(chosen.value("mCurrentTheme", ""), "Ocean");
    EXPECT_EQ(chosen.value("mCurrentColor", ""), "Light");
    EXPECT_FALSE(run.Exists("GameUI/MiniThemePanel")) << "choosing a theme closes the list";

    // The game scene with its first-use tutorial, marked as seen while it is still open.
    EXPECT_EQ(run.Scene(), "BeatloomGame");
    EXPECT_TRUE(run.Exists("GameUI/TutorialPanel"));
    // Besides the mixer's own keys: the start-up screen's language and the first level's unlock.
    const auto withShellKeys = [](json keys) {
        keys.update(json{{"UnlockLevel", 1}, {"lang", "zh"}});
        return keys;
    };
    EXPECT_EQ(run.Next("prefs")["prefs"],
              withShellKeys({{"GameColor", "Light"}, {"GameTheme", "Ocean"}, {"LearnTutorial", 1}}));
    EXPECT_FALSE(run.Exists("GameUI/TutorialPanel"));

    // Three drops: the first plays at once, the others wait for the boundary.
    const json& first = run.Role("Role1");
    EXPECT_EQ(first.value("mRoleState", -1), Playing);
    EXPECT_EQ(first.value("mRhythmName", ""), "Kick");
    EXPECT_EQ(run.Role("Role3").value("mRoleState", -1), Waiting);
    EXPECT_EQ(run.Role("Role5").value("mRoleState", -1), Waiting);
    const json& waiting = run.Clock();
    EXPECT_EQ(waiting["mRoleControllers"], Paths({"Role1"}));
    EXPECT_EQ(waiting["mTempRoleControllers"], Paths({"Role3", "Role5"}));
    EXPECT_EQ(waiting.value("mCountdownGap", 0.0), 7.5);
    const std::string kick = run.Clip("Role1"), bubble = run.Clip("Role3"), pluck = run.Clip("Role5");
    EXPECT_EQ(kick, "Themes/OceanLight/Sounds/Kick");
    EXPECT_EQ(bubble, "Themes/OceanLight/Sounds/Bubble");
    EXPECT_EQ(pluck, "Themes/OceanLight/Sounds/Pluck");
    const json& joined = run.Clock();
    EXPECT_EQ(joined["mRoleControllers"], Paths({"Role1", "Role3", "Role5"}));
    EXPECT_EQ(joined["mTempRoleControllers"], json::array());

    // The night icon: the stage is cleared, the colour is Dark and the clock takes Dark's loop.
    const json& night = run.Model();
    EXPECT_EQ(night.value("mCurrentTheme", ""), "Ocean");
    EXPECT_EQ(night.value("mCurrentColor", ""), "Dark");
    const json& cleared = run.Clock();
    EXPECT_EQ(cleared["mRoleControllers"], json::array());
    EXPECT_EQ(cleared.value("mCountdownGap", 0.0), 5.0);
    const json& emptied = run.Role("Role1");
    EXPECT_EQ(emptied.value("mRoleState", -1), Idle);
    EXPECT_EQ(emptied.value("mRhythmName", "?"), "");

    // Two roles in the dark, paused and resumed.
    const std::string drum = run.Clip("Role4"), bass = run.Clip("Role6");
    EXPECT_EQ(drum, "Themes/OceanDark/Sounds/Drum");
    EXPECT_EQ(bass, "Themes/OceanDark/Sounds/Bass");
    const json& paused = run.Clock();
    EXPECT_TRUE(paused.value("mIsPaused", false));
    EXPECT_EQ(run.Role("Role4").value("mRoleState", -1), Paused);
    const json& resumed = run.Clock();
    EXPECT_FALSE(resumed.value("mIsPaused", true));
    EXPECT_EQ(resumed["mRoleControllers"], Paths({"Role4", "Role6"}));
    EXPECT_LT(resumed.value("mCountdown", 0.0), paused.value("mCountdown", 0.0)) << "the clock runs again";
    EXPECT_EQ(run.Role("Role6").value("mRoleState", -1), Playing);

    // Remove all, then home: an idle clock and the main menu.
    const json& removed = run.Clock();
    EXPECT_EQ(removed["mRoleControllers"], json::array());
    EXPECT_EQ(removed["mTempRoleControllers"], json::array());
    EXPECT_EQ(run.Role("Role4").value("mRoleState", -1), Idle);
    EXPECT_EQ(run.Scene(), "BeatloomMain");
    EXPECT_TRUE(run.Exists("GameUI/MainMenuPanel"));
    EXPECT_EQ(run.Clock()["mRoleControllers"], json::array());
    EXPECT_EQ(run.Next("prefs")["prefs"],
              withShellKeys({{"GameColor", "Dark"}, {"GameTheme", "Ocean"}, {"LearnTutorial", 1}}));
    EXPECT_TRUE(run.AtEnd());

    // What was heard. Light: the kick alone for one loop, then all three from the boundary on, until
    // the night icon clears the stage. A loop that restarts exactly at its end sounds seamless; one
    // that restarts a frame early or late repeats or skips a piece and shows as a restart off the
    // boundary.
    const Capture heard(plat::AudioClip::FromFile(wav));
    ASSERT_GT(heard.Frames(), 0);
    const LoopMix solo = Mix({kick}), trio = Mix({kick, bubble, pluck});
    const std::int64_t loop = solo.Length();
    ASSERT_EQ(loop, 360000) << "7.5 s at 48 kHz";
    // The screens before the stage play their quiet ambience; it has faded out before the first role.
    const std::int64_t ambienceEnd = heard.NextSilence(0, kRate / 10);
    EXPECT_GT(ambienceEnd, 4 * kRate) << "the loading screen, the menus and the tutorial are not silent";
    const std::int64_t clockStart = heard.OnsetOf(solo, ambienceEnd);
    EXPECT_EQ(clockStart % kFrameSamples, 0) << "sounds start on a frame's first sample";
    EXPECT_EQ(heard.FollowUntilChange(solo, clockStart, 0), clockStart + loop)
        << "the kick plays alone, from its first sample, for exactly one loop";
    const Capture::Followed light = heard.Follow(trio, clockStart + loop, 0);
    EXPECT_GT(light.end, clockStart + 2 * loop + kRate)
        << "the waiting roles join on the boundary's sample and play on through the next boundary";
    EXPECT_EQ(light.restartsOffTheBoundary, std::vector<std::int64_t>{})
        << "boundaries fall every " << loop << " samples from " << clockStart;

    // Dark: silence through the transition, the drum alone for one loop, then drum and bass.
    const LoopMix drumSolo = Mix({drum}), duo = Mix({drum, bass});
    const std::int64_t darkLoop = drumSolo.Length();
    ASSERT_EQ(darkLoop, 240000) << "5 s at 48 kHz";
    // Every stop fades out over a few milliseconds; the onset of what follows is looked for after it.
    const std::int64_t fade = plat::Mixer::Main().FadeFrames();
    const std::int64_t darkStart = heard.OnsetOf(drumSolo, light.end + fade);
    EXPECT_GT(darkStart - light.end, kRate) << "the stage stays silent while the colour changes";
    EXPECT_EQ(darkStart % kFrameSamples, 0);
    EXPECT_EQ(heard.FollowUntilChange(drumSolo, darkStart, 0), darkStart + darkLoop);
    const Capture::Followed beforePause = heard.Follow(duo, darkStart + darkLoop, 0);
    EXPECT_GT(beforePause.end, darkStart + darkLoop + kRate / 2)
        << "drum and bass play together until the pause";
    EXPECT_EQ(beforePause.restartsOffTheBoundary, std::vector<std::int64_t>{});

    // The pause fades both out and the resume fades them in from the very sample they paused at.
    const std::int64_t playedBeforePause = beforePause.end - (darkStart + darkLoop);
    const std::int64_t resumedAt = heard.OnsetOf(duo, beforePause.end + fade, playedBeforePause);
    EXPECT_GE(resumedAt - beforePause.end, kRate) << "a second of silence while paused";
    EXPECT_EQ(resumedAt % kFrameSamples, 0);
    const Capture::Followed afterPause = heard.Follow(duo, resumedAt + fade, playedBeforePause + fade);
    EXPECT_GT(afterPause.end, resumedAt + 2 * kRate) << "the loops continue where the pause left them";
    EXPECT_EQ(afterPause.restartsOffTheBoundary, std::vector<std::int64_t>{});
    const std::int64_t menuAmbience = heard.NextSound(afterPause.end + fade);
    EXPECT_GE(menuAmbience - afterPause.end, kRate / 2 - kFrameSamples) << "nothing sounds after remove all";
    EXPECT_LT(menuAmbience, heard.Frames()) << "until the main menu's ambience";
}

// The mixer starts once per process, so this runs in a fresh one ("threadsafe" death tests start
// the test binary anew), with a theme table that has a bad cell in front of the packaged one.
void PlayWithABrokenThemeTable() {
    plat::Log::SetStderrEnabled(false);
    auto roots = plat::Resources::Get().Roots();
    roots.insert(roots.begin(), std::filesystem::path(__FILE__).parent_path() / "fixtures/broken_tables");
    plat::Resources::Get().SetRoots(roots);
    const plat::testing::ScratchDir dir;
    const auto script = dir.Write("script.txt",
                                  "start\nframes 1\ntap Canvas/Modes/BeatloomLoading\nwait 5\nscene\ndump "
                                  "Canvas/Loading\ndump Canvas/Error\n"
                                  "dump Canvas/Error/Card/Title\ndump Canvas/Error/Card/Detail\n");
    std::string error;
    auto options = doorbeat::ParseArguments({"--headless", "--script", script.string()}, error);
    std::ostringstream out, err;
    if (!options || doorbeat::RunApp(*options, out, err) != 0) {
        std::cerr << "the run failed: " << error << err.str();
        std::exit(2);
    }
    std::vector<json> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line));
    const auto label = [&](std::size_t i) { return lines[i]["components"]["Label"].value("text", ""); };
    const bool shown =
        lines.size() == 5 && lines[0]["scene"] == "BeatloomLoading" && lines[1]["active"] == false &&
        lines[2]["active"] == true && label(3).find("坏掉了") != std::string::npos &&
        label(4) == "Themes/theme line 3: cell 3 (IsHide) \"maybe\": not a boolean (true or false)";
    if (!shown) {
        for (const json& line : lines) std::cerr << line.dump().substr(0, 400) << "\n";
        std::exit(1);
    }
    std::cerr << "shown on the loading screen\n";
    std::exit(0);
}

TEST(MixerStartup, ABrokenTableIsShownOnTheLoadingScreenWhichStays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayWithABrokenThemeTable(), ::testing::ExitedWithCode(0), "shown on the loading screen");
}

}  // namespace
