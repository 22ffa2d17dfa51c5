/*
 * Exercises the label table, the choice of language and the labels and pictures that follow it.
 * The tests make the Constant before they first ask for the LocalizationManager, because a first
 * run takes its language from the channel service. The manager then reads the table "My/lang" and
 * the stored "lang", and the localized components on scene objects pick up its language when
 * frames are stepped. Tests that loop over cases destroy the manager and the Constant at the end
 * of each one, so the next case starts from a new pair.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "ShellFixture.h"
#include "platform/core/Fault.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "shell/ButtonMgr.h"
#include "shell/Localization.h"

namespace {

class LocalizationTest : public ShellFixture {
  protected:
    // A table that a test writes to My/lang.txt is the one read, while tests that write none still
    // get the packaged table and pictures.
    LocalizationTest() { UseScratchResources(); }

    // A label and a picture localized by the manager, on one canvas-less object each.
    plat::Label& LocalizedLabel(const std::string& key) {
        plat::SceneObject* object = plat::SceneObject::Create("Label " + key);
        plat::Label* label = object->AddComponent<plat::Label>();
        object->AddComponent<LocalizationText>()->key = key;
        return *label;
    }
    // `shown` is the picture's sprite before any language is applied: null starts it empty, and a
    // real sprite lets a test see whether it was left alone.
    plat::Picture& LocalizedPicture(plat::SpritePtr shown) {
        plat::SceneObject* object = plat::SceneObject::Create("Flag");
        plat::Picture* picture = object->AddComponent<plat::Picture>();
        picture->SetSprite(std::move(shown));
        auto* image = object->AddComponent<LocalizationImage>();
        image->zh = Sprite("My/Buttons/lang_zh");
        image->en = Sprite("My/Buttons/lang_en");
        return *picture;
    }
    static plat::SpritePtr Sprite(std::string_view path) { return plat::Resources::Get().LoadSprite(path); }
};

TEST_F(LocalizationTest, TableRecordsAreReadInOrderAndAuthoringErrorsAreNamedWithoutLosingTheRest) {
    WriteFile("My/lang.txt",
              "play=开始=Play=ignored\n"
              "short=只有两段\n"
              "exit=退出=Exit\r\n"
              "play=再来=Again\n"
              "back=返回=Back\n");
    MakeConstant(true);
    LocalizationManager& manager = LocalizationManager::GetInstance();

    EXPECT_EQ(manager.KeyCount(), 3u) << "play, exit and back";
    EXPECT_EQ(manager.GetValue("play"), "开始") << "the first record of a key wins";
    EXPECT_EQ(manager.GetValue("back"), "返回") << "records after a bad one still load";
    // Until here the manager answers in Chinese, the language of a first run in test mode.
    manager.setLang("en");
    EXPECT_EQ(manager.GetValue("play"), "Play") << "a fourth field is ignored";
    EXPECT_EQ(manager.GetValue("exit"), "Exit\r") << "a carriage return stays in the English text";
    EXPECT_EQ(manager.GetValue("short"), "");

    EXPECT_TRUE(LogHas("My/lang:2: the record 'short' has 2 field(s); a record is KEY=中文=English"));
    EXPECT_TRUE(LogHas("My/lang:4: the key 'play' repeats line 1; the first record is kept"));
    EXPECT_TRUE(
        LogHas("My/lang:6: an empty record (the table has a blank line or ends with a line break); a "
               "record is KEY=中文=English"));
}

// What the fault card is handed, while the test runs.
class FaultsSeen {
  public:
    FaultsSeen() {
        // The viewer holds a pointer to this object, so the object must stay where it is until the
        // destructor takes the viewer off. Otherwise a later fault would write into a list that no
        // longer exists.
        plat::Faults::SetViewer([this](std::string_view reason) { reasons.emplace_back(reason); });
    }
    ~FaultsSeen() { plat::Faults::SetViewer(nullptr); }
    std::vector<std::string> reasons;
};

// A table that cannot be used is broken packaged data like any other: the fault card names it, and the
// labels keep their built-in texts rather than all going blank.
TEST_F(LocalizationTest, AMissingOrGarbageTableIsShownOnTheFaultCardAndBadBytesAreLeftOut) {
    std::string garbage;
    // Twenty lines that each end in a line break give 21 records: twenty with one field and an
    // empty last one. The first five are named one by one and the other 16 are only counted. The
    // byte 0x89 is not valid UTF-8 there, so the reported names begin at PNG.
    for (int line = 0; line < 20; ++line) garbage += "\x89PNG\x01junk" + std::to_string(line) + "\n";
    const struct {
        // Also the name of the case's folder under the scratch directory, so it must be unique and
        // usable as a file name.
        const char* label;
        std::optional<std::string> table;  // none: no table at all
        // Compared as a whole, so the order and the number of reasons count as well as their text.
        // The long record measures 9 bytes for "huge=大=" (the Chinese character takes three) plus
        // 1048576, hence 1048585. In the last case the column counts characters, not bytes:
        // "play=" is five, 开 the sixth, the bad byte the seventh. Three bad bytes in that record
        // give one reason.
        std::vector<std::string> reasons;
        const char* key;
        // Null and "" differ. Null means that no record could be used, so the label is not
        // touched. "" means that the table works but lacks this key, so the label goes blank, as
        // with the record that is too long.
        const char* chinese;  // null: the label keeps its built-in text
        const char* english;
    } cases[] = {
        {"missing",
         std::nullopt,
         {"My/lang: the label table is missing; localized labels keep their built-in text"},
         "play",
         nullptr,
         nullptr},
        {"garbage",
         garbage,
         {"My/lang:1: the record 'PNG\x01junk0' has 1 field(s); a record is KEY=中文=English",
          "My/lang:2: the record 'PNG\x01junk1' has 1 field(s); a record is KEY=中文=English",
          "My/lang:3: the record 'PNG\x01junk2' has 1 field(s); a record is KEY=中文=English",
          "My/lang:4: the record 'PNG\x01junk3' has 1 field(s); a record is KEY=中文=English",
          "My/lang:5: the record 'PNG\x01junk4' has 1 field(s); a record is KEY=中文=English",
          "My/lang: 16 more broken records"},
         "play",
         nullptr,
         nullptr},
        {"a label a megabyte long",
         "play=开始=Play\nhuge=大=" + std::string(1 << 20, 'x'),
         {"My/lang:2: the record 'huge' is 1048585 bytes long, more than the 2000 a label may take; it is "
          "left "
          "out"},
         "huge",
         "",
         ""},
        {"bytes that are not UTF-8",
         std::string("back=返回=Back\nplay=开\xff始=Pl\xfe\xfe"
                     "ay"),
         {"My/lang:2: bytes that are not UTF-8 at column 7 are left out"},
         "play",
         "开始",
         "Play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path root = Scratch() / c.label;
        std::filesystem::create_directories(root);
        if (c.table) WriteFile(std::string(c.label) + "/My/lang.txt", *c.table);
        // The case's own folder becomes the only root. With the packaged resources still in the
        // list, the "missing" case would find their table.
        UseResources({root});
        plat::Faults::Forget();
        // Installed before the manager is created, since the reasons are reported while it reads
        // the table.
        FaultsSeen faults;
        MakeConstant(true);
        plat::Label& label = LocalizedLabel(c.key);
        label.SetText("built-in");
        LocalizationManager& manager = LocalizationManager::GetInstance();
        manager.setLang("zh");
        Step();
        EXPECT_EQ(faults.reasons, c.reasons);
        EXPECT_EQ(label.Text(), c.chinese ? c.chinese : "built-in");
        manager.setLang("en");
        Step();
        EXPECT_EQ(label.Text(), c.english ? c.english : "built-in");
        plat::SceneObject::Destroy(&label.GameObject());
        // The manager has to go as well as the label, or the next case would get this one back
        // from GetInstance() with the table it has already read.
        plat::SceneObject::Destroy(&manager.GameObject());
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
        Step();
    }
}

TEST_F(LocalizationTest, PackagedTableIsCleanAndHoldsEveryKeyTheLayoutsAsk) {
    MakeConstant(true);
    LocalizationManager& manager = LocalizationManager::GetInstance();
    // The manager above has read the packaged table by now, so any authoring error in it is
    // already in the log.
    for (const plat::LogLine& line : log_.Lines()) EXPECT_NE(line.level, plat::LogLevel::Error) << line.text;

    // Every LocalizationText key authored in a layout or scene under the hand-written resources.
    std::set<std::string> keys;
    // A std::function rather than a plain lambda with auto, because the body calls itself by name.
    // Iterating over a JSON object yields its values, so the walk reaches components at any depth
    // of a layout.
    const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.contains("LocalizationText")) keys.insert(node["LocalizationText"].value("key", ""));
            for (const auto& item : node) collect(item);
        } else if (node.is_array()) {
            for (const auto& item : node) collect(item);
        }
    };
    for (const auto& file : std::filesystem::recursive_directory_iterator(DOORBEAT_SOURCE_RESOURCES)) {
        // A file that is not valid JSON makes parse throw, which fails the test instead of
        // skipping the file's keys.
        if (file.path().extension() == ".json") collect(nlohmann::json::parse(std::ifstream(file.path())));
    }
    // Guards against a walk that finds next to nothing, for instance from a wrong directory: the
    // loop below would then pass without checking anything.
    ASSERT_GT(keys.size(), 20u);
    for (const char* language : {"zh", "en"}) {
        manager.setLang(language);
        for (const std::string& key : keys) EXPECT_NE(manager.GetValue(key), "") << language << " " << key;
    }
}

TEST_F(LocalizationTest, FirstRunTakesTheChannelsLanguageAndLaterRunsKeepTheStoredOne) {
    // The first three rows have nothing stored, so the channel decides: English for overseas,
    // Chinese for hw and for test mode. The last two store the opposite of what their channel
    // would choose, so they pass only if the stored language wins.
    const struct {
        const char* channel;  // nullptr: the channel service in test mode ("none")
        const char* stored;   // nullptr: a first run
        const char* language;
    } cases[] = {
        {"overseas", nullptr, "en"}, {"hw", nullptr, "zh"}, {nullptr, nullptr, "zh"},
        {"overseas", "zh", "zh"},    {"hw", "en", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel ? c.channel : "test mode") + " stored " +
                     (c.stored ? c.stored : "-"));
        // Each case leaves its language in the store, as checked below. Without this, the cases
        // meant as first runs would find the language of the case before.
        plat::Prefs::Get().DeleteAll();
        if (c.stored) plat::Prefs::Get().SetString("lang", c.stored);
        host_->AnswerString("getChannel", c.channel ? c.channel : "");
        MakeConstant(c.channel == nullptr);
        LocalizationManager& manager = LocalizationManager::GetInstance();
        EXPECT_EQ(manager.Language(), c.language);
        EXPECT_EQ(plat::Prefs::Get().GetString("lang"), c.language);
        // The next case starts without a manager or a Constant.
        plat::SceneObject::Destroy(&manager.GameObject());
        plat::SceneObject::Destroy(&Constant::Instance().GameObject());
        Step();
    }
}

TEST_F(LocalizationTest, SwitchingShowsOnTheNextFrameWithoutReloading) {
    MakeConstant(true);
    plat::Label& title = LocalizedLabel("shell.mode.mixer.name");
    // The table itself is usable here, so a key that it lacks blanks the label even though text
    // was authored. Built-in text survives only when the whole table is unusable.
    plat::Label& missing = LocalizedLabel("no.such.key");
    missing.SetText("authored");
    plat::Picture& flag = LocalizedPicture(nullptr);
    Step();
    EXPECT_EQ(title.Text(), "节拍小乐队");
    EXPECT_EQ(missing.Text(), "") << "a missing key shows an empty label";
    EXPECT_EQ(flag.Sprite(), Sprite("My/Buttons/lang_zh"));

    LocalizationManager::GetInstance().setLang("en");
    Step();
    EXPECT_EQ(title.Text(), "Beatloom");
    EXPECT_EQ(flag.Sprite(), Sprite("My/Buttons/lang_en"));
    EXPECT_EQ(engine_->ActiveSceneName(), "") << "nothing was reloaded";
}

TEST_F(LocalizationTest, AnUnknownLanguageReadsEnglishLeavesPicturesAndTheSwitchGoesToChinese) {
    // A stored language that is neither of the two is not replaced at start. Texts fall back to
    // English, but a picture has no sprite for it and keeps the authored one.
    plat::Prefs::Get().SetString("lang", "fr");
    MakeConstant(true);
    plat::Label& title = LocalizedLabel("shell.mode.mixer.name");
    const plat::SpritePtr authored = Sprite("My/Buttons/exit");
    plat::Picture& flag = LocalizedPicture(authored);
    Step(2);
    EXPECT_EQ(title.Text(), "Beatloom");
    EXPECT_EQ(flag.Sprite(), authored);

    plat::SceneObject* button = plat::SceneObject::Create("LANG");
    button->AddComponent<plat::Picture>();
    button->AddComponent<plat::Button>();
    // Called directly instead of through a press. From "fr" the switch goes to Chinese, and both
    // the label and the picture follow on the next frame.
    button->AddComponent<ButtonMgr>()->changeLang();
    Step();
    EXPECT_EQ(LocalizationManager::GetInstance().Language(), "zh");
    EXPECT_EQ(plat::Prefs::Get().GetString("lang"), "zh");
    EXPECT_EQ(title.Text(), "节拍小乐队");
    EXPECT_EQ(flag.Sprite(), Sprite("My/Buttons/lang_zh"));
}

}  // namespace
