// The checkpoint game played end to end through the automation driver: the menu with its settings and
// album, every scene change through the loading screen, the film with its countdown and captions, two
// whole days and the way home, with the scene, the stored values and the state read after every step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScriptLines.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using nlohmann::json;

const std::filesystem::path kFlowScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/checkpoint_flow.txt";

// The flow's lines, with the stored values and a dump's fields.
class Lines : public doorbeat::testing::ScriptLines {
  public:
    using ScriptLines::ScriptLines;
    json Prefs() { return Next("prefs").value("prefs", json::object()); }
    // A dump's component fields, with the object's activity under "active".
    json Dump(const std::string& path, const std::string& type = "") {
        const json& line = Next("dump", path);
        json fields = type.empty() ? json::object() : doorbeat::testing::DumpedComponent(line, type);
        fields["active"] = line.value("active", false);
        return fields;
    }
};

class CheckpointFlow : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    Lines Run() {
        const auto data = dir_ / "data";
        std::filesystem::create_directories(data);
        plat::testing::PutFile(data, "prefs.json", R"({"FirstTime": 0})");
        return Lines(doorbeat::testing::RunScriptLines(
            {"--headless", "--script", kFlowScript.string(), "--seed", "7", "--data-dir", data.string()}));
    }
    plat::testing::ScratchDir dir_;
};

void ExpectMusic(const json& player, const char* piece, float volume, const char* step) {
    EXPECT_TRUE(player.value("active", false)) << step;
    EXPECT_TRUE(player.value("isPlaying", false)) << step;
    EXPECT_EQ(player.value("clip", ""), piece) << step;
    EXPECT_NEAR(player.value("volume", -1.0), volume, 1e-6) << step;
}

// A whole day: the result screen is up and fifteen visitors were reported.
void ExpectDayEnded(Lines& lines, const char* day) {
    const json counters = lines.Dump("GameManager", "GameManager");
    EXPECT_EQ(counters.value("capture_Count", 0) + counters.value("wrong_Count", 0), 15) << day;
    EXPECT_TRUE(lines.Dump("GameCanvas/view_Result").value("active", false)) << day;
}

