/*
 * Checks how the game model loads the theme and role tables, keeps the selected theme and colour,
 * and finds role rows. A test writes its tables first and then starts the project, because the
 * start-up reads them and makes the first selection. Selections are seen in three places that must
 * agree: the model, the stored preferences and the change events. Broken tables must stop the
 * start-up with an error that names the place of the fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MixerFixture.h"
#include "mixer/model/Events.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"

namespace Beatloom {
namespace {

using plat::LogLevel;

class GameModelTest : public testing::MixerFixture {
  protected:
    GameModelTest() {
        // The gaps in these rows are what the lookup tests rely on: PopL has Bass twice, Ghost
        // exists only in PopD, and RockD has no rows. Adding or reordering rows changes the counts
        // and indexes expected below.
        Tables(
            "Pop,Pop Party,false,PopL,PopD,1-1,0-0,4,8,White,Black\n"
            "Rock,Rock Night,true,RockL,RockD,1-1,0-0,6,6,Black,White\n",
            testing::RoleLine("PopL", "Drum") + testing::RoleLine("PopL", "Bass", "./first") +
                testing::RoleLine("PopL", "Bass", "./second") + testing::RoleLine("PopD", "Drum") +
                testing::RoleLine("PopD", "Ghost") + testing::RoleLine("RockL", "Drum"));
    }

    // Records the change events in order, as "theme:ID (colour seen)" and "color:C".
    void Listen(BeatloomProj& proj) {
        // The colour is read while the event is being handled, so the recorded text shows whether
        // the theme event came before or after the colour change.
        proj.RegisterEvent<ThemeChangeEvent>([this, &proj](const ThemeChangeEvent& e) {
            events_.push_back("theme:" + e.theme->ID + " (" + proj.GetModel<GameModel>()->CurrentColor() +
                              ")");
        });
        proj.RegisterEvent<ThemeColorChangeEvent>(
            [this](const ThemeColorChangeEvent& e) { events_.push_back("color:" + e.color); });
    }
    // Starts like Start(), but hears the events of the start-up selection.
    void StartListening() {
        // The listeners go in before Setup(), which makes the start-up selection; registered
        // afterwards, they would miss those events.
        proj_ = std::make_unique<BeatloomProj>();
        Listen(*proj_);
        proj_->Setup();
    }

    std::vector<std::string> events_;
};

// With nothing stored, the first row of the table is selected and saved. The theme event comes
// before the colour event and already sees Light.
TEST_F(GameModelTest, FirstStartSelectsFirstThemeInLight) {
    StartListening();
    ASSERT_NE(Model().CurrentTheme(), nullptr);
    EXPECT_EQ(Model().CurrentTheme()->ID, "Pop");
    EXPECT_EQ(Model().CurrentColor(), "Light");
    EXPECT_EQ(plat::Prefs::Get().GetString("GameTheme"), "Pop");
    EXPECT_EQ(events_, (std::vector<std::string>{"theme:Pop (Light)", "color:Light"}));
    EXPECT_EQ(Model().Themes().size(), 2u);
    EXPECT_EQ(Model().RoleInfoData().size(), 6u);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "GameModel : Inited"));
}

// The theme survives a restart but the colour does not: Dark is in the store, yet the new launch
// begins in Light.
TEST_F(GameModelTest, RestartAfterDarkIsLightOfTheSameTheme) {
    Start();
    Model().SetCurrentTheme(Theme("Rock"));
    Model().SetCurrentColor("Dark");
    EXPECT_EQ(plat::Prefs::Get().GetString("GameColor"), "Dark");

    Start();  // a new launch reads the same store
    EXPECT_EQ(Model().CurrentTheme()->ID, "Rock");
    EXPECT_EQ(Model().CurrentColor(), "Light");
}

// The fallback must reach the store as well as the model, so the unknown ID does not remain there.
TEST_F(GameModelTest, StoredThemeThatNoLongerExistsFallsBackToFirstAndIsOverwritten) {
    plat::Prefs::Get().SetString("GameTheme", "Removed");
    Start();
    EXPECT_EQ(Model().CurrentTheme()->ID, "Pop");
    EXPECT_EQ(plat::Prefs::Get().GetString("GameTheme"), "Pop");
}

TEST_F(GameModelTest, SettingTheCurrentThemeAgainRepeatsEverything) {
    Start();
    Listen(*proj_);
    Model().SetCurrentColor("Dark");
    // Planting a wrong value makes the later check meaningful: the store can read "Pop" again only
    // if selecting the same theme writes it.
    plat::Prefs::Get().SetString("GameTheme", "stale");
    events_.clear();

    Model().SetCurrentTheme(*Model().CurrentTheme());
    // The theme event still sees the old colour; the colour goes back to Light.
    EXPECT_EQ(events_, (std::vector<std::string>{"theme:Pop (Dark)", "color:Light"}));
    EXPECT_EQ(Model().CurrentColor(), "Light");
    EXPECT_EQ(plat::Prefs::Get().GetString("GameTheme"), "Pop");
    EXPECT_EQ(plat::Prefs::Get().GetString("GameColor"), "Light");

    events_.clear();
    // Setting the colour already in use is no silent no-op either; the event is raised again.
    Model().SetCurrentColor("Light");
    EXPECT_EQ(events_, (std::vector<std::string>{"color:Light"}));
}

// An empty colour argument means the current colour. A role absent from the chosen list is taken
// from the other one with a warning: Ghost in Light yields the PopD row. Nobody is in neither
// list, so the result is null, with a warning and then an error.
TEST_F(GameModelTest, GetRoleInfoFallbacksAndTheirLogTexts) {
    Start();
    struct Case {
        const char* role;
        const char* color;
        const char* current;
        const char* variant;  // of the row found; null for none
        std::vector<plat::LogLine> logged;
    };
    const std::vector<Case> cases{
        {"Drum", "Light", "Light", "PopL", {}},
        {"Drum", "Dark", "Light", "PopD", {}},
        {"Drum", "", "Dark", "PopD", {}},
        {"Drum", "dark", "Light", "PopD", {}},  // anything but "Light" is Dark
        {"Ghost",
         "Light",
         "Light",
         "PopD",
         {{LogLevel::Warning, "GameModel: Role Ghost of Light of Pop Theme not found"}}},
        {"Ghost",
         "",
         "Light",
         "PopD",
         {{LogLevel::Warning, "GameModel: Role Ghost of Light of Pop Theme not found"}}},
        {"Nobody",
         "Dark",
         "Light",
         nullptr,
         {{LogLevel::Warning, "GameModel: Role Nobody of Dark of Pop Theme not found"},
          {LogLevel::Error, "GameModel: Role Nobody of of Pop Theme not found"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " / " + c.color + " / " + c.current);
        Model().SetCurrentColor(c.current);
        // Clearing after the colour is set leaves only the lines logged by the lookup itself.
        log_.Clear();
        const RoleInfo* row = Model().GetRoleInfo(c.role, Theme("Pop"), c.color);
        if (c.variant) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Theme(), c.variant);
            EXPECT_EQ(row->Name(), c.role);
        } else {
            EXPECT_EQ(row, nullptr);
        }
        std::vector<plat::LogLine> logged = log_.Take();
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(logged.size(), c.logged.size());
        for (std::size_t i = 0; i < logged.size(); ++i) {
            EXPECT_EQ(logged[i].level, c.logged[i].level);
            EXPECT_EQ(logged[i].text, c.logged[i].text);
        }
    }
}

// Listing the rows keeps both Bass entries, while a lookup by name stops at the first. The list
// has no fallback to the other colour: Rock in Dark is empty although RockL has a row.
TEST_F(GameModelTest, RowsKeepTableOrderAndTheFirstOfTwoNamesWins) {
    Start();
    EXPECT_EQ(Model().GetRoleInfo("Bass", Theme("Pop"), "Light")->SpritePath(), "./first");
    std::vector<std::string> names;
    for (const RoleInfo* row : Model().GetRoleInfos(Theme("Pop"), "Light")) names.push_back(row->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Drum", "Bass", "Bass"}));
    EXPECT_EQ(Model().GetRoleInfos(Theme("Rock"), "Dark").size(), 0u);
}

// The dump shows the current theme as its ID, not as a nested object. Colours become four numbers:
// Rock's last cell, White, gives 1, 1, 1, 1.
TEST_F(GameModelTest, InspectorShowsTheModelFields) {
    Start();
    const plat::TypeInfo* type = plat::Registry::Get().Find<GameModel>();
    ASSERT_NE(type, nullptr);
    nlohmann::json dump = type->Dump(&Model());
    EXPECT_EQ(dump["mCurrentTheme"], "Pop");
    EXPECT_EQ(dump["mCurrentColor"], "Light");
    EXPECT_EQ(dump["Themes"][1]["DarkPanelColor"], nlohmann::json::array({1, 1, 1, 1}));
    EXPECT_EQ(dump["RoleInfoData"][2]["SpritePath"], "./second");
}

// One faulty pair of tables and the exact error expected. The name becomes part of the test's
// name, so it must be unique and hold no spaces or punctuation.
struct BrokenTable {
    const char* name;
    std::string themes;  // rows after the header
    std::string roles;
    std::string error;
};

// WithParamInterface adds the parameter to a class that is already a fixture; TestWithParam would
// bring in a second Test base.
class BrokenTableTest : public testing::MixerFixture, public ::testing::WithParamInterface<BrokenTable> {};

TEST_P(BrokenTableTest, StartUpStopsNamingTableLineAndCell) {
    const BrokenTable& c = GetParam();
    Tables(c.themes, c.roles);
    // ADD_FAILURE does not throw, so a start-up that succeeds is reported here and not mistaken
    // for the expected error.
    try {
        Start();
        ADD_FAILURE() << "the start-up went on";
    } catch (const TableLoadError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

// A valid theme row, so that the fault under test lies in the role table.
const std::string kGoodTheme = "Pop,Pop,false,PopL,PopD,1-1,0-0,4,8,White,Black\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenTableTest,
    ::testing::Values(BrokenTable{"WiderLine", kGoodTheme,
                                  testing::RoleLine("PopL", "Drum") + "\n" +
                                      "PopL,Bass,./b,./b,,false,false,NULL,0-0,0-0,false,false,0.1,extra\n",
                                  "Themes/role line 4 has 14 cells, the header 13"},
                      BrokenTable{"MissingColumns", kGoodTheme,
                                  testing::RoleLine("PopL", "Drum") + "\n" +
                                      "PopL,Bass,./b,./b,,false,false,NULL,0-0\n",
                                  "Themes/role line 4 has 9 cells, the header 13"},
                      BrokenTable{"NotUtf8", "Pop,P\xE9p,false,PopL,PopD,1-1,0-0,4,8,White,Black\n", "",
                                  "Themes/theme line 2, cell 2: not valid UTF-8 text (byte 0xE9)"},
                      BrokenTable{"BadRoleVector", kGoodTheme,
                                  "PopL,Bass,./b,./b,,false,false,NULL,2-3-4,0-0,false,false,0.1\n",
                                  "Themes/role line 2: cell 9 (Scale) \"2-3-4\": Invalid format for Vector2"},
                      BrokenTable{"BadThemeVector", "Pop,Pop,false,PopL,PopD,-1-2,0-0,4,8,White,Black\n", "",
                                  "Themes/theme line 2: cell 6 (RoleScale) \"-1-2\": not a decimal number"},
                      BrokenTable{"NoThemeRows", "", "", "Themes/theme: the table holds no theme"}),
    [](const ::testing::TestParamInfo<BrokenTable>& info) { return info.param.name; });

TEST_F(GameModelTest, MissingTableIsNamed) {
    std::filesystem::remove(Scratch().Path() / "Themes/role.csv");
    // The inner catch checks the text and rethrows, so EXPECT_THROW still sees the exception and
    // also fails if none is thrown.
    EXPECT_THROW(
        {
            try {
                Start();
            } catch (const TableLoadError& e) {
                EXPECT_STREQ(e.what(), "Themes/role: table not found in the resources");
                throw;
            }
        },
        TableLoadError);
}

// The log line comes in addition to the exception, whose own text is checked by the NoThemeRows
// case.
TEST_F(GameModelTest, EmptyThemeTableLogsTheGameText) {
    Tables("", "");
    EXPECT_THROW(Start(), TableLoadError);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "GameModel : Themes is empty"));
}

// The process-wide instance reports a broken table and keeps the app running.
TEST_F(GameModelTest, ProcessWideStartUpReportsABrokenTable) {
    // The sixth cell, IsLocked, holds "maybe", which is neither true nor false. The table is
    // written before Interface() is called, since the error expected below comes from reading it.
    Tables(kGoodTheme, "PopL,Bass,./b,./b,,maybe,false,NULL,0-0,0-0,false,false,0.1\n");
    BeatloomProj& proj = BeatloomProj::Interface();
    EXPECT_EQ(&proj, &BeatloomProj::Interface());
    const std::string expected =
        "Themes/role line 2: cell 6 (IsLocked) \"maybe\": not a boolean (true or false)";
    // Where Start() lets TableLoadError through, this path keeps its text in StartupError() and
    // logs it with a prefix, and Interface() still returns the same object.
    EXPECT_EQ(BeatloomProj::StartupError(), expected);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "The mixer cannot start: " + expected));
}

}  // namespace
}  // namespace Beatloom
