// The list of mixes: what the folder holds, newest first, an unreadable file among them; playing one and
// deleting one after the confirmation.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "MixerUiFixture.h"
#include "mixer/ui/MixesPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/FileOffer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"
#include "shell/Localization.h"
#include "support/MixFiles.h"
#include "support/TestFiles.h"

namespace Beatloom::testing {
namespace {

using plat::testing::WriteMix;

// Gives each test a music folder of its own with three files whose order is fixed by their write
// times: newest, broken, older.
class MixesPanelTest : public MixerUiFixture {
  protected:
    void SetUp() override {
        // The base registers the scenes and resets the theme, so it has to run before EnterScene
        // below.
        MixerUiFixture::SetUp();
        // Leads the panel to the scratch folder instead of the user's music; the 1 replaces a
        // value already set.
        setenv("XDG_MUSIC_DIR", (Scratch() / "Music").c_str(), 1);
        folder_ = Scratch() / "Music" / "Doorbeat";
        std::filesystem::create_directories(folder_);
        using namespace std::chrono_literals;
        // One reading of the clock serves both back-dated files, which keeps them exactly an hour
        // apart. newest.flac keeps the time it was written.
        const auto now = std::filesystem::file_time_type::clock::now();
        WriteMix(folder_ / "older.flac", "糖果花园", 2);
        std::filesystem::last_write_time(folder_ / "older.flac", now - 2h);
        WriteFile("Music/Doorbeat/broken.flac", "this is not a sound");
        std::filesystem::last_write_time(folder_ / "broken.flac", now - 1h);
        WriteMix(folder_ / "newest.flac", "海底派对", 1);
        // The scene is entered last, when the folder is already filled.
        EnterScene(SceneController::kMainScene);
    }
    // The environment belongs to the process, so the variable must not stay behind for later
    // tests.
    void TearDown() override { unsetenv("XDG_MUSIC_DIR"); }

    // Shows the panel and gives it 0.3 s to come up. Tests call it again after hiding the panel to
    // have the folder read anew.
    UI::MixesPanel& Open() {
        UI::MixesPanel* panel = UI::GameUI::Instance()->ShowPanel<UI::MixesPanel>();
        EXPECT_NE(panel, nullptr);
        StepSeconds(0.3);
        return *panel;
    }
    // The row counts from 0 on the page being shown. It equals the index in Entries() on the first
    // page only: row 1 of the third page is entry 15.
    plat::Button& RowButton(int row, const char* button) {
        return *engine_->Find("GameUI/MixesPanel/Frame/List/Mix" + std::to_string(row) + "/" + button)
                    ->GetComponent<plat::Button>();
    }

