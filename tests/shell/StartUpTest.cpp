/*
 * Runs the start-up screen, shell buttons, level unlocking, the button pulse, reward cooldowns and
 * title data on the headless engine. Where the channel matters, a test first gives the recording
 * host its answers, then makes the Constant, builds or loads the objects and steps frames. Results
 * are read from scene names, Prefs, the log, component state and the calls the host recorded. The
 * Constant is marked to survive scene loads, so loops that make one destroy it at the end of each
 * case. LevelTest and ScaleEffectTest add their own builders to the common fixture.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Rect.h"
#include "shell/ButtonMgr.h"
#include "shell/ButtonScaleEff.h"
#include "shell/Health.h"
#include "shell/LevelSelectBtn.h"
#include "shell/Localization.h"
#include "shell/ModeSelect.h"
#include "shell/ProjectData.h"
#include "shell/Rewards.h"

using plat::HostCall;

namespace {

// The shell over every packaged resource (the baked pictures too), a channel service that talks to the
// recording host, and the start-up scene built from its layout, followed by an empty "ModeSelect".
class StartUpTest : public ShellFixture {
  protected:
    StartUpTest() {
        // Replaces the roots set by ShellFixture, which hold the hand-written resources only.
        // "ModeSelect" and "Elsewhere" are empty scenes, so a test can see which one becomes
        // active without building its contents.
        UseResources(plat::Resources::DefaultRoots());
        plat::Layout::RegisterScene(*engine_, Health::kSceneName, "Scenes/health");
        engine_->RegisterScene("ModeSelect", [](plat::Scene&) {});
        engine_->RegisterScene("Elsewhere", [](plat::Scene&) {});
    }

    // A channel service outside test mode that reports `channel`; it survives the scene loads of a test.
    Constant& Channel(const std::string& channel, bool reward = false, int age = 12) {
        // The answers are set before the Constant exists, so whatever it or a component asks from
        // its first frame on already gets the case's values.
        host_->AnswerString("getChannel", channel);
        host_->AnswerBool("getReward", reward);
        host_->AnswerInt("getAge", age);
        Constant& constant = MakeConstant(false);
        constant.GameObject().MarkSurviveLoads();
        return constant;
    }

    // Puts a picture and a button on the object before adding T, so T finds both from the start.
    // With plat::Component as T the result is a plain button with no shell behaviour.
    template <class T>
    T& AddButton(const std::string& name, plat::SceneObject* parent = nullptr) {
        plat::SceneObject* object = plat::SceneObject::Create(name, parent);
        object->AddComponent<plat::Picture>();
        object->AddComponent<plat::Button>();
        return *object->AddComponent<T>();
    }
};

TEST_F(StartUpTest, TheFirstSceneOfALaunchGivesWayToTheStartUpScreenOnce) {
    Channel("none");
    // The load that follows takes one frame, the switch to the start-up screen a second, and the
    // move on to "ModeSelect" a third. After that the hook is spent, and loading "Elsewhere" again
    // stays there even with an extra frame.
    Health::InstallStartUp(*engine_);
    engine_->LoadScene("Elsewhere");
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "Elsewhere");
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "health");
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect") << "no notice on channel none";
    engine_->LoadScene("Elsewhere");
    Step(2);
    EXPECT_EQ(engine_->ActiveSceneName(), "Elsewhere") << "once per launch";
}

TEST_F(StartUpTest, TheNoticeShowsForThreeSecondsOfGameTimeWhereTheChannelWantsIt) {
    // The notice appears for hw, oppo and xiaomi; the other three channels go straight on.
    const struct {
        const char* channel;
        bool notice;
        const char* language;
    } cases[] = {
        {"none", false, "zh"}, {"overseas", false, "en"}, {"hwedu", false, "zh"},
        {"hw", true, "zh"},    {"oppo", true, "zh"},      {"xiaomi", true, "zh"},
    };
    host_->AnswerString("getRuanZhu", "星桥工作室");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Constant& constant = Channel(c.channel);
        engine_->LoadScene(Health::kSceneName);
        Step();  // the screen comes up
        // Looked up before the screen's first frame, because on a channel without the notice the
        // next step already replaces the scene.
        plat::Handle<plat::SceneObject> notice(engine_->Find("Canvas/Notice"));
        ASSERT_TRUE(notice);
        Step();  // its first frame
        // The store is not cleared between cases, so the language must follow the channel even
        // when the case before left another one: overseas has to turn "zh" into "en", and hwedu
        // has to turn it back.
        EXPECT_EQ(plat::Prefs::Get().GetString("lang"), c.language);
        if (!c.notice) {
            EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect") << "the next scene follows at once";
        } else {
            EXPECT_TRUE(notice->ActiveSelf());
            EXPECT_EQ(engine_->Find("Canvas/Notice/Agency")->GetComponent<plat::Label>()->Text(),
                      "著作权人：星桥工作室");
            // 2.9 seconds and then 0.1 bracket the three-second limit: the screen must still be up
            // just before it and gone once it is reached.
            StepSeconds(2.9);
            EXPECT_EQ(engine_->ActiveSceneName(), Health::kSceneName);
            StepSeconds(0.1);
            EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect");
        }
        // The Constant survives the next scene load, so without this the next case would start
        // with two of them.
        plat::SceneObject::Destroy(&constant.GameObject());
        Step();
    }
}

TEST_F(StartUpTest, ShellButtonsShowByChannelAsOneTable) {
    const std::map<std::string, BTN> kinds{
        {"REWARD", BTN::REWARD}, {"MOREGAME", BTN::MOREGAME}, {"YINSI", BTN::YINSI},
        {"KEFU", BTN::KEFU},     {"EXIT", BTN::EXIT},         {"AGE", BTN::AGE},
        {"LANG", BTN::LANG},     {"INSTALL", BTN::INSTALL},   {"NATIVEICON", BTN::NATIVEICON}};
    // EXIT shows in every row, and AGE in every row but overseas. REWARD follows the reward
    // answer, except in test mode, where it stays hidden although the answer is true. LANG appears
    // for hw alone and MOREGAME for oppo alone, while INSTALL and NATIVEICON are expected nowhere.
    const struct {
        const char* channel;  // nullptr: the channel service in test mode
        bool reward;
        std::set<std::string> shown;
    } cases[] = {
        {nullptr, true, {"EXIT", "AGE"}},
        {"none", false, {"EXIT", "AGE"}},
        {"hwedu", false, {"YINSI", "KEFU", "EXIT", "AGE"}},
        {"overseas", true, {"REWARD", "EXIT"}},
        {"oppo", false, {"MOREGAME", "YINSI", "KEFU", "EXIT", "AGE"}},
        {"hw", true, {"REWARD", "YINSI", "KEFU", "EXIT", "AGE", "LANG"}},
        {"xiaomi", false, {"YINSI", "KEFU", "EXIT", "AGE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel ? c.channel : "test mode");
        // Loading an empty scene removes the buttons of the case before, which do not survive
        // loads.
        engine_->LoadScene("Elsewhere");
        Step();
        if (c.channel) {
            Channel(c.channel, c.reward, 16);
        } else {
            host_->AnswerBool("getReward", c.reward);
            MakeConstant(true).GameObject().MarkSurviveLoads();
        }
        std::map<std::string, ButtonMgr*> buttons;
        for (const auto& [name, kind] : kinds) {
            buttons[name] = &AddButton<ButtonMgr>(name);
            // Set after the component is added but before the first Step, so a button must decide
            // whether to show during its first frame and not on creation.
            buttons[name]->btnName = kind;
        }
        Step();
        std::set<std::string> shown;
        for (const auto& [name, button] : buttons) {
            if (button->GameObject().ActiveSelf()) shown.insert(name);
        }
        EXPECT_EQ(shown, c.shown);
        // The badge shows the reported age: 18 in test mode.
        const plat::SpritePtr& badge = buttons["AGE"]->GetComponent<plat::Picture>()->Sprite();
        // Only overseas hides the button and skips this check. The other channels report 16
        // through Channel(), while test mode shows 18 without an age being answered.
        if (c.shown.contains("AGE")) {
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->name, c.channel ? "16" : "18");
        }
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
    }
}

// The packaged badges are 8, 12, 16 and 18: an age between them shows the next one up, never a younger
// audience than the channel gives.
TEST_F(StartUpTest, AnAgeWithNoBadgeShowsTheNextRatingUp) {
    // 7 goes up to 8, 14 to 16 and 17 to 18, while 12 matches a badge exactly. 21 is above the
    // highest badge, so no picture is set and the log says so.
    const struct {
        int age;
        const char* badge;  // none: the button keeps its picture
    } cases[] = {{7, "8"}, {12, "12"}, {14, "16"}, {17, "18"}, {21, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        engine_->LoadScene("Elsewhere");
        Step();
        Channel("xiaomi", false, c.age);
        ButtonMgr& age = AddButton<ButtonMgr>("AGE");
        age.btnName = BTN::AGE;
        // A capture of its own for each case, so the message checked below comes from this age.
        plat::LogCapture log;
        Step();
        const plat::SpritePtr& badge = age.GetComponent<plat::Picture>()->Sprite();
        if (c.badge) {
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->name, c.badge);
        } else {
            EXPECT_EQ(badge, nullptr);
            EXPECT_TRUE(log.ContainsText("no age badge picture for 21 or any rating above it"));
        }
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
    }
}

TEST_F(StartUpTest, ShellButtonClicksReachTheChannelService) {
    Channel("hw", true);
    // Fixes the starting language, on which both the Chinese title of the service dialog and the
    // direction of the first LANG press depend.
    plat::Prefs::Get().SetString("lang", "zh");
    std::map<BTN, ButtonMgr*> buttons;
    for (BTN kind : {BTN::REWARD, BTN::YINSI, BTN::KEFU, BTN::LANG}) {
        buttons[kind] = &AddButton<ButtonMgr>("button");
        buttons[kind]->btnName = kind;
    }
    // The dialog must show this address, so it is set before the button is pressed.
    Constant::Instance().serviceAddress = "help@example.test";
    Step();
    // Starting up makes calls of its own, such as asking for the channel. Dropping them lets the
    // whole list be compared with exactly the three calls of the presses, in the order they were
    // pressed.
    host_->ClearCalls();
    for (BTN kind : {BTN::YINSI, BTN::KEFU, BTN::REWARD})
        buttons[kind]->GetComponent<plat::Button>()->Press();
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{
                                  {"clickYS", {}},
                                  {"openDialog", {std::string("客服邮箱"), std::string("help@example.test")}},
                                  {"openVideo", {}}}));
    host_->ReportRewardSuccess();
    EXPECT_TRUE(LogHas("激励回调成功"));

    buttons[BTN::LANG]->GetComponent<plat::Button>()->Press();
    EXPECT_EQ(LocalizationManager::GetInstance().Language(), "en");
    buttons[BTN::LANG]->GetComponent<plat::Button>()->Press();
    EXPECT_EQ(LocalizationManager::GetInstance().Language(), "zh");
}

class LevelTest : public StartUpTest {
  protected:
    // Level buttons 1 to 3 with their lock and number, and the reward switch as the channel says.
    void MakeLevels(bool reward, const char* language) {
        Channel("hw", reward);
        plat::SceneObject::Create("RewardController")->AddComponent<RewardController>();
        for (int level = 1; level <= 3; ++level) {
            LevelSelectBtn& button = AddButton<LevelSelectBtn>("Level" + std::to_string(level));
            button.levelName = level;
            // The lock and the number are never assigned by the test. The button has to find these
            // children by itself, so they must exist before the first Step.
            plat::SceneObject::Create("Lock", &button.GameObject());
            plat::SceneObject::Create("Num", &button.GameObject())->AddComponent<plat::Label>();
            levels_.push_back(&button);
        }
        for (int level = 1; level <= 3; ++level)
            engine_->RegisterScene(std::to_string(level), [](plat::Scene&) {});
        // Lets the controller and the buttons start before the language is forced. The calls made
        // while starting are then cleared, so a test sees only what its own presses cause.
        Step();
        LocalizationManager::GetInstance().setLang(language);
        host_->ClearCalls();
    }
    // Levels count from 1 and the vector from 0, here and in Locked().
    void Press(int level) { levels_[level - 1]->GetComponent<plat::Button>()->Press(); }
    bool Locked(int level) { return levels_[level - 1]->lockImg->ActiveSelf(); }
    // Plain pointers into the current scene. A test that builds the levels again clears this list
    // first, because the buttons it names went with the old scene.
    std::vector<LevelSelectBtn*> levels_;
};

TEST_F(LevelTest, WithTheRewardSwitchTheNextLevelUnlocksByVideoAndLaterOnesSayWhy) {
    MakeLevels(true, "zh");
    EXPECT_EQ(plat::Prefs::Get().GetInt("UnlockLevel"), 1) << "level 1 stores the first unlock";
    EXPECT_EQ(levels_[1]->buttonNum->Text(), "2");
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));

    // With level 1 unlocked, level 3 is two steps ahead, so the press gives only a tip in the
    // current language. Level 2 is the next one, and pressing it below offers the video instead.
    Press(3);
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"showTip", {std::string("请先解锁之前的关卡")}}}));
    LocalizationManager::GetInstance().setLang("en");
    host_->ClearCalls();
    Press(3);
    EXPECT_EQ(host_->Calls(),
              (std::vector<HostCall>{{"showTip", {std::string("Please unlock the previous level first")}}}));

    host_->ClearCalls();
    Press(2);
    EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"openVideo", {}}}));
    EXPECT_EQ(plat::Prefs::Get().GetInt("UnlockLevel"), 1) << "nothing unlocks before the video is watched";
    // Only this report moves the stored unlock from 1 to 2. The lock images catch up a little
    // later, which is why time is stepped before they are read.
    host_->ReportRewardSuccess();
    EXPECT_TRUE(LogHas("解锁新关卡"));
    EXPECT_EQ(plat::Prefs::Get().GetInt("UnlockLevel"), 2) << "level 2 only";
    StepSeconds(0.05);
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(Locked(3));

    Press(2);
    Step();
    EXPECT_EQ(engine_->ActiveSceneName(), "2");
    EXPECT_EQ(plat::Prefs::Get().GetInt("Current_Level"), 2);
}

// Only 0 was repaired: a stored 0 or less once locked level 1 for good.
TEST_F(LevelTest, LevelOneIsAlwaysOpenWhateverTheStoreHolds) {
    // The last value is the smallest int. It is written as a subtraction because 2147483648 by
    // itself does not fit an int.
    for (const int stored : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        levels_.clear();
        engine_->LoadScene("Elsewhere");
        Step();
        // Stored before the levels are built, since it is their start that puts the value back to
        // 1.
        plat::Prefs::Get().SetInt("UnlockLevel", stored);
        MakeLevels(true, "zh");
        EXPECT_EQ(plat::Prefs::Get().GetInt("UnlockLevel"), 1);
        StepSeconds(0.05);
        EXPECT_FALSE(Locked(1));
        EXPECT_TRUE(Locked(2));
        Press(1);
        Step();
        EXPECT_EQ(engine_->ActiveSceneName(), "1");
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
    }
}

TEST_F(LevelTest, WithoutTheRewardSwitchALockedLevelOnlySaysSoInTheLanguage) {
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        levels_.clear();
        engine_->LoadScene("Elsewhere");
        Step();
        MakeLevels(false, language);
        // Level 2 is next in line and would offer a video if the reward switch were on. Without
        // it, both presses give the same tip and the stored unlock stays at 1.
        Press(2);
        Press(3);
        const std::string tip =
            std::string(language) == "zh" ? "关卡还未解锁" : "Levels have not been unlocked";
        EXPECT_EQ(host_->Calls(), (std::vector<HostCall>{{"showTip", {tip}}, {"showTip", {tip}}}));
        EXPECT_EQ(plat::Prefs::Get().GetInt("UnlockLevel"), 1);
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
    }
}

class ScaleEffectTest : public StartUpTest {
  protected:
    ButtonScaleEff& MakeEffect(float start, float end) {
        plat::SceneObject* object = plat::SceneObject::Create("Play");
        // The object is inactive while the bounds are set, so the effect wakes with them when it
        // is switched on. On an active object it would wake inside AddComponent and check its
        // default bounds instead of these.
        object->SetActive(false);
        object->AddComponent<plat::Rect>();
        auto* effect = object->AddComponent<ButtonScaleEff>();
        effect->scaleStartValue = start;
        effect->scaleEndValue = end;
        object->SetActive(true);
        return *effect;
    }
    static float ScaleX(const ButtonScaleEff& effect) {
        return plat::Rect::Of(effect.GameObject())->LocalScale().x;
    }
};

TEST_F(ScaleEffectTest, WrongBoundsAreLoggedAndResetAndTheButtonPulsesBetweenThem) {
    // The start is above the end, so both bounds are replaced by the defaults 1.0 and 1.4. This
    // happens on waking, before any frame is stepped.
    ButtonScaleEff& effect = MakeEffect(1.5f, 1.2f);
    EXPECT_TRUE(LogHas("缩放参数错误，请重新设置"));
    EXPECT_FLOAT_EQ(effect.scaleStartValue, 1.0f);
    EXPECT_FLOAT_EQ(effect.scaleEndValue, 1.4f);
    ASSERT_NE(effect.animator.Get(), nullptr);
    EXPECT_FALSE(effect.animator->Enabled()) << "the scaling task drives the button at time scale 1";

    float highest = 0;
    bool shrank = false;
    // Watches long enough for a rise to the end value and a turn back. The peak is compared with a
    // tolerance because the scale is sampled once per frame and may pass just beside 1.4.
    for (int frame = 0; frame < 90; ++frame) {
        const float before = ScaleX(effect);
        Step();
        highest = std::max(highest, ScaleX(effect));
        shrank = shrank || ScaleX(effect) < before;
    }
    EXPECT_NEAR(highest, 1.4f, 0.03f);
    EXPECT_TRUE(shrank) << "it turns back at the end value";
    EXPECT_GE(ScaleX(effect), 0.98f);
}

TEST_F(ScaleEffectTest, AtAnotherTimeScaleTheControllerTakesOverForGood) {
    // One slowed and one stopped time scale. The animator has to run on real time, or at scale 0
    // the button would stand still.
    for (float scale : {0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        ButtonScaleEff& effect = MakeEffect(1.0f, 1.4f);
        Step(3);
        plat::Time::SetScale(scale);
        Step(2);
        ASSERT_NE(effect.animator.Get(), nullptr);
        EXPECT_TRUE(effect.animator->Enabled());
        EXPECT_TRUE(effect.animator->UsesRealTime());
        EXPECT_EQ(effect.animator->Controller()->ResourcePath(), ButtonScaleEff::kController);
        // Going back to normal time must not return the button to the scaling task. It also gives
        // the next effect a start at time scale 1.
        plat::Time::SetScale(1);
        Step(30);
        EXPECT_TRUE(effect.animator->Enabled()) << "the hand-over is for good";
        plat::SceneObject::Destroy(&effect.GameObject());
    }
}

TEST_F(ScaleEffectTest, AMissingControllerIsLoggedAndTheTaskStillScales) {
    // The scratch folder becomes the only root and holds no controller, so loading it must fail.
    // The pulse does not need the controller while time runs at scale 1, so the button still
    // grows.
    UseResources({Scratch().Path()});
    ButtonScaleEff& effect = MakeEffect(1.0f, 1.4f);
    EXPECT_TRUE(LogHas("Resources 未找到指定 AnimatorController My/Animations/Controller/ButtonScale"));
    Step(5);
    EXPECT_GT(ScaleX(effect), 1.02f);
}

TEST_F(StartUpTest, ARewardButtonPressedTwiceKeepsOneCooldownOfThirtySeconds) {
    plat::Button& button = *AddButton<plat::Component>("Gift").GetComponent<plat::Button>();
    plat::SceneObject* offer = plat::SceneObject::Create("Offer");
    GameReward* cooldown = plat::SceneObject::Create("Cooldown")->AddComponent<GameReward>();
    // The button list and the offer are set before the first Step, so they are in place when the
    // cooldown starts.
    cooldown->btns = {&button};
    cooldown->RewardProps = offer;
    Step();

    button.Press();
    EXPECT_TRUE(cooldown->isShow);
    EXPECT_FALSE(offer->ActiveSelf());
    StepSeconds(10);
    // Pressed 10 seconds in. If this restarted the cooldown, the offer would come back at 40
    // seconds; the steps below reach 29.9, where it is still hidden, and then 30.05, where it is
    // back.
    button.Press();
    EXPECT_NEAR(cooldown->time, 10, 0.05) << "the second press restarts nothing";
    StepSeconds(19.9);
    EXPECT_FALSE(offer->ActiveSelf());
    StepSeconds(0.15);
    EXPECT_TRUE(offer->ActiveSelf()) << "30 s after the first press";
    EXPECT_FALSE(cooldown->isShow);
    EXPECT_EQ(cooldown->time, 0);
}

TEST_F(StartUpTest, ANewerRewardControllerReplacesTheOlderOne) {
    Channel("hw", true);
    engine_->LoadScene("Elsewhere");
    Step();
    // Created as a root object, which the count at the end relies on, since that looks at roots
    // only.
    auto* first = plat::SceneObject::Create("RewardController")->AddComponent<RewardController>();
    Step();
    EXPECT_TRUE(first->isReward);
    engine_->LoadScene("ModeSelect");
    Step();
    ASSERT_EQ(RewardController::Instance(), first) << "it survives scene loads";
    // From the next step on `first` must not be used again, because the newer controller takes its
    // place and only one is left.
    auto* second = plat::SceneObject::Create("RewardController")->AddComponent<RewardController>();
    Step();
    EXPECT_EQ(RewardController::Instance(), second);
    int controllers = 0;
    engine_->ForEachRoot(
        [&](plat::SceneObject& root) { controllers += root.GetComponent<RewardController>() != nullptr; });
    EXPECT_EQ(controllers, 1);
}

TEST_F(StartUpTest, ProjectDataShowsTheTitleAndItsPicturesOncePerRunAndNothingForAnUnknownTitle) {
    // The title, the flag and the two pictures are static and shared by every ProjectData, so the
    // built title is kept here and put back at the end for later tests.
    const std::string builtTitle = ProjectData::gameTitle;
    for (const std::string& title : {builtTitle, std::string("NoSuchTitle")}) {
        SCOPED_TRACE(title);
        ProjectData::gameTitle = title;
        // Clearing the flag makes the next objects load again as in a new run. The pictures are
        // cleared too, or the unknown title could show those of the first.
        ProjectData::inited = false;
        ProjectData::background = ProjectData::icon = nullptr;
        std::map<DataType, ProjectData*> shown;
        for (DataType type : {DataType::Title, DataType::Background, DataType::Icon, DataType::Unknow}) {
            plat::SceneObject* object = plat::SceneObject::Create("Data");
            // The title goes to a label and the other types to a picture, so each object gets the
            // control its type writes to.
            if (type == DataType::Title) {
                object->AddComponent<plat::Label>()->SetText("authored");
            } else {
                object->AddComponent<plat::Picture>();
            }
            shown[type] = object->AddComponent<ProjectData>();
            shown[type]->dataType = type;
        }
        Step();
        const bool known = title == builtTitle;
        // The title text is shown even when it has no pictures; only the background and the icon
        // depend on finding them.
        EXPECT_EQ(shown[DataType::Title]->GetComponent<plat::Label>()->Text(), title);
        const plat::SpritePtr& background =
            shown[DataType::Background]->GetComponent<plat::Picture>()->Sprite();
        const plat::SpritePtr& icon = shown[DataType::Icon]->GetComponent<plat::Picture>()->Sprite();
        EXPECT_EQ(background != nullptr, known);
        EXPECT_EQ(icon != nullptr, known);
        if (known) {
            EXPECT_EQ(background, plat::Resources::Get().LoadSprite("ProjectData/" + title + "/background"));
        }
        EXPECT_EQ(shown[DataType::Unknow]->GetComponent<plat::Picture>()->Sprite(), nullptr);
        // Set for the unknown title as well, so a search that found nothing still counts as done
        // for the run.
        EXPECT_TRUE(ProjectData::inited);
    }
    ProjectData::gameTitle = builtTitle;
    // The last pass left both pictures empty. With the flag cleared, the next use loads those of
    // the restored title.
    ProjectData::inited = false;
}

TEST_F(StartUpTest, ModeTilesTakeHtmlColoursAndIgnoreTheRest) {
    plat::SceneObject* tile = plat::SceneObject::Create("Tile");
    tile->AddComponent<plat::Picture>();
    plat::SceneObject::Create("Icon", tile)->AddComponent<plat::Picture>();
    ModeGameHandle* handle = tile->AddComponent<ModeGameHandle>();
    handle->mColor = "#3D4C7A";
    Step();
    // The test never assigns the icon; the handle has found the child named "Icon" by its first
    // frame.
    EXPECT_EQ(handle->mIconImg.Get(), tile->Find("Icon")->GetComponent<plat::Picture>());
    const plat::Color authored = handle->BackgroundColor();
    // The blue part of #3D4C7A is 0x7A, which is 122 of 255.
    EXPECT_FLOAT_EQ(authored.b, 122 / 255.f);
    // Text that cannot be read as a colour leaves the current one in place, while a named HTML
    // colour such as gold, which is 255, 215, 0, is accepted.
    handle->SetBackgroundColor("not a colour");
    EXPECT_EQ(handle->BackgroundColor(), authored);
    handle->SetBackgroundColor("gold");
    EXPECT_EQ(handle->BackgroundColor(), plat::Color(1, 215 / 255.f, 0));
}

}  // namespace
