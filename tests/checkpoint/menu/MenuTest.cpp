/*
 * Plays through the menu and the loading screen as a user would, with taps at screen points, and
 * checks what comes out: the active scene, the stored keys, the sounds sent to the mixer and the
 * calls made to the host. The menu tests start from OpenMenu, the loading tests open "Loading"
 * directly. The two screens meet in the key "Scene": the menu writes the target there and the
 * loading screen reads it. Mixer and host calls pile up, so tests clear them or note a count
 * before the action they measure.
 */
#include <string>
#include <vector>

#include "checkpoint/CheckpointFixture.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/menu/LoadScene.h"
#include "checkpoint/menu/MainMgr.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/SoundMgr.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/data/Prefs.h"

using plat::AudioClip;
using plat::HostCall;
using plat::MixerCommandType;

namespace {

class MenuTest : public CheckpointFixture {
  protected:
    // Opens the menu with test sounds in place of the packaged ones, so what plays is known.
    void OpenMenu() {
        Open("Main");
        SoundMgr& sound = *SoundMgr::Instance;
        sound.clip_Menu = AudioClip::Load("Sounds/TestLoop");
        sound.clip_Select = AudioClip::Load("Sounds/TestClick");
        Constant::Instance().isTest = false;
        // Comes after the clips are replaced, so that the music starts with the test loop.
        Step();
    }
    // Counts all plays since the mixer commands were last cleared. A test interested in one tap
    // compares with an earlier count.
    int SelectClicks() const {
        int n = 0;
        for (const auto& play : MixerCommands(MixerCommandType::Play))
            n += play.clip == "Sounds/TestClick" ? 1 : 0;
        return n;
    }
    plat::AudioSource& Music() { return *SoundMgr::Instance->audio_Bgm; }
};

TEST_F(MenuTest, LoadingLabelCyclesEveryFifthOfASecondOfRealTimeAndStaysAtLeastTheDelay) {
    // With the scale at 0 a timer on scaled time would stand still, and the screen would never
    // leave.
    plat::Time::SetScale(0);  // the loading screen counts real time
    Open("Loading");
    LoadScene& loading = Get<LoadScene>("LoadScene");
    const plat::Label& label = Get<plat::Label>("Canvas/Label");
    std::vector<std::string> labels;
    std::vector<int> frames;
    // Starting from the current index means that only real changes are recorded, not the label the
    // scene opens with.
    int lastIndex = loading.loadIndex;
    int frame = 0;
    for (; frame < 300 && engine().ActiveSceneName() == "Loading"; ++frame) {
        Step();
        // The scene is tested again after the step because loading and label refer to objects of
        // the loading scene, which must not be read once another scene is in.
        if (engine().ActiveSceneName() == "Loading" && loading.loadIndex != lastIndex) {
            lastIndex = loading.loadIndex;
            labels.push_back(label.Text());
            frames.push_back(frame);
        }
    }
    const std::vector<std::string> expected{"加载中",  "加载中.",  "加载中..",  "加载中...", "加载中",
                                            "加载中.", "加载中..", "加载中...", "加载中",    "加载中."};
    EXPECT_EQ(labels, expected);
    // 0.2 s at 60 frames a second is 12 frames.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 12) << "step " << i;
    // Ten steps of 0.2 s and the last 0.1 s: the new scene comes in on frame 126 after the first.
    EXPECT_EQ(frame - 1, 126);
    EXPECT_EQ(engine().ActiveSceneName(), "Main") << "no stored target: the menu";
}

TEST_F(MenuTest, TheLoadingScreenOpensTheStoredSceneOrTheMenu) {
    struct Case {
        const char* stored;  // null: no key
        const char* opens;
        bool logged;
        // Rows that leave this out run with only level 1 unlocked.
        int unlocked = 1;  // "UnlockLevel"
    };
    // Scenes of the other game, the app and the levels are there, but not the loading screen's to open.
    for (const char* other : {"TestScene", "BeatloomGame", "1", "2", "3"})
        engine().RegisterScene(other, [](plat::Scene&) {});
    // A level opens only up to "UnlockLevel": "3" is refused at 2, while "2" is accepted. "03" is
    // refused even at 3, so the name must match exactly. "1" opens even at -4. "Loading" may not
    // name itself, or the screen would lead back to itself.
    for (const Case c :
         {Case{nullptr, "Main", false}, Case{"Tutorial", "Tutorial", false}, Case{"Game", "Game", false},
          Case{"Nowhere", "Main", true}, Case{"Loading", "Main", true}, Case{"TestScene", "Main", true},
          Case{"BeatloomGame", "Main", true}, Case{"3", "Main", true, 2}, Case{"03", "Main", true, 3},
          Case{"2", "2", false, 2}, Case{"1", "1", false, -4}}) {
        plat::Prefs::Get().SetInt("UnlockLevel", c.unlocked);
        if (c.stored) {
            plat::Prefs::Get().SetString("Scene", c.stored);
        } else {
            plat::Prefs::Get().DeleteKey("Scene");
        }
        // Keeps a message from an earlier case from counting for this one.
        log_.Clear();
        Open("Loading");
        Step(127);
        EXPECT_EQ(engine().ActiveSceneName(), c.opens) << (c.stored ? c.stored : "no key");
        // Compared with a bool, so the message must also be absent when the target is accepted or
        // no key is stored.
        EXPECT_EQ(LogHas(std::string("LoadScene: the key \"Scene\" names \"") + (c.stored ? c.stored : "") +
                         "\", which is no scene to load; going to \"Main\""),
                  c.logged)
            << (c.stored ? c.stored : "no key");
    }
}

TEST_F(MenuTest, PlayStoresTheFilmAsTargetAndLeavesThroughTheLoadingScreen) {
    OpenMenu();
    // Drops the call made while the menu opened, so that the list below holds only what the tap
    // caused.
    host_->ClearCalls();
    Tap(ScreenPoint("Canvas/BtnPlay"));
    EXPECT_EQ(plat::Prefs::Get().GetString("Scene"), "Tutorial");
    EXPECT_EQ(engine().ActiveSceneName(), "Loading");
    EXPECT_EQ(SelectClicks(), 1);
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"getReward", {}}}));
    Step(127);
    EXPECT_EQ(engine().ActiveSceneName(), "Tutorial") << "Play always passes through the film";
}