    std::filesystem::path folder_;
};

TEST_F(MixesPanelTest, ListsTheFolderNewestFirstWithAnUnreadableFileAmongThem) {
    UI::MixesPanel& panel = Open();
    const auto& entries = panel.Entries();
    // Stops the test here if the count is wrong, because the entries are indexed below.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "newest");
    EXPECT_EQ(entries[0].theme, "海底派对");
    EXPECT_DOUBLE_EQ(entries[0].seconds, 1.0);
    EXPECT_EQ(entries[1].name, "broken");
    EXPECT_FALSE(entries[1].readable);
    // A result of 0 from rfind with position 0 means that the text starts with this prefix.
    EXPECT_EQ(UI::MixesPanel::InfoText(entries[1]).rfind("无法读取", 0), 0u);
    EXPECT_FALSE(engine_->Find("GameUI/MixesPanel/Frame/List/Mix1/PlayBtn")->ActiveSelf())
        << "nothing to play";
    EXPECT_EQ(UI::MixesPanel::TitleText(entries[2]), "糖果花园") << "a recording's theme, not its file name";
    EXPECT_TRUE(UI::MixesPanel::InfoText(entries[2]).ends_with(" · 0:02")) << "date, then length";
    EXPECT_EQ(UI::MixesPanel::TitleText(entries[1]), "broken") << "an unreadable file goes by its name";

    // A file copied in while the panel is closed shows up the next time it opens.
    WriteMix(folder_ / "copied.flac", "星际电台", 1);
    UI::GameUI::Instance()->HidePanel<UI::MixesPanel>();
    StepSeconds(0.3);
    // The three files from SetUp and the copied one.
    EXPECT_EQ(Open().Entries().size(), 4u);
}

// Where the device takes downloads (the browser), each row offers its recording; elsewhere the row is as
// it always was.
TEST_F(MixesPanelTest, ARowOffersItsRecordingAsADownloadOnlyWhereTheDeviceTakesOne) {
    const auto part = [&](int row, const char* name) {
        return engine_->Find("GameUI/MixesPanel/Frame/List/Mix" + std::to_string(row) + "/" + name);
    };
    Open();
    EXPECT_FALSE(part(0, "DownloadBtn")->ActiveSelf());
    // Measured while no download is taken, as the width to compare with once the button needs
    // space.
    const float fullName = plat::Rect::Of(*part(0, "Name"))->SizeDelta().x;
    UI::GameUI::Instance()->HidePanel<UI::MixesPanel>();
    StepSeconds(0.3);

    std::vector<std::pair<std::filesystem::path, std::string>> offered;
    // The handler keeps a reference to the local vector, so it is removed again before the test
    // ends. Returning true accepts the offer.
    plat::FileOffer::Install([&](const std::filesystem::path& file, const std::string& name) {
        offered.emplace_back(file, name);
        return true;
    });
    // Written before the panel opens, since it reads the names along with the folder. The slash
    // tests the file name: 夜/游 is offered as 夜_游.flac.
    ASSERT_TRUE(UI::MixesPanel::WriteTitles(folder_, {{"older.flac", "夜/游"}}));
    Open();
    ASSERT_TRUE(part(0, "DownloadBtn")->ActiveSelf());
    EXPECT_LT(plat::Rect::Of(*part(0, "Name"))->SizeDelta().x, fullName) << "the name makes room";
    RowButton(0, "DownloadBtn").Press();
    // Row 1 is the unreadable file, so the two readable recordings are rows 0 and 2.
    RowButton(2, "DownloadBtn").Press();
    plat::FileOffer::Install(nullptr);
    using Offer = std::pair<std::filesystem::path, std::string>;
    EXPECT_EQ(offered, (std::vector<Offer>{{folder_ / "newest.flac", "newest.flac"},
                                           {folder_ / "older.flac", "夜_游.flac"}}))
        << "under the file's own name, or the player's with no folder in it";
}

TEST_F(MixesPanelTest, PlaysARecordingWithItsProgressAndStopsIt) {
    UI::MixesPanel& panel = Open();
    // The same button starts and stops. Playing() is 0 for the first recording and -1 when nothing
    // plays.
    RowButton(0, "PlayBtn").Press();
    EXPECT_EQ(panel.Playing(), 0);
    StepSeconds(0.5);
    // Half a second into a recording of 1 s is 0.5; the tolerance allows for 50 ms of stepping.
    EXPECT_NEAR(panel.Progress(), 0.5f, 0.05f);
    RowButton(0, "PlayBtn").Press();
    EXPECT_EQ(panel.Playing(), -1);
    RowButton(0, "PlayBtn").Press();
    // Longer than the recording's 1 s, so playback ends by itself without a second press.
    StepSeconds(1.2);
    EXPECT_EQ(panel.Playing(), -1) << "played to its end";
}

TEST_F(MixesPanelTest, DeletesOnlyAfterTheConfirmation) {
    UI::MixesPanel& panel = Open();
    // The button only raises the question; the file goes when ConfirmDelete gets true. Answering
    // false leaves it in place, and the button has to ask again.
    RowButton(2, "DeleteBtn").Press();
    EXPECT_TRUE(panel.mConfirm->ActiveSelf());
    panel.ConfirmDelete(false);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "older.flac"));
    RowButton(2, "DeleteBtn").Press();
    panel.ConfirmDelete(true);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "older.flac"));
    EXPECT_EQ(panel.Entries().size(), 2u);
}

