// A secret combo found through the automation driver: its bonus loop heard on the band for exactly one
// loop from the boundary after the whole loop that formed it, recorded as heard, the find kept in the
// store, and the theme list counting it after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "HeardMix.h"
#include "RecordedMix.h"
#include "ScriptLines.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace {

using doorbeat::testing::Capture;
using doorbeat::testing::DumpedComponent;
using doorbeat::testing::kRate;
using doorbeat::testing::LoadMix;
using doorbeat::testing::RunScriptLines;
using doorbeat::testing::ScriptLines;
using nlohmann::json;

const std::filesystem::path kScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/mixer_combo.txt";

TEST(MixerCombo, AComboHeardForAWholeLoopPlaysItsBonusOnceAndIsKeptAcrossARestart) {
    plat::Log::SetStderrEnabled(false);
    plat::testing::ScratchDir dir;
    setenv("XDG_MUSIC_DIR", (dir / "Music").c_str(), 1);
    const auto wav = dir / "run.wav";
    const std::string data = (dir / "data").string();
    ScriptLines run(RunScriptLines(
        {"--headless", "--script", kScript.string(), "--wav", wav.string(), "--data-dir", data}));

    EXPECT_EQ(run.Component("**/Background/Combos", "Label").value("text", ""), "秘密组合：已发现 0/8")
        << "the theme list counts every theme's combos, the hidden one's too, and shows nothing of them";
    const json clock = run.Component("@RhythmSystem", "RhythmSystem");
    const std::int64_t loop = std::llround(clock.value("mCountdownGap", 0.0) * double(kRate));
    const json playing = run.Next("dump", "GameUI/GamePanel/Bonus");
    EXPECT_EQ(DumpedComponent(playing, "ComboBonus").value("mPlayingCombo", ""), "GardenLight.1");
    const std::string bonusClip = DumpedComponent(playing, "AudioSource").value("clip", "");
    EXPECT_EQ(bonusClip, "Themes/GardenLight/Sounds/Bonus");
    EXPECT_EQ(run.Next("prefs")["prefs"].value("FoundCombos", ""), "GardenLight.1");
    const json over = run.Next("dump", "GameUI/GamePanel/Bonus");
    EXPECT_EQ(DumpedComponent(over, "ComboBonus").value("mPlayingCombo", "?"), "") << "back to the stage";
    EXPECT_FALSE(DumpedComponent(over, "AudioSource").value("isPlaying", true));
    const json recorded = run.Component("@RecordSystem", "RecordSystem");
    EXPECT_TRUE(run.AtEnd());

    // Heard: Vinyl alone for a loop, the trio for a loop, the trio with the bonus for exactly one loop,
    // then the trio again (the combo held on plays its bonus once).
    const Capture heard(plat::AudioClip::FromFile(wav));
    const auto trio = LoadMix({"Themes/GardenLight/Sounds/Vinyl", "Themes/GardenLight/Sounds/Marimba",
                               "Themes/GardenLight/Sounds/Ooh"});
    const auto vinyl = LoadMix({"Themes/GardenLight/Sounds/Vinyl"});
    const auto withBonus = LoadMix({"Themes/GardenLight/Sounds/Vinyl", "Themes/GardenLight/Sounds/Marimba",
                                    "Themes/GardenLight/Sounds/Ooh", bonusClip});
    ASSERT_EQ(trio.Length(), loop);
    const std::int64_t start = heard.OnsetOf(vinyl, heard.NextSilence(0, kRate / 10));
    const std::int64_t formed = start + loop;
    ASSERT_EQ(heard.FollowUntilChange(vinyl, start, 0), formed) << "Vinyl alone, then the others join";
    // The bonus loop begins and ends in silence: the sums part a sample or so inside its edges.
    EXPECT_GE(heard.FollowUntilChange(trio, formed, 0), formed + loop)
        << "the whole loop that forms the combo";
    EXPECT_GE(heard.FollowUntilChange(withBonus, formed + loop, 0), formed + 2 * loop)
        << "the bonus loop layered on the band from the boundary's sample, for one loop";
    EXPECT_GT(heard.FollowUntilChange(trio, formed + 2 * loop, 0), formed + 2 * loop + kRate / 2);

    // The recording of those two loops holds the bonus as it was heard.
    const auto file = doorbeat::testing::ReadFlac(recorded.value("File", ""));
    ASSERT_EQ(std::int64_t(file.size()), 2 * loop);
    std::int64_t differing = 0;
    for (std::int64_t f = 0; f < 2 * loop; ++f)
        for (int channel = 0; channel < 2; ++channel)
            differing += std::fabs(file[std::size_t(f)][std::size_t(channel)] -
                                   heard.Sample(formed + f, channel)) > 1.5f * doorbeat::testing::kTolerance;
    EXPECT_EQ(differing, 0);

    // A second launch on the same store: the find is kept.
    const auto again =
        dir.Write("again.txt",
                  "start BeatloomLoading\nwait 3.2\ntap GameUI/MainMenuPanel/Panel/StartBtn\nwait 0.6\n"
                  "dump **/Background/Combos\n");
    ScriptLines restarted(RunScriptLines({"--headless", "--script", again.string(), "--data-dir", data}));
    EXPECT_EQ(restarted.Component("**/Background/Combos", "Label").value("text", ""), "秘密组合：已发现 1/8");
    plat::Log::SetStderrEnabled(true);
}

