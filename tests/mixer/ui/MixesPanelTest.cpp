// The list of mixes: what the folder holds, newest first, an unreadable file among them; playing one and
// deleting one after the confirmation.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "MixerUiFixture.h"
#include "mixer/ui/MixesPanel.h"
#include "platform/ui/Controls.h"

namespace Beatloom::testing {
namespace {

// A second of stereo tone at 48 kHz, tagged with its theme as a recording is.
void WriteMix(const std::filesystem::path& file, const char* theme, double seconds) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr) << file;
    sf_set_string(sound, SF_STR_ALBUM, theme);
    std::vector<float> samples(std::size_t(seconds * 48000) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * float(std::sin(double(i / 2) * 0.05));
    sf_writef_float(sound, samples.data(), sf_count_t(samples.size() / 2));
    sf_close(sound);
}

class MixesPanelTest : public MixerUiFixture {
  protected:
    void SetUp() override {
        MixerUiFixture::SetUp();
        setenv("XDG_MUSIC_DIR", (Scratch() / "Music").c_str(), 1);
        folder_ = Scratch() / "Music" / "Doorbeat";
        std::filesystem::create_directories(folder_);
        using namespace std::chrono_literals;
        const auto now = std::filesystem::file_time_type::clock::now();
        WriteMix(folder_ / "older.flac", "糖果花园", 2);
        std::filesystem::last_write_time(folder_ / "older.flac", now - 2h);
        WriteFile("Music/Doorbeat/broken.flac", "this is not a sound");
        std::filesystem::last_write_time(folder_ / "broken.flac", now - 1h);
        WriteMix(folder_ / "newest.flac", "海底派对", 1);
        EnterScene(SceneController::kMainScene);
    }
    void TearDown() override { unsetenv("XDG_MUSIC_DIR"); }

    UI::MixesPanel& Open() {
        UI::MixesPanel* panel = UI::GameUI::Instance()->ShowPanel<UI::MixesPanel>();
        EXPECT_NE(panel, nullptr);
        StepSeconds(0.3);
        return *panel;
    }
    plat::Button& RowButton(int row, const char* button) {
        return *engine_->Find("GameUI/MixesPanel/Frame/List/Mix" + std::to_string(row) + "/" + button)
                    ->GetComponent<plat::Button>();
    }

    std::filesystem::path folder_;
};

TEST_F(MixesPanelTest, ListsTheFolderNewestFirstWithAnUnreadableFileAmongThem) {
    UI::MixesPanel& panel = Open();
    const auto& entries = panel.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "newest");
    EXPECT_EQ(entries[0].theme, "海底派对");
    EXPECT_DOUBLE_EQ(entries[0].seconds, 1.0);
    EXPECT_EQ(entries[1].name, "broken");
    EXPECT_FALSE(entries[1].readable);
    EXPECT_EQ(UI::MixesPanel::InfoText(entries[1]).rfind("无法读取", 0), 0u);
    EXPECT_FALSE(engine_->Find("GameUI/MixesPanel/Frame/List/Mix1/PlayBtn")->ActiveSelf())
        << "nothing to play";
    EXPECT_EQ(UI::MixesPanel::InfoText(entries[2]).rfind("糖果花园 · 0:02 · ", 0), 0u);

    // A file copied in while the panel is closed shows up the next time it opens.
    WriteMix(folder_ / "copied.flac", "星际电台", 1);
    UI::GameUI::Instance()->HidePanel<UI::MixesPanel>();
    StepSeconds(0.3);
    EXPECT_EQ(Open().Entries().size(), 4u);
}

TEST_F(MixesPanelTest, PlaysARecordingWithItsProgressAndStopsIt) {
    UI::MixesPanel& panel = Open();
    RowButton(0, "PlayBtn").Press();
    EXPECT_EQ(panel.Playing(), 0);
    StepSeconds(0.5);
    EXPECT_NEAR(panel.Progress(), 0.5f, 0.05f);
    RowButton(0, "PlayBtn").Press();
    EXPECT_EQ(panel.Playing(), -1);
    RowButton(0, "PlayBtn").Press();
    StepSeconds(1.2);
    EXPECT_EQ(panel.Playing(), -1) << "played to its end";
}

TEST_F(MixesPanelTest, DeletesOnlyAfterTheConfirmation) {
    UI::MixesPanel& panel = Open();
    RowButton(2, "DeleteBtn").Press();
    EXPECT_TRUE(panel.mConfirm->ActiveSelf());
    panel.ConfirmDelete(false);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "older.flac"));
    RowButton(2, "DeleteBtn").Press();
    panel.ConfirmDelete(true);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "older.flac"));
    EXPECT_EQ(panel.Entries().size(), 2u);
}

}  // namespace
}  // namespace Beatloom::testing