TEST_F(MixesPanelTest, EveryRecordingIsListedAPageAtATimeInTheCurrentLanguage) {
    // 13 more files make 16, which fill pages of 7, 7 and 2. They are newer than the two
    // back-dated files, so those stay at the very end.
    for (int i = 0; i < 13; ++i)
        WriteMix(folder_ / ("extra" + std::to_string(i) + ".flac"), "星际电台", 0.1,
                 i % 2 ? "Dark" : "Light");
    // Set before the panel opens so that its rows are built in English. The language outlives the
    // panel, hence the return to zh at the end.
    LocalizationManager::GetInstance().setLang("en");
    UI::MixesPanel& panel = Open();
    ASSERT_EQ(panel.Entries().size(), 16u);
    EXPECT_EQ(panel.PageCount(), 3);
    EXPECT_TRUE(engine_->Find("GameUI/MixesPanel/Frame/Pager")->ActiveSelf());
    EXPECT_FALSE(engine_->Find("GameUI/MixesPanel/Frame/Pager/PrevBtn")->ActiveSelf()) << "on the first page";
    EXPECT_NE(engine_->Find("GameUI/MixesPanel/Frame/List/Mix6"), nullptr);
    EXPECT_EQ(engine_->Find("GameUI/MixesPanel/Frame/List/Mix7"), nullptr) << "seven rows a page";

    // Finds the label on each call instead of keeping it, since turning the page changes the rows.
    const auto rowText = [&](int row) {
        return engine_->Find("GameUI/MixesPanel/Frame/List/Mix" + std::to_string(row) + "/Name")
            ->GetComponent<plat::Label>()
            ->Text();
    };
    engine_->Find("GameUI/MixesPanel/Frame/Pager/NextBtn")->GetComponent<plat::Button>()->Press();
    engine_->Find("GameUI/MixesPanel/Frame/Pager/NextBtn")->GetComponent<plat::Button>()->Press();
    Step();
    // Pages count from 0, so two presses lead to the third page.
    EXPECT_EQ(panel.Page(), 2);
    EXPECT_FALSE(engine_->Find("GameUI/MixesPanel/Frame/Pager/NextBtn")->ActiveSelf()) << "on the last page";
    // The last page holds the two oldest: the unreadable file and the oldest recording.
    EXPECT_EQ(rowText(0), "broken");
    EXPECT_EQ(rowText(1), "Candy Garden");
    EXPECT_EQ(engine_->Find("GameUI/MixesPanel/Frame/List/Mix2"), nullptr);
    // Entry 14 is the first of the last page: two full pages of 7 come before it.
    EXPECT_EQ(UI::MixesPanel::InfoText(panel.Entries()[14]).rfind("Cannot be read · ", 0), 0u);

    // A row of a later page deletes its own recording, and the page stays.
    RowButton(1, "DeleteBtn").Press();
    EXPECT_EQ(panel.mConfirmTxt->Text(), "Delete “Candy Garden”?");
    panel.ConfirmDelete(true);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "older.flac"));
    // 15 entries remain, so the third page still has one row and need not be left.
    EXPECT_EQ(panel.Page(), 2);

    engine_->Find("GameUI/MixesPanel/Frame/Pager/PrevBtn")->GetComponent<plat::Button>()->Press();
    Step();
    EXPECT_EQ(panel.Page(), 1);
    // Row 0 here is entry 7, one of the extra files. Which one depends on write times moments
    // apart, and they alternate between Light and Dark, so only the start of the text is compared.
    EXPECT_TRUE(rowText(0).starts_with("Space Radio · ")) << rowText(0);
    LocalizationManager::GetInstance().setLang("zh");
}

