// Runs of the app share one process in tests and tools: the main mixer and the games' class-wide state
// outlive each run. A day at the door with an arrest (the siren over the music drives the master
// limiter) must leave nothing that a later mixer run in the same process would hear.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScriptLines.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using nlohmann::json;

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "scripts";

class ProcessWide : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    std::vector<std::array<float, 2>> PlayTheMixer(const std::string& name) {
        const auto wav = dir_ / (name + ".wav");
        doorbeat::testing::RunScriptLines(
            {"--headless", "--script", (kScripts / "mixer_flow.txt").string(), "--wav", wav.string()});
        return plat::testing::ReadStereoWav(wav);
    }
    std::vector<json> PlayADayWithAnArrest() {
        const auto data = dir_ / "data";
        std::filesystem::create_directories(data);
        plat::testing::PutFile(data, "prefs.json", R"({"FirstTime": 0})");
        return doorbeat::testing::RunScriptLines({"--headless", "--script",
                                                  (kScripts / "checkpoint_arrest.txt").string(), "--seed",
                                                  "7", "--data-dir", data.string()});
    }
    plat::testing::ScratchDir dir_;
};

TEST_F(ProcessWide, AMixerRunAfterADayWithAnArrestSoundsAsTheFirstDid) {
    const auto before = PlayTheMixer("before");
    ASSERT_FALSE(before.empty());

    const std::vector<json> day = PlayADayWithAnArrest();
    ASSERT_EQ(day.size(), 3u);
    EXPECT_FALSE(day[0]["components"]["Character"].value("really", true)) << "the visitor is a double";
    EXPECT_TRUE(day[1]["components"]["AudioSource"].value("isPlaying", false)) << "the siren sounded";
    EXPECT_EQ(day[2]["components"]["DialogMgr"].value("dialog_Str", ""),
              "成功抓捕到一名伪人，你可以继续工作了")
        << "the day ends on the arrest's outcome";

    const auto after = PlayTheMixer("after");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i], before[i]) << "frame " << i << " of the mixer run differs";
    }
}

}  // namespace