TEST_F(CheckpointFlow, MenuFilmTwoDaysAndHomeEveryChangeThroughTheLoadingScreen) {
    Lines lines = Run();

    // The menu reads the volumes when it opens and plays its piece at the stored music volume.
    EXPECT_EQ(lines.Scene(), "Main");
    json prefs = lines.Prefs();
    EXPECT_FALSE(prefs.contains("Scene")) << "no scene change yet";
    EXPECT_EQ(prefs.value("music", -1), 1) << "the sound switch starts on";
    json data = lines.Dump("DataMgr", "DataMgr");
    EXPECT_EQ(data.value("sound", -1), 10);
    EXPECT_EQ(data.value("music", -1), 2);
    ExpectMusic(lines.Dump("SoundMgr/Bgm", "AudioSource"), "Checkpoint/Music/Menu", 0.2f, "menu");

    // Settings: music to 0 stops and hides the player, back to 3 plays the same piece again.
    EXPECT_EQ(lines.Dump("Canvas/SettingPanel", "Animator").value("state", ""), "Shown");
    EXPECT_EQ(lines.Prefs().value("Music", -1), 0);
    json music = lines.Dump("SoundMgr/Bgm", "AudioSource");
    EXPECT_FALSE(music.value("active", true));
    EXPECT_FALSE(music.value("isPlaying", true));
    EXPECT_EQ(lines.Prefs().value("Music", -1), 3);
    ExpectMusic(lines.Dump("SoundMgr/Bgm", "AudioSource"), "Checkpoint/Music/Menu", 0.3f, "music back at 3");
    EXPECT_EQ(lines.Dump("Canvas/SettingPanel", "Animator").value("state", ""), "Hidden");

    // The album opens on its first of two pages and closes again.
    EXPECT_TRUE(lines.Dump("Canvas/Album").value("active", false));
    EXPECT_EQ(lines.Dump("Canvas/Album/Card/PageText", "Label").value("text", ""), "1/2");
    EXPECT_EQ(lines.Dump("Canvas/Album/Card/PageText", "Label").value("text", ""), "2/2");
    EXPECT_FALSE(lines.Dump("Canvas/Album").value("active", true));

    // Play: the loading screen, then the film.
    EXPECT_EQ(lines.Scene(), "Loading");
    EXPECT_EQ(lines.Prefs().value("Scene", ""), "Tutorial");
    const json loading = lines.Dump("LoadScene", "LoadScene");
    EXPECT_EQ(loading.value("sceneName", ""), "Tutorial");
    EXPECT_TRUE(loading.value("loadPending", false)) << "the film waits behind the loading screen";
    EXPECT_EQ(lines.Scene(), "Tutorial");
    ExpectMusic(lines.Dump("SoundMgr/Bgm", "AudioSource"), "Checkpoint/Music/Menu", 0.3f, "film");

    const json countdown = lines.Dump("**/Countdown", "Countdown");
    EXPECT_TRUE(countdown.value("active", false));
    EXPECT_EQ(countdown.value("index", -1), 4);
    json film = lines.Dump("TutorialMgr", "TutorialMgr");
    EXPECT_EQ(film.value("stepIndex", -2), 0) << "the first caption after the countdown";
    EXPECT_EQ(film.value("tutorialStr", ""), "该短片由Z.O.D.部门制作，具有警示意义");
    film = lines.Dump("TutorialMgr", "TutorialMgr");
    EXPECT_EQ(film.value("stepIndex", -2), 1) << "the film moved on by itself";
    EXPECT_TRUE(film.value("typing", false));
    EXPECT_TRUE(lines.Dump("Canvas/BtnSkip").value("active", false)) << "revealed by the first caption";
    prefs = lines.Prefs();
    EXPECT_EQ(prefs.value("SkipButtonState", 0), 1);
    EXPECT_EQ(prefs.value("skipData", 0), 1);

    // Skip: the loading screen, then the day with its own music.
    EXPECT_EQ(lines.Scene(), "Loading");
    EXPECT_EQ(lines.Prefs().value("Scene", ""), "Game");
    EXPECT_EQ(lines.Scene(), "Game");
    ExpectMusic(lines.Dump("SoundMgr/Bgm", "AudioSource"), "Checkpoint/Music/Background", 0.3f, "day");
    ExpectDayEnded(lines, "first day");
    EXPECT_EQ(lines.Prefs().value("PhotoProgress", -1), 50);

    // Retry: the loading screen, then another day.
    EXPECT_EQ(lines.Scene(), "Loading");
    EXPECT_EQ(lines.Prefs().value("Scene", ""), "Game");
    EXPECT_EQ(lines.Scene(), "Game");
    ExpectDayEnded(lines, "second day");
    prefs = lines.Prefs();
    EXPECT_EQ(prefs.value("Photos", -1), 1) << "110 points earn the first photo";
    EXPECT_EQ(prefs.value("PhotoProgress", -1), 10) << "the rest carries over";
    EXPECT_TRUE(lines.Dump("GameCanvas/view_Result/view_NewPhoto").value("active", false));

    // Home: the loading screen, then the menu, whose album now holds the photo.
    EXPECT_EQ(lines.Scene(), "Loading");
    EXPECT_EQ(lines.Prefs().value("Scene", ""), "Main");
    EXPECT_EQ(lines.Scene(), "Main");
    data = lines.Dump("DataMgr", "DataMgr");
    EXPECT_EQ(data.value("photoCount", -1), 1);
    EXPECT_EQ(data.value("photoProgress", -1), 10);
    EXPECT_EQ(data.value("music", -1), 3);
    ExpectMusic(lines.Dump("SoundMgr/Bgm", "AudioSource"), "Checkpoint/Music/Menu", 0.3f, "menu again");
    EXPECT_FALSE(lines.Dump("Canvas/Album/Card/Pages/Page0/Photo0", "PhotoItem").value("locked", true));
    EXPECT_TRUE(lines.Dump("Canvas/Album/Card/Pages/Page0/Photo1", "PhotoItem").value("locked", false));
    EXPECT_TRUE(lines.AtEnd());
}

}  // namespace