// The garden's first colour opened past its tutorial, with the combo's trio dropped on the stage.
const std::string kTrioOnTheGardenStage = R"(start BeatloomLoading
wait 3.2
tap GameUI/MainMenuPanel/Panel/StartBtn
wait 0.6
tap **/Grid/MiniThemeBtn[0]
wait 1.0
tap GameUI/ThemePanel/Panel/StartBtn
wait 0.6
tap **/Page_1/NextBtn
wait 0.2
tap **/Page_2/AgreeBtn
wait 0.5
drag **/Palette/*[3] **/Stage/Role1
drag **/Palette/*[5] **/Stage/Role2
drag **/Palette/*[7] **/Stage/Role3
)";

// A loop with one of the combo's roles muted for a moment does not count; the next whole loop does.
TEST(MixerCombo, AMuteDuringTheLoopKeepsTheComboHidden) {
    plat::Log::SetStderrEnabled(false);
    plat::testing::ScratchDir dir;
    const auto script = dir.Write("muted.txt", kTrioOnTheGardenStage + R"(wait 10
hold **/Stage/Role2 0.6
hold **/Stage/Role2 0.6
wait 7
dump GameUI/GamePanel/Bonus
prefs
wait 8
dump GameUI/GamePanel/Bonus
prefs
)");
    ScriptLines run(
        RunScriptLines({"--headless", "--script", script.string(), "--data-dir", (dir / "data").string()}));
    plat::Log::SetStderrEnabled(true);
    EXPECT_EQ(run.Component("GameUI/GamePanel/Bonus", "ComboBonus").value("mPlayingCombo", "?"), "")
        << "the Marimba was muted for a moment of the loop";
    EXPECT_FALSE(run.Next("prefs")["prefs"].contains("FoundCombos"));
    EXPECT_EQ(run.Component("GameUI/GamePanel/Bonus", "ComboBonus").value("mPlayingCombo", ""),
              "GardenLight.1");
    EXPECT_EQ(run.Next("prefs")["prefs"].value("FoundCombos", ""), "GardenLight.1");
}

// A fourth character singing beside the trio hides it: only the combo's own band reveals it.
TEST(MixerCombo, AnotherRoleSingingBesideTheTrioKeepsTheComboHidden) {
    plat::Log::SetStderrEnabled(false);
    plat::testing::ScratchDir dir;
    const auto script =
        dir.Write("crowded.txt", kTrioOnTheGardenStage + R"(drag **/Palette/*[4] **/Stage/Role4
wait 25
dump **/Stage/Role4
dump GameUI/GamePanel/Bonus
prefs
)");
    ScriptLines run(
        RunScriptLines({"--headless", "--script", script.string(), "--data-dir", (dir / "data").string()}));
    plat::Log::SetStderrEnabled(true);
    EXPECT_NE(run.Component("**/Stage/Role4", "RoleController").value("mRhythmName", ""), "")
        << "the fourth character sings";
    EXPECT_EQ(run.Component("GameUI/GamePanel/Bonus", "ComboBonus").value("mPlayingCombo", "?"), "");
    EXPECT_FALSE(run.Next("prefs")["prefs"].contains("FoundCombos"));
}

}  // namespace