TEST_F(MixesPanelTest, APlayerNamesAMixBesideItAndTheFileStaysAsItWas) {
    UI::MixesPanel& panel = Open();
    // The step lets the panel take in the typed text before the next check.
    const auto type = [&](const char* text) {
        plat::Input::TypeText(text);
        Step();
    };
    // The key is held for one step and released before the next call, so repeated calls count as
    // separate presses.
    const auto key = [&](const char* name) {
        plat::Input::PressKey(name);
        Step();
        plat::Input::ReleaseKey(name);
    };
    const auto rowTitle = [&](int row) {
        return engine_->Find("GameUI/MixesPanel/Frame/List/Mix" + std::to_string(row) + "/Name")
            ->GetComponent<plat::Label>()
            ->Text();
    };

    RowButton(0, "RenameBtn").Press();
    EXPECT_TRUE(panel.mRename->ActiveSelf());
    EXPECT_TRUE(plat::Input::TextInputWanted());
    EXPECT_EQ(panel.RenameText(), "海底派对") << "starts from the name it shows";
    // One press removes a whole character, not a byte of its UTF-8 form: two presses turn 海底派对
    // into 海底.
    key("Backspace");
    key("Backspace");
    type("夜游 \tclub\n");  // control characters never reach the names file
    // The tab and the line break are dropped and the space is kept. In the names file a tab
    // separates the fields and a line break ends the entry.
    EXPECT_EQ(panel.RenameText(), "海底夜游 club");
    type(" ");
    EXPECT_EQ(panel.RenameText(), "海底夜游 club ") << "spaces can be typed";
    key("Return");
    EXPECT_FALSE(panel.mRename->ActiveSelf());
    EXPECT_FALSE(plat::Input::TextInputWanted());
    EXPECT_EQ(panel.Entries()[0].title, "海底夜游 club") << "kept without the space around it";
    EXPECT_EQ(rowTitle(0), "海底夜游 club");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "newest.flac")) << "the recording keeps its file name";
    // One line per named recording: file name, tab, title.
    EXPECT_EQ(plat::testing::ReadAll(folder_ / UI::MixesPanel::kTitlesFile), "newest.flac\t海底夜游 club\n");

    // Escape leaves the name as it was; an emptied name gives the theme's name back.
    RowButton(0, "RenameBtn").Press();
    type("!");
    key("Escape");
    EXPECT_EQ(rowTitle(0), "海底夜游 club");
    RowButton(0, "RenameBtn").Press();
    // The title has nine characters: four Chinese ones, a space and the four of club.
    for (int i = 0; i < 9; ++i) key("Backspace");
    panel.ConfirmRename(true);
    EXPECT_EQ(rowTitle(0), "海底派对");
    // An emptied name leaves no line behind, so the title falls back to the theme.
    EXPECT_EQ(plat::testing::ReadAll(folder_ / UI::MixesPanel::kTitlesFile), "");

    // A names file edited by hand: broken lines are skipped, a name for a file gone does no harm.
    WriteFile("Music/Doorbeat/.titles", "no tab here\n\tno file\nolder.flac\tGarden jam\ngone.flac\tx\n");
    // Reads the edited names while the panel stays open. Of the four lines, only the one for
    // older.flac has both parts and a file to go with it.
    panel.Refresh();
    EXPECT_EQ(rowTitle(2), "Garden jam");
    EXPECT_EQ(panel.Entries().size(), 3u) << "the names file is not a mix";
}

TEST_F(MixesPanelTest, ARecordingPlayedOnceStartsAndEndsInSilence) {
    // A recording cut mid-wave: full level from its first sample to its last.
    SF_INFO info{};
    // The struct starts zeroed and describes the file to create: 48000 frames a second, two
    // channels, FLAC holding 16-bit samples.
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open((folder_ / "loud.flac").string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr);
    // Channels are interleaved, so 4800 frames take 9600 values. That is 0.1 s of sound.
    std::vector<float> samples(4800 * 2, 0.5f);
    // sf_writef_float counts frames, not single values, so it gets 4800 rather than the size of
    // the vector.
    sf_writef_float(sound, samples.data(), 4800);
    // Closing completes the file, which must happen before the panel opens it.
    sf_close(sound);

    UI::MixesPanel& panel = Open();
    ASSERT_EQ(panel.Entries()[0].name, "loud");
    RowButton(0, "PlayBtn").Press();
    // Holding a shared pointer keeps the clip alive for the checks, whatever the player does with
    // it.
    const std::shared_ptr<const plat::AudioClip> clip = panel.mPlayer->Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames, 4800) << "played whole";
    EXPECT_FLOAT_EQ(clip->Sample(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(clip->Sample(clip->frames - 1, 1), 0.0f);
    // At 48000 frames a second, 5 ms are 240 frames. Frame 120 is the middle of the ramp, where
    // the level of 0.5 is halved to 0.25.
    EXPECT_NEAR(clip->Sample(120, 0), 0.25f, 0.01f) << "half way up the 5 ms ramp";
    // Frame 2400 is the middle of the clip, far from the ramps of 240 frames at either end.
    EXPECT_NEAR(clip->Sample(2400, 0), 0.5f, 0.001f) << "full level between the ramps";
}

}  // namespace
}  // namespace Beatloom::testing