TEST_F(MenuTest, SettingsSlidersSetTheStoredVolumesAndMusicStopsAtZeroAndComesBackAtThree) {
    OpenMenu();
    auto& sound = Get<plat::Slider>("Canvas/SettingPanel/Card/SoundSlider");
    auto& music = Get<plat::Slider>("Canvas/SettingPanel/Card/MusicSlider");
    // Nothing was stored, so these are the defaults. Ten steps make full volume, which turns music
    // 2 into 0.2.
    EXPECT_EQ(sound.Value(), 10);
    EXPECT_EQ(music.Value(), 2);
    ASSERT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.2f);
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"changeState", {1}}}));
    host_->ClearCalls();

    Tap(ScreenPoint("Canvas/BtnSetting"));
    // Lets the opening of the panel finish before its controls are tapped.
    Step(12);
    EXPECT_TRUE(Object("Canvas/SettingPanel/Card").ActiveInHierarchy());
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"changeState", {4}}}));

    // The second argument is the place along the slider from 0 to 1; 0 is the end that stands for
    // silence.
    Tap(ScreenPoint("Canvas/SettingPanel/Card/MusicSlider", 0));
    EXPECT_EQ(DataMgr::Music(), 0);
    EXPECT_EQ(plat::Prefs::Get().GetInt("Music", -1), 0);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_FALSE(Music().GameObject().ActiveSelf());

    // Leaves only the restart of the music in the list, so exactly one play is expected.
    ClearMixerCommands();
    Tap(ScreenPoint("Canvas/SettingPanel/Card/MusicSlider", 0.3f));
    EXPECT_EQ(plat::Prefs::Get().GetInt("Music", -1), 3);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.3f);
    const auto plays = MixerCommands(MixerCommandType::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/TestLoop") << "the same piece";

    // 0.52 of ten steps is 5.2, stored as the whole number 5.
    Tap(ScreenPoint("Canvas/SettingPanel/Card/SoundSlider", 0.52f));
    EXPECT_EQ(plat::Prefs::Get().GetInt("Sound", -1), 5);

    host_->ClearCalls();
    Tap(ScreenPoint("Canvas/SettingPanel/Card/BtnSettingClose"));
    Step(12);
    EXPECT_FALSE(Object("Canvas/SettingPanel/Card").ActiveInHierarchy());
    // The host is told 1 again, the same state as when the menu opened; the settings had reported
    // 4.
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"changeState", {1}}}));
}

