// A whole day at the door played through the automation driver with a fixed seed: every visitor
// reaches the window, his papers are read, neighbours are let in and doubles reported, and the day
// ends on the result screen with the grade; what the player hears has the music, the siren and the
// effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScriptLines.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using doorbeat::testing::DumpedComponent;
using nlohmann::json;

const std::filesystem::path kDayScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/checkpoint_day.txt";

class CheckpointDay : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    std::vector<json> Run(const std::filesystem::path& wav) {
        const auto data = dir_ / "data";
        std::filesystem::create_directories(data);
        plat::testing::PutFile(data, "prefs.json", R"({"FirstTime": 0})");
        // The script's screenshots land in the scratch folder.
        return doorbeat::testing::RunScriptLines(
            {"--headless", "--render", "--script", kDayScript.string(), "--seed", "7", "--data-dir",
             data.string(), "--wav", wav.string()},
            dir_.Path());
    }
    plat::testing::ScratchDir dir_;
};

TEST_F(CheckpointDay, AWholeDayEndsOnTheResultScreenWithTheGradeOfThePlayedDecisions) {
    const auto wav = dir_ / "day.wav";
    const std::vector<json> lines = Run(wav);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], json({{"scene", "Game"}}));
    const json& opening = DumpedComponent(lines[1], "DialogMgr");
    EXPECT_EQ(opening.value("currentType", -1), 1) << "the day opens with the guide texts";
    EXPECT_EQ(opening.value("dialog_Str", ""), "欢迎并祝贺你的新工作");
    EXPECT_TRUE(DumpedComponent(lines[2], "AudioSource").value("isPlaying", false))
        << "the game's music plays";
    EXPECT_EQ(DumpedComponent(lines[2], "AudioSource").value("clip", ""), "Checkpoint/Music/Background");

    int visitors = 0, doubles = 0, papersRead = 0;
    bool alarmSeen = false, sirenSeen = false, tipSeen = false;
    for (const json& line : lines) {
        const std::string path = line.value("dump", "");
        if (path == "GameCanvas/Visitors/Character") {
            const json& visitor = DumpedComponent(line, "Character");
            ++visitors;
            doubles += visitor.value("really", true) ? 0 : 1;
            EXPECT_TRUE(visitor.value("checking", false)) << "visitor " << visitors << " waits at the window";
        } else if (path == "GameCanvas/view_ID" || path == "GameCanvas/view_Request") {
            EXPECT_TRUE(line.value("active", false)) << path;
            ++papersRead;
        } else if (path == "GameCanvas/AlarmLight") {
            alarmSeen = line.value("active", false);
        } else if (path == "SoundMgr/Siren") {
            sirenSeen = DumpedComponent(line, "AudioSource").value("isPlaying", false);
        } else if (path == "**/DialogMgr" && &line != &lines[1]) {
            const json& tip = DumpedComponent(line, "DialogMgr");
            tipSeen = tip.value("currentType", -1) == 0 &&
                      tip.value("dialog_Str", "") == "成功抓捕到一名伪人，你可以继续工作了";
        }
    }
    EXPECT_EQ(visitors, 35);
    EXPECT_EQ(doubles, 17);
    EXPECT_GE(papersRead, visitors) << "every visitor hands over at least one paper";
    EXPECT_TRUE(alarmSeen && sirenSeen) << "the alarm light and the siren during the first arrest";
    EXPECT_TRUE(tipSeen);

    // The end: the counters, the grade on the result screen, nobody left at the door, the album points.
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const json& l) { return l.value("dump", "") == "GameManager"; });
    ASSERT_NE(at, lines.end());
    const json& day = DumpedComponent(*at, "GameManager");
    EXPECT_EQ(day.value("capture_Count", -1), 17);
    EXPECT_EQ(day.value("escape_Count", -1), 0);
    EXPECT_EQ(day.value("wrong_Count", -1), 0);
    EXPECT_EQ(day.value("passes_Count", -1), 17);
    EXPECT_EQ(DumpedComponent(*(at + 1), "Label").value("text", ""), "SSS");
    EXPECT_EQ(DumpedComponent(*(at + 2), "GameCanvas")["open"], json::array({"view_Result"}));
    EXPECT_EQ(*(at + 3), json({{"exists", "GameCanvas/Visitors/Character"}, {"found", false}}));
    // "lang": the desk's labels follow the language, stored on the first run; "music": the global sound
    // switch, on unless the player turned it off.
    EXPECT_EQ((*(at + 4))["prefs"],
              json({{"FirstTime", 0}, {"PhotoProgress", 90}, {"lang", "zh"}, {"music", 1}}));
    EXPECT_EQ((*(at + 6))["prefs"].value("Scene", ""), "Game") << "Retry goes through the loading screen";

    // What was heard: music all day under everything, and louder moments (siren, effects) above it.
    const auto heard = plat::AudioClip::FromFile(wav);
    ASSERT_TRUE(heard);
    const std::int64_t second = 48000;
    std::vector<double> loudness;
    float peak = 0;
    for (std::int64_t start = 0; start + second <= heard->frames; start += second / 2) {
        double sum = 0;
        for (std::int64_t f = start; f < start + second; ++f) {
            const float l = heard->Sample(f, 0), r = heard->Sample(f, 1);
            sum += l * l + r * r;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
        }
        loudness.push_back(std::sqrt(sum / (2.0 * second)));
    }
    ASSERT_GT(loudness.size(), 200u) << "a day of minutes";
    const auto silent =
        std::count_if(loudness.begin(), loudness.end(), [](double rms) { return rms < 1e-3; });
    EXPECT_LT(silent, 3) << "the music never stops during the day";
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(sorted.back(), 2.0 * sorted[sorted.size() / 2])
        << "the siren and effects stand above the music";
    // The recording holds at full scale, so a clipped mix reads as a hair under 1, not over it.
    EXPECT_LT(peak, 0.99f) << "nothing clips";
}

}  // namespace
