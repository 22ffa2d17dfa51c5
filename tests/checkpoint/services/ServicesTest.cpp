/*
 * Checks the services that outlive a single screen: stored player data, music and effects, the
 * global sound switch and the buttons that report their names to a router. Player data is read
 * from Prefs on first use, cached in one DataMgr and written straight through; a change of volume
 * there reaches the SoundMgr's players at once. What is heard is judged by the commands sent to
 * the mixer, so tests clear those before the step they measure. DataMgr and SoundMgr each keep a
 * single instance, and a later copy removes itself. Prefs key "Music" is the volume in tenths,
 * "music" the on/off switch.
 */
#include <string>

#include "checkpoint/CheckpointFixture.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/MusicManager.h"
#include "checkpoint/services/RouterButtons.h"
#include "checkpoint/services/SoundMgr.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

using plat::AudioClip;
using plat::AudioSource;
using plat::MixerCommandType;
using plat::SceneObject;

namespace {

// Fixture with a hand-built sound manager, for tests that need its players without loading a
// scene.
class ServicesTest : public CheckpointFixture {
  protected:
    // A sound manager as the scenes author it: each player on its own child object.
    SoundMgr& MakeSoundMgr() {
        SceneObject* root = SceneObject::Create("SoundMgr");
        auto player = [root](const char* name, bool loop, const char* clip) {
            SceneObject* object = SceneObject::Create(name, root);
            AudioSource* source = object->AddComponent<AudioSource>();
            source->SetLoop(loop);
            if (clip) source->SetClip(AudioClip::Load(clip));
            // Players start hidden, so a later Shown() proves that the manager switched one on.
            object->SetActive(false);
            return source;
        };
        AudioSource* bgm = player("Bgm", true, nullptr);
        AudioSource* shot = player("Shot", false, nullptr);
        // The effects player is the exception and stays active throughout.
        shot->GameObject().SetActive(true);
        AudioSource* siren = player("Siren", true, "Sounds/TestLoop");
        AudioSource* voice = player("Voice", true, "Sounds/TestLoop");
        SoundMgr* sound = root->AddComponent<SoundMgr>();
        // The menu piece has a clip of its own, so a mixer command for it can be told from one for
        // the background piece. No clip is set for the door, which a test below relies on.
        sound->clip_Menu = AudioClip::Load("Sounds/TestLoop");
        sound->clip_Background = AudioClip::Load("Sounds/TestClick");
        sound->clip_Select = AudioClip::Load("Sounds/TestClick");
        sound->clip_Countdown = AudioClip::Load("Sounds/TestClick");
        sound->audio_Bgm = bgm;
        sound->audio_Shot = shot;
        sound->audio_Siren = siren;
        sound->audio_Voice = voice;
        return *sound;
    }
    static bool Shown(const plat::Handle<AudioSource>& player) { return player->GameObject().ActiveSelf(); }
};

TEST_F(ServicesTest, PlayerDataReadsDefaultsOnceAndWritesThrough) {
    SceneObject::Create("DataMgr")->AddComponent<DataMgr>();
    ASSERT_TRUE(DataMgr::Instance);
    // -1 marks a value not read yet; the first access replaces it with the stored number or the
    // default.
    EXPECT_EQ(DataMgr::Instance->sound, -1) << "nothing is read before it is asked for";

    EXPECT_EQ(DataMgr::Sound(), 10);
    EXPECT_EQ(DataMgr::Music(), 2);
    EXPECT_EQ(DataMgr::PhotoProgress(), 0);
    EXPECT_EQ(DataMgr::PhotoCount(), 0);

    // Read once: a change behind its back is not seen.
    plat::Prefs::Get().SetInt("Sound", 4);
    EXPECT_EQ(DataMgr::Sound(), 10);

    DataMgr::SetPhotoCount(3);
    DataMgr::SetPhotoProgress(80);
    DataMgr::SetSound(7);
    EXPECT_EQ(plat::Prefs::Get().GetInt("Photos"), 3);
    EXPECT_EQ(plat::Prefs::Get().GetInt("PhotoProgress"), 80);
    EXPECT_EQ(plat::Prefs::Get().GetInt("Sound"), 7);
    EXPECT_EQ(DataMgr::PhotoCount(), 3);
}

// Any negative number looks like the -1 that means "not read yet", so it is returned as stored but
// not kept. -5 is read again and gives way to 6; 6 is kept, so the later 1 goes unseen.
TEST_F(ServicesTest, ANegativeStoredValueIsReadAgainOnEveryAccess) {
    plat::Prefs::Get().SetInt("Music", -5);
    SceneObject::Create("DataMgr")->AddComponent<DataMgr>();
    EXPECT_EQ(DataMgr::Music(), -5);
    plat::Prefs::Get().SetInt("Music", 6);
    EXPECT_EQ(DataMgr::Music(), 6);
    plat::Prefs::Get().SetInt("Music", 1);
    EXPECT_EQ(DataMgr::Music(), 6) << "a valid value is cached";
}

TEST_F(ServicesTest, PlayerDataSurvivesSceneLoadsAndASecondCopyRemovesItself) {
    engine().RegisterScene("Other",
                           [](plat::Scene&) { SceneObject::Create("DataMgr")->AddComponent<DataMgr>(); });
    DataMgr* first = SceneObject::Create("DataMgr")->AddComponent<DataMgr>();
    DataMgr::SetSound(3);
    engine().LoadScene("Other");
    Step(2);

    // Compares the pointer, not just the value: the object made before the load is the one still
    // in use.
    EXPECT_EQ(DataMgr::Instance.Get(), first);
    int copies = 0;
    engine().ForEachRoot([&](SceneObject& root) { copies += root.GetComponent<DataMgr>() ? 1 : 0; });
    EXPECT_EQ(copies, 1) << "the second copy removed its object";
    EXPECT_EQ(DataMgr::Sound(), 3);
}

TEST_F(ServicesTest, PlayerDataWithoutAnAuthoredObjectMakesItsOwn) {
    EXPECT_EQ(DataMgr::Sound(), 10);
    ASSERT_TRUE(DataMgr::Instance);
    EXPECT_EQ(DataMgr::Instance->GameObject().Name(), "DataMgr");
}

TEST_F(ServicesTest, MusicAtZeroStopsAndHidesItsPlayerAndBackAtThreeRestartsTheSamePiece) {
    SoundMgr& sound = MakeSoundMgr();
    sound.Play_Bgm(MusicClips::Menu);
    ASSERT_TRUE(sound.audio_Bgm->IsPlaying());
    EXPECT_TRUE(Shown(sound.audio_Bgm));
    EXPECT_FLOAT_EQ(sound.audio_Bgm->Volume(), 0.2f) << "first run: music at 2 tenths";

    // Setting the volume through DataMgr acts on the running player directly; no call to the
    // SoundMgr is needed.
    DataMgr::SetMusic(0);
    EXPECT_FALSE(sound.audio_Bgm->IsPlaying());
    EXPECT_FALSE(Shown(sound.audio_Bgm));
    // A piece refused at volume 0 is not even loaded into the player, which is why the menu piece
    // comes back below.
    sound.Play_Bgm(MusicClips::Background);
    EXPECT_FALSE(sound.audio_Bgm->IsPlaying()) << "no music is started at volume 0";

    // Drops the first Play, so the single command counted below is the restart.
    ClearMixerCommands();
    DataMgr::SetMusic(3);
    EXPECT_TRUE(sound.audio_Bgm->IsPlaying());
    EXPECT_TRUE(Shown(sound.audio_Bgm));
    EXPECT_FLOAT_EQ(sound.audio_Bgm->Volume(), 0.3f);
    const auto plays = MixerCommands(MixerCommandType::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/TestLoop") << "the menu piece, not the one refused at volume 0";
    EXPECT_TRUE(plays[0].loop);
}

TEST_F(ServicesTest, MusicPiecesByValueAndClearing) {
    SoundMgr& sound = MakeSoundMgr();
    sound.Play_Bgm(MusicClips::Background);
    EXPECT_EQ(sound.audio_Bgm->Clip(), sound.clip_Background);
    ClearMixerCommands();
    // 7 names no piece, so the clip stays as it is and is started once more.
    sound.Play_Bgm(static_cast<MusicClips>(7));
    EXPECT_EQ(sound.audio_Bgm->Clip(), sound.clip_Background) << "another value replays the loaded piece";
    EXPECT_EQ(MixerCommands(MixerCommandType::Play).size(), 1u);

    sound.Clear_Bgm();
    EXPECT_FALSE(sound.audio_Bgm->Clip());
    EXPECT_FALSE(Shown(sound.audio_Bgm));
    // Turning the volume up restarts whatever clip the player holds, and after Clear_Bgm it holds
    // none.
    DataMgr::SetMusic(4);
    EXPECT_FALSE(sound.audio_Bgm->IsPlaying()) << "nothing to restart once cleared";
}

TEST_F(ServicesTest, EffectsOverlapAndAreSkippedAtZeroWhileTheLoopsStillStartSilent) {
    SoundMgr& sound = MakeSoundMgr();
    sound.Play_OneShot(SoundClips::Select);
    sound.Play_OneShot(SoundClips::Countdown);
    sound.Play_OneShot(static_cast<SoundClips>(9));
    sound.Play_OneShot(SoundClips::Door);  // no clip authored: nothing
    auto plays = MixerCommands(MixerCommandType::Play);
    ASSERT_EQ(plays.size(), 2u) << "two effects at once, nothing for a value outside the table";
    // Different voices mean that the second effect does not cut off the first.
    EXPECT_NE(plays[0].voice, plays[1].voice);
    EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);

    DataMgr::SetSound(0);
    ClearMixerCommands();
    sound.Play_OneShot(SoundClips::Select);
    EXPECT_TRUE(MixerCommands(MixerCommandType::Play).empty());

    // Unlike effects, the loops are started even at volume 0 and run silently, so each sends a
    // Play command.
    sound.Play_Siren(true);
    sound.Play_Voice(true);
    EXPECT_TRUE(sound.audio_Siren->IsPlaying());
    EXPECT_TRUE(sound.audio_Voice->IsPlaying());
    EXPECT_TRUE(Shown(sound.audio_Siren));
    EXPECT_FLOAT_EQ(sound.audio_Siren->Volume(), 0.0f);
    plays = MixerCommands(MixerCommandType::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop);

    ClearMixerCommands();
    // Asking again for a siren that is already on must not send it back to its beginning.
    sound.Play_Siren(true);
    EXPECT_TRUE(MixerCommands(MixerCommandType::Play).empty()) << "a playing siren is not restarted";
    sound.Play_Siren(false);
    EXPECT_FALSE(sound.audio_Siren->IsPlaying());
    EXPECT_FALSE(Shown(sound.audio_Siren));
    // Siren and voice have separate players, so stopping one leaves the other running.
    EXPECT_TRUE(sound.audio_Voice->IsPlaying());
}

// Two parts of the day may ask for the same effect in one frame (an arrest resets the window and the
// alarm switch together): two copies starting on one sample only sound twice as loud, up to clipping.
TEST_F(ServicesTest, OneEffectAskedForTwiceInAFrameSoundsOnce) {
    SoundMgr& sound = MakeSoundMgr();
    sound.Play_OneShot(SoundClips::Select);
    sound.Play_OneShot(SoundClips::Select);
    sound.Play_OneShot(SoundClips::Countdown);
    EXPECT_EQ(MixerCommands(MixerCommandType::Play).size(), 2u) << "once each, two effects";
    // The guard covers one effect within one frame. Commands are not cleared in between, so the
    // third is the new Select on top of the two before it.
    Step(1);
    sound.Play_OneShot(SoundClips::Select);
    EXPECT_EQ(MixerCommands(MixerCommandType::Play).size(), 3u) << "the next frame it plays again";
}

TEST_F(ServicesTest, ASecondSoundManagerRemovesItself) {
    SoundMgr& first = MakeSoundMgr();
    SoundMgr& second = MakeSoundMgr();
    EXPECT_EQ(SoundMgr::Instance.Get(), &first);
    // No frame is stepped: the second manager counts as dead as soon as it has been added, though
    // its fields were still filled in by MakeSoundMgr.
    EXPECT_FALSE(second.IsAlive());
}

TEST_F(ServicesTest, SoundSwitchDrivesTheMasterVolumeFromTheStoredKey) {
    SceneObject* root = SceneObject::Create("MusicManager");
    SceneObject* on = SceneObject::Create("On", root);
    SceneObject* off = SceneObject::Create("Off", root);
    MusicManager* music = root->AddComponent<MusicManager>();
    music->music_on = on;
    music->music_off = off;
    // The key is written when the component is added, before any frame. The default of -1 tells a
    // missing key from a stored one.
    EXPECT_EQ(plat::Prefs::Get().GetInt("music", -1), 1) << "a missing key becomes 1";
    Step(1);
    EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), 1.0f);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());

    struct Case {
        int stored;
        float master;
        bool onShown;
    };
    // Any other value leaves everything as the last valid one set it.
    for (const Case c :
         {Case{0, 0, false}, Case{2, 0, false}, Case{-1, 0, false}, Case{1, 1, true}, Case{7, 1, true}}) {
        music->setMusic(c.stored);
        Step(1);
        EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), c.master) << "music " << c.stored;
        EXPECT_EQ(on->ActiveSelf(), c.onShown) << "music " << c.stored;
        EXPECT_EQ(off->ActiveSelf(), !c.onShown) << "music " << c.stored;
    }
}