TEST_F(MenuTest, SoundSwitchInTheSettingsTurnsEverySoundOffAndOn) {
    OpenMenu();
    Tap(ScreenPoint("Canvas/BtnSetting"));
    Step(12);
    Tap(ScreenPoint("Canvas/SettingPanel/Card/MusicOn"));
    Step();
    // "music" in lower case is the switch for all sound and a different key from "Music", the
    // volume of the music.
    EXPECT_EQ(plat::Prefs::Get().GetInt("music", -1), 0);
    EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), 0.0f);
    // The two buttons take each other's place, so the next tap has to go to MusicOff.
    EXPECT_TRUE(Object("Canvas/SettingPanel/Card/MusicOff").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/SettingPanel/Card/MusicOn").ActiveSelf());
    Tap(ScreenPoint("Canvas/SettingPanel/Card/MusicOff"));
    Step();
    EXPECT_EQ(plat::Prefs::Get().GetInt("music", -1), 1);
    EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), 1.0f);
}

TEST_F(MenuTest, AlbumShowsEarnedPhotosTurnsPagesAndOpensTheDetail) {
    // Stored before the menu opens. The value is a count: 3 means that photos 0, 1 and 2 are
    // earned.
    plat::Prefs::Get().SetInt("Photos", 3);
    OpenMenu();
    EXPECT_FALSE(Object("Canvas/Album").ActiveSelf()) << "hidden until asked for";
    host_->ClearCalls();
    Tap(ScreenPoint("Canvas/BtnPhotos"));
    Step();
    ASSERT_TRUE(Object("Canvas/Album").ActiveSelf());
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"changeState", {12}}}));
    const PhotosItem& album = Get<PhotosItem>("Canvas/Album");
    ASSERT_EQ(album.photos.size(), 12u);
    for (const auto& entry : album.photos) {
        const bool earned = entry->index < 3;
        EXPECT_EQ(entry->locked, !earned) << entry->index;
        EXPECT_EQ(entry->photoImg->Sprite(), earned ? entry->iconImg : entry->lockImg) << entry->index;
    }
    const plat::Label& pages = Get<plat::Label>("Canvas/Album/Card/PageText");
    EXPECT_EQ(pages.Text(), "1/2");

    // Opening the album has already made clicks, so later counts are measured from here.
    const int clicks = SelectClicks();
    Tap(ScreenPoint("Canvas/Album/Card/Prev"));
    EXPECT_EQ(SelectClicks(), clicks) << "no page before the first: no sound";
    Tap(ScreenPoint("Canvas/Album/Card/Next"));
    EXPECT_EQ(pages.Text(), "2/2");
    EXPECT_FALSE(Object("Canvas/Album/Card/Pages/Page0").ActiveSelf());
    Tap(ScreenPoint("Canvas/Album/Card/Next"));
    // Two taps on Next but one click more: only the one that turned the page made a sound.
    EXPECT_EQ(SelectClicks(), clicks + 1) << "no page after the last: no sound";
    // Back to the first page, since the photos tapped next lie on Page0.
    Tap(ScreenPoint("Canvas/Album/Card/Prev"));

    // Index 5 is not below 3, so this photo is locked; Photo1 below is earned.
    Tap(ScreenPoint("Canvas/Album/Card/Pages/Page0/Photo5"));
    EXPECT_FALSE(Object("Canvas/Album/Detail").ActiveSelf()) << "a locked photo opens nothing";
    Tap(ScreenPoint("Canvas/Album/Card/Pages/Page0/Photo1"));
    ASSERT_TRUE(Object("Canvas/Album/Detail").ActiveSelf());
    EXPECT_EQ(Get<plat::Picture>("Canvas/Album/Detail/Photo").Sprite(), album.photos[1]->iconImg);
    // A tap on the detail itself closes it, and the album stays open beneath for the last tap.
    Tap(ScreenPoint("Canvas/Album/Detail"));
    EXPECT_FALSE(Object("Canvas/Album/Detail").ActiveSelf());

    Tap(ScreenPoint("Canvas/Album/Card/BtnPhotosClose"));
    EXPECT_FALSE(Object("Canvas/Album").ActiveSelf());
}

}  // namespace
