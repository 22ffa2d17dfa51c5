// A headless script records a mix, finds it in the list of mixes and plays it back; the file holds what
// the run mixed, sample for sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RecordedMix.h"
#include "app/ScriptLines.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using doorbeat::testing::ReadFlac;
using doorbeat::testing::RunScriptLines;
using doorbeat::testing::ScriptLines;
using nlohmann::json;

const std::filesystem::path kScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/record_mix.txt";

// Where `part` begins inside `whole`, comparing 16-bit values; -1 when it is not there.
std::int64_t Find(const std::vector<std::array<float, 2>>& whole,
                  const std::vector<std::array<float, 2>>& part) {
    // Two values match up to one and a half 16-bit steps apart: a difference of 1/32768, as
    // rounding can leave, passes and one of 2/32768 does not.
    auto same = [](const std::array<float, 2>& a, const std::array<float, 2>& b) {
        return std::abs(a[0] - b[0]) <= 1.5f / 32768 && std::abs(a[1] - b[1]) <= 1.5f / 32768;
    };
    // The sum on the left keeps the unsigned sizes from wrapping when `part` is the longer one;
    // the loop then never runs and the result is -1. An empty `part` is found at 0, so callers
    // check its length first.
    for (std::size_t at = 0; at + part.size() <= whole.size(); ++at) {
        std::size_t k = 0;
        while (k < part.size() && same(whole[at + k], part[k])) ++k;
        if (k == part.size()) return std::int64_t(at);
    }
    return -1;
}

class RecordMix : public ::testing::Test {
  protected:
    // The variable must be set before the app runs, as the recording is expected below this
    // folder. Each test gets its own fixture, and so its own empty music folder.
    RecordMix() { setenv("XDG_MUSIC_DIR", (dir_ / "Music").c_str(), 1); }
    ~RecordMix() override { unsetenv("XDG_MUSIC_DIR"); }
    plat::testing::ScratchDir dir_;
};

TEST_F(RecordMix, TwoLoopsOfThreeRolesRecordedListedAndPlayedBack) {
    const auto wav = dir_ / "run.wav";
    ScriptLines run(RunScriptLines({"--headless", "--script", kScript.string(), "--wav", wav.string(),
                                    "--data-dir", (dir_ / "data").string()}));
    const json armed = run.Next("dump", "@RecordSystem")["components"]["RecordSystem"];
    const json clock = run.Next("dump", "@RhythmSystem")["components"]["RhythmSystem"];
    EXPECT_TRUE(armed.value("IsRecording", false));
    // The loop's length goes from seconds to frames at 48000 a second, rounded because the product
    // may fall just short of a whole number: a gap of 8 s gives 384000.
    const std::int64_t loop = std::llround(clock.value("mCountdownGap", 0.0) * 48000);
    ASSERT_GT(loop, 0);
    // The two fallbacks differ, 0 and -1, so two missing fields cannot pass as equal.
    EXPECT_EQ(armed.value("StartSample", std::int64_t(0)), clock.value("NextZeroSample", std::int64_t(-1)))
        << "the recording starts on the coming boundary";
    const json stopping = run.Next("dump", "@RecordSystem")["components"]["RecordSystem"];
    const std::int64_t start = stopping.value("StartSample", std::int64_t(0));
    EXPECT_EQ(stopping.value("EndSample", std::int64_t(0)), start + 2 * loop)
        << "it ends where its second loop does";
    const json done = run.Next("dump", "@RecordSystem")["components"]["RecordSystem"];
    EXPECT_FALSE(done.value("IsRecording", true));
    EXPECT_EQ(done.value("Error", "?"), "");
    EXPECT_EQ(done.value("FramesWritten", std::int64_t(0)), 2 * loop);

    const std::filesystem::path file = done.value("File", "");
    EXPECT_EQ(file.parent_path(), dir_ / "Music" / "Doorbeat");
    const auto recorded = ReadFlac(file);
    // ReadFlac gives no frames for a file it cannot open or that is not stereo, so this also stops
    // the test before an empty recording is "found" in the run.
    ASSERT_EQ(std::int64_t(recorded.size()), 2 * loop);
    // The wav holds the whole run, so the recording is searched for in it rather than expected at
    // a fixed offset.
    const auto heard = plat::testing::ReadStereoWav(wav);
    EXPECT_GE(Find(heard, recorded), 0) << "the recording is the run's own sound, sample for sample";

    const json listed = run.Component("GameUI/MixesPanel", "MixesPanel");
    ASSERT_EQ(listed["entries"].size(), 1u);
    const std::string row = listed["entries"][0];
    EXPECT_EQ(row.rfind("糖果花园 · 明亮 · ", 0), 0u) << "theme and colour, not the file's name: " << row;
    // Whole seconds behind a fixed "0:", so this fits a mix of 10 to 59 seconds: two loops of
    // 384000 frames give "0:16".
    EXPECT_NE(row.find("0:" + std::to_string(2 * loop / 48000)), std::string::npos) << row;
    EXPECT_EQ(listed.value("playing", 0), -1);
    const json playing = run.Component("GameUI/MixesPanel", "MixesPanel");
    EXPECT_EQ(playing.value("playing", -1), 0);
    // About two seconds into the playback, as a share of the mix: 96000 of 768000 frames is 0.125
    // for a 16 s mix, where the tolerance of 0.02 allows about a third of a second.
    EXPECT_NEAR(playing.value("progress", 0.0), 2.0 * 48000 / double(2 * loop), 0.02);
    EXPECT_TRUE(run.AtEnd());
}

// A music folder that cannot be written: the recording never starts, and the notice says that nothing
// was recorded rather than that what was recorded is kept.
TEST_F(RecordMix, AMusicFolderThatCannotBeWrittenSaysNothingWasRecorded) {
    // A plain file already has the folder's name, so the folder cannot be made, whatever rights
    // the user has.
    dir_.Write("Music/Doorbeat", "a file where the folder should be");
    std::ifstream whole(kScript);
    std::string script;
    // The first test's script is reused up to its first RecordSystem dump, which is left out, so
    // both tests start the recording by the same steps. This test's own dumps follow.
    for (std::string line; std::getline(whole, line) && line != "dump @RecordSystem";) script += line + "\n";
    script += "frames 2\ndump @RecordSystem\ndump GameUI/GamePanel/Top/RecordBtn/Notice\n";
    const auto file = dir_.Write("record_fails.txt", script);
    ScriptLines run(
        RunScriptLines({"--headless", "--script", file.string(), "--data-dir", (dir_ / "data").string()}));
    const json stopped = run.Next("dump", "@RecordSystem")["components"]["RecordSystem"];
    EXPECT_FALSE(stopped.value("IsRecording", true));
    EXPECT_NE(stopped.value("Error", ""), "");
    const json notice = run.Next("dump", "GameUI/GamePanel/Top/RecordBtn/Notice");
    EXPECT_TRUE(notice.value("active", false));
    // The label is taken from the dump already read, since another read would move on to the next
    // line.
    const std::string text = doorbeat::testing::DumpedComponent(notice, "Label").value("text", "");
    EXPECT_TRUE(text.starts_with("录音没能开始，什么也没有录下（")) << text;
    EXPECT_EQ(text.find("已保存"), std::string::npos) << text;
    EXPECT_TRUE(run.AtEnd());
}

}  // namespace