TEST_F(ServicesTest, AStoredSwitchIsKept) {
    plat::Prefs::Get().SetInt("music", 0);
    // No On and Off objects are given here; the switch has to work without them.
    SceneObject::Create("MusicManager")->AddComponent<MusicManager>();
    Step(1);
    EXPECT_EQ(plat::Prefs::Get().GetInt("music", -1), 0);
    EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), 0.0f);
}

// The switch is global: whichever scene of the game a run opens first (a challenge day opens the day
// straight away), a stored "off" keeps every sound silent there.
TEST_F(ServicesTest, EverySceneOpenedFirstKeepsAStoredSwitchOff) {
    for (const char* scene : {"Main", "Tutorial", "Game", "Loading"}) {
        SCOPED_TRACE(scene);
        plat::Prefs::Get().SetInt("music", 0);
        Open(scene);
        // Set after the scene is opened, so a mixer left silent by the previous pass cannot make a
        // scene pass that does nothing itself.
        plat::Mixer::Main().SetMasterVolume(1);  // as a fresh run starts
        Step(2);
        EXPECT_FLOAT_EQ(plat::Mixer::Main().MasterVolume(), 0.0f);
    }
}

TEST_F(ServicesTest, RouterButtonsPassTheirNameWhileTheRouterLives) {
    SceneObject* root = SceneObject::Create("Canvas");
    auto button = [root](const char* name, bool active) {
        SceneObject* object = SceneObject::Create(name, root);
        object->SetActive(active);
        return object->AddComponent<plat::Button>();
    };
    plat::Button* play = button("BtnPlay", true);
    // Starts inactive to show that buttons hidden at the time of binding are bound too.
    plat::Button* setting = button("BtnSetting", false);
    // Nothing is left once "Btn" is taken off, so this one is not routed, and neither is "Close",
    // which lacks the prefix.
    plat::Button* bare = button("Btn", true);
    plat::Button* other = button("Close", true);
    SceneObject* routerObject = SceneObject::Create("Router");
    // Any component can act as the router; binding uses it to tell whether the callback may still
    // be called.
    plat::Component* router = routerObject->AddComponent<MusicManager>();
    std::vector<std::string> routed;
    BindRouterButtons(*root, *router, [&](const std::string& name) { routed.push_back(name); });

    play->Press();
    setting->GameObject().SetActive(true);
    setting->Press();
    bare->Press();
    other->Press();
    EXPECT_EQ(routed, (std::vector<std::string>{"Play", "Setting"}));

    // The buttons outlive their router here, so the press that follows must find it gone and skip
    // the callback.
    SceneObject::Destroy(routerObject);
    play->Press();
    EXPECT_EQ(routed.size(), 2u) << "a destroyed router is not called";
}

}  // namespace
