// Challenge nights: the night table and its faults, which doubles a night sends, the doubles who claim
// a place on today's list, and the same visitors on every play of a level.
#include <set>

#include "checkpoint/CheckpointGame.h"
#include "checkpoint/DayFixture.h"
#include "checkpoint/desk/ChallengeTitle.h"
#include "checkpoint/roster/NightTable.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/core/Random.h"
#include "shell/LevelGrades.h"

namespace {

constexpr const char* kHeader = "level,doubles,claimsToday,note\n";

// Needs no fixture: ParseNights works on a text, a file name for its messages and the number of
// levels. Each message is compared as a whole, so a change of wording in the parser has to be made
// here too.
TEST(NightTable, FaultsNameTheFileTheLineAndTheColumn) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "N.csv: the header \"level,doubles,claimsToday,note\" is missing"},
        {"# only a comment\nlevel,doubles,note\n",
         "N.csv line 2: the header must read \"level,doubles,claimsToday,note\""},
        {std::string(kHeader) + "1,day,0\n",
         "N.csv line 2: 4 cells expected (level,doubles,claimsToday,note), found 3 (a note is written "
         "without "
         "ASCII commas)"},
        {std::string(kHeader) + "1,day,0,夜里, 很安静\n",
         "N.csv line 2: 4 cells expected (level,doubles,claimsToday,note), found 5 (a note is written "
         "without "
         "ASCII commas)"},
        {std::string(kHeader) + "3,day,0,甲\n", "N.csv line 2: \"level\" must be a whole number from 1 to 2"},
        {std::string(kHeader) + "0,day,0,甲\n", "N.csv line 2: \"level\" must be a whole number from 1 to 2"},
        {std::string(kHeader) + "x,day,0,甲\n", "N.csv line 2: \"level\" must be a whole number from 1 to 2"},
        {std::string(kHeader) + "1,day,0,甲\n\n1,all,0,乙\n",
         "N.csv line 4: \"level\" 1 is already given on line 2"},
        {std::string(kHeader) + "1,hard,0,甲\n", "N.csv line 2: \"doubles\" must be day, night or all"},
        {std::string(kHeader) + "1,day,11,甲\n",
         "N.csv line 2: \"claimsToday\" must be a whole number from 0 to 10 (tenths)"},
        {std::string(kHeader) + "1,day,-1,甲\n",
         "N.csv line 2: \"claimsToday\" must be a whole number from 0 to 10 (tenths)"},
        {std::string(kHeader) + "1,day,0,\n", "N.csv line 2: \"note\" must be a text of 1 to 60 characters"},
        {std::string(kHeader) + "1,day,0," + std::string(61 * 3, 'x') + "\n",
         "N.csv line 2: \"note\" must be a text of 1 to 60 characters"},
        {std::string(kHeader) + "2,day,0,甲\n",
         "N.csv: level 1 has no line (every level from 1 to 2 needs one)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The 2 is the number of levels: it sets the range 1 to 2 in the messages, refuses a row
        // for level 3 and, in the last case, turns the lack of a row for level 1 into a fault.
        const NightTable table = ParseNights(c.text, "N.csv", 2);
        EXPECT_EQ(table.error, c.error);
        EXPECT_TRUE(table.nights.empty());
    }
    // A byte-order mark, Windows line ends, comments and lines in any order are all fine.
    const NightTable good = ParseNights(
        "\xEF\xBB\xBF# nights\r\nlevel,doubles,claimsToday,note\r\n2,night,7,停电了\r\n1,all,0,"
        "一颗痣、一个月\r\n",
        "N.csv", 2);
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.nights.size(), 2u);
    // The text gives level 2 first, yet level 1 is at index 0: the nights come out in order of
    // level.
    EXPECT_EQ(good.nights[0].doubles, Night::Doubles::All);
    // The ideographic comma inside the note is no cell border; an ASCII comma there would be.
    EXPECT_EQ(good.nights[0].note, "一颗痣、一个月");
    EXPECT_EQ(good.nights[1].level, 2);
    // The file's word "night" becomes Subtle; the two names do not match, so look here before
    // renaming either.
    EXPECT_EQ(good.nights[1].doubles, Night::Doubles::Subtle);
    EXPECT_EQ(good.nights[1].claimsToday, 7);
}

TEST(NeighborTable, NightDoublesAndRingsAreReadAndCheckedLikeTheDays) {
    // `extra` goes inside the entry after its last field, so it has to begin with a comma. The
    // same entry is written twice because a table needs at least two; both carry the fault and the
    // message names the first, neighbors[0].
    auto table = [](const std::string& extra) {
        const std::string entry =
            R"({"name": "甲", "id": "1", "apartment": "101室", "face": "F", "doppels": [{"face": "D"}], )"
            R"("doppel_Photos": ["D", "A"])" +
            extra + "}";
        return "{\"neighbors\": [" + entry + "," + entry + "]}";
    };
    // One message covers three different faults below: a coordinate of 1.5, a ring of two numbers
    // instead of three, and five rings where four are allowed.
    const std::string rings = "must be a list of at most 4 rings [x, y, radius], each a number from 0 to 1";
    struct Case {
        std::string extra;
        std::string error;
    };
    const Case cases[] = {
        {R"(, "night_doppels": "D2")", "N.json: neighbors[0] (甲): \"night_doppels\" must be a list"},
        {R"(, "night_doppels": [{"tell": "x"}])",
         "N.json: neighbors[0] (甲).night_doppels[0]: \"face\" is missing"},
        {R"(, "night_doppels": [{"face": "D2", "marks": [[0.5, 1.5, 0.1]]}])",
         "N.json: neighbors[0] (甲).night_doppels[0]: \"marks\" " + rings},
        {R"(, "night_doppels": [{"face": "D2", "marks": [[0.5, 0.5]]}])",
         "N.json: neighbors[0] (甲).night_doppels[0]: \"marks\" " + rings},
        {R"(, "night_doppels": [{"face": "D2", "marks": [[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]}])",
         "N.json: neighbors[0] (甲).night_doppels[0]: \"marks\" " + rings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const NeighborTable read = ParseNeighbors(table(c.extra), "N.json");
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.infos.empty());
    }
    const NeighborTable good = ParseNeighbors(
        table(R"(, "night_doppels": [{"face": "D2", "date": "01/1955", "marks": [[0.25, 0.5, 0.1]]}])"),
        "N.json");
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.infos[0].nightDoppels.size(), 1u);
    // This double gives a face, a date and a ring; what it leaves out, such as the apartment, is
    // filled in from the neighbour's entry.
    const VisitorTemplate& subtle = good.infos[0].nightDoppels[0];
    EXPECT_FALSE(subtle.really);
    EXPECT_EQ(subtle.date, "01/1955");
    EXPECT_EQ(subtle.apartment, "101室") << "the rest is his neighbour's";
    ASSERT_EQ(subtle.marks.size(), 1u);
    EXPECT_FLOAT_EQ(subtle.marks[0].x, 0.25f);
    EXPECT_EQ(good.infos[0].doppels.size(), 1u) << "a normal day's doubles stay as they are";
}

// Fixture for tests that set a night by hand on a roster of their own, or through
// CharacterMgr::SetNight for a whole scene.
class NightsTest : public DayFixture {
  protected:
    void TearDown() override {
        // The night and the day seed are set through static calls and outlast a scene, so a test
        // that left them set would hand them to the next one. They are cleared before the base
        // fixture takes its own state down.
        CharacterMgr::SetNight(0, 0);
        CharacterMgr::SetDaySeed(std::nullopt);
        DayFixture::TearDown();
    }
    // A roster as a night of `doubles` makes it, with today's list and the neighbour list drawn.
    CharacterMgr& Roster(Night::Doubles doubles, int claimsToday) {
        CharacterMgr& roster = *plat::SceneObject::Create("CharacterMgr")->AddComponent<CharacterMgr>();
        // The night is put straight on this roster, so SetNight and the packaged night table play
        // no part. claimsToday counts tenths: 5 means half.
        Night night;
        night.level = 1;
        night.doubles = doubles;
        night.claimsToday = claimsToday;
        roster.night = night;
        roster.todaylist = {2, 5, 7, 9, 11, 3};
        // Comes after todaylist is filled, since the neighbour list is made of everyone who is not
        // on it.
        roster.Create_Neighborlist();
        return roster;
    }
};

TEST_F(NightsTest, ThePackagedTablesGiveEveryLevelANightAndEveryNeighbourThreeDoublesOrMore) {
    const NightTable nights = LoadNights(CharacterMgr::kNights, CheckpointGame::kLevelCount);
    ASSERT_EQ(nights.error, "");
    // front() and back() are the first and last level because the nights are held in order of
    // level.
    EXPECT_EQ(nights.nights.front().doubles, Night::Doubles::Day) << "the first night eases the player in";
    EXPECT_EQ(nights.nights.back().doubles, Night::Doubles::Subtle) << "the last sends only the subtle ones";
    for (const Night& night : nights.nights) EXPECT_FALSE(night.note.empty());

    const NeighborTable table = LoadNeighbors(CharacterMgr::kNeighbors);
    ASSERT_EQ(table.error, "");
    for (const CharacterInfo& info : table.infos) {
        SCOPED_TRACE(info.name);
        EXPECT_GE(info.doppels.size() + info.nightDoppels.size(), 3u);
        // A Subtle night draws its doubles from this list alone, so a neighbour without an entry
        // would have none to send.
        EXPECT_FALSE(info.nightDoppels.empty());
        for (const VisitorTemplate& subtle : info.nightDoppels) {
            // One small tell: either on the face, ringed for the review, or on one paper.
            const bool paperTell =
                subtle.date != info.neighbor.date || subtle.apartment != info.neighbor.apartment;
            // Exactly one kind of tell is allowed. A wrong date without rings gives true and true,
            // a ringed face with right papers false and false; a double with both, or with
            // neither, makes the sides differ.
            EXPECT_EQ(subtle.marks.empty(), paperTell) << subtle.tell;
        }
    }
}

TEST_F(NightsTest, ANightSendsTheDoublesItsTableNamesWithTheRostersChances) {
    plat::Prefs::Get().SetInt("FirstTime", 0);
    // While the guide runs, DrawVisitor returns its fixed visitors and draws nothing, so the
    // chances could not be measured.
    GuideMgr::guiding = false;
    struct Case {
        Night::Doubles doubles;
        bool day;
        bool subtle;
    };
    for (const Case& c : {Case{Night::Doubles::Day, true, false}, Case{Night::Doubles::Subtle, false, true},
                          Case{Night::Doubles::All, true, true}}) {
        CharacterMgr& roster = Roster(c.doubles, 0);
        plat::Random::Seed(5);
        std::set<int> variants;
        int real = 0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
            if (draw.variant < 0) {
                ++real;
            } else if (draw.neighbor == 2) {
                variants.insert(draw.variant);
            }
            ASSERT_TRUE(roster.TemplateOf(draw));
        }
        // Variants number the day's doubles first and the subtle ones after them: with 3 day
        // doubles and 2 subtle ones, 0 to 2 are the day's and 3 and 4 the subtle. Adding a day
        // double therefore shifts the subtle numbers.
        const int dayKinds = static_cast<int>(roster.characterInfos[2].doppels.size());
        const int subtleKinds = static_cast<int>(roster.characterInfos[2].nightDoppels.size());
        std::set<int> expected;
        // With no album photo earned, a night of the day's doubles sends only the first, as a day does;
        // a night of subtler doubles sends every kind it names.
        if (c.day)
            for (int v = 0; v < (c.subtle ? dayKinds : 1); ++v) expected.insert(v);
        if (c.subtle)
            for (int v = 0; v < subtleKinds; ++v) expected.insert(dayKinds + v);
        EXPECT_EQ(variants, expected);
        // Real neighbours come as often as on any day: 28 % from today's list and 9 % from the others.
        EXPECT_NEAR(double(real) / kDraws, 0.37, 0.02);
        // The roster goes, and a frame passes, before the next case makes its own.
        plat::SceneObject::Destroy(&roster.GameObject());
        Step(1);
    }
}

TEST_F(NightsTest, DoublesOffTheListClaimTodayAsOftenAsTheNightSays) {
    GuideMgr::guiding = false;
    for (int claims : {0, 5, 10}) {
        CharacterMgr& roster = Roster(Night::Doubles::Subtle, claims);
        plat::Random::Seed(9);
        int offList = 0, claiming = 0;
        for (int i = 0; i < 20000; ++i) {
            const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
            const bool listed = std::find(roster.todaylist.begin(), roster.todaylist.end(), draw.neighbor) !=
                                roster.todaylist.end();
            if (listed) {
                EXPECT_TRUE(draw.todays);
            } else if (draw.variant >= 0) {
                ++offList;
                // Only doubles off the list count here, since those on it say they are on it
                // whatever the night's setting.
                claiming += draw.todays ? 1 : 0;
            } else {
                EXPECT_FALSE(draw.todays) << "a real neighbour never lies";
            }
        }
        // claims / 10.0 turns tenths into a share, 5 into 0.5. About 21 % of the draws are doubles
        // off the list, some 4200, so one deviation at 0.5 is near 0.008 and 0.03 leaves almost
        // four.
        EXPECT_NEAR(double(claiming) / offList, claims / 10.0, 0.03) << claims;
        plat::SceneObject::Destroy(&roster.GameObject());
        Step(1);
    }
}

TEST_F(NightsTest, ALevelBringsTheSameVisitorsWhateverCameBeforeAndTellsItsStory) {
    plat::Prefs::Get().SetInt("FirstTime", 0);
    GuideMgr::guiding = false;
    std::vector<std::vector<std::pair<int, int>>> plays;
    for (int play = 0; play < 2; ++play) {
        plat::Random::Seed(play + 100);    // whatever came before
        // Photos open up further doubles on a normal day, so 0 against 6 would change the variants
        // if the night looked at them.
        DataMgr::SetPhotoCount(play * 6);  // and whatever the album holds
        engine().LoadScene("5");
        Step(3);
        // Fetched again on each pass, because loading the scene brings a new roster.
        CharacterMgr& roster = *CharacterMgr::Instance;
        ASSERT_TRUE(roster.night) << roster.tableError;
        std::vector<std::pair<int, int>> visitors;
        for (int i = 0; i < 12; ++i) {
            const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
            visitors.emplace_back(draw.neighbor, draw.variant);
            if (draw.variant >= 0) {
                // Numbers from doppels.size() upwards point into nightDoppels, so a smaller one
                // would be a day's double.
                EXPECT_GE(draw.variant, static_cast<int>(roster.characterInfos[draw.neighbor].doppels.size()))
                    << "the last night sends only its own subtle doubles";
            }
        }
        plays.push_back(visitors);
        const ChallengeTitle* title = engine().Find("GameCanvas/Challenge")->GetComponent<ChallengeTitle>();
        ASSERT_TRUE(title->story && title->story->ActiveSelf());
        EXPECT_EQ(title->storyText->Text(), roster.night->note);
    }
    // Neighbour and variant are compared for all 12 draws in order, so one extra random draw in
    // either play would show.
    EXPECT_EQ(plays[0], plays[1]);

    // The fixture's day is the bare layout, so it is told it is no night as the game's own scene is.
    CharacterMgr::SetNight(0, 0);
    engine().LoadScene("Game");
    Step(3);
    EXPECT_FALSE(CharacterMgr::Instance->night) << "a normal day is no night";
    EXPECT_FALSE(engine().Find("GameCanvas/Challenge/Story")->ActiveSelf());
}

TEST_F(NightsTest, AFinishedNightKeepsItsBestGradeAndANormalDayKeepsNone) {
    OpenDay();
    GameManager::Instance->Game_Over();
    EXPECT_FALSE(plat::Prefs::Get().HasKey(LevelGrades::KeyOf(1))) << "a normal day is no level";

    CharacterMgr::SetNight(3, CheckpointGame::kLevelCount);
    OpenDay();
    // The count the grade is worked out from is set by hand on the open day, so no visitor has to
    // be played.
    DayModel::current.escape_Count = 4;  // grade B
    GameManager::Instance->Game_Over();
    EXPECT_EQ(LevelGrades::Best(3), "B");
    OpenDay();
    // The worse result comes second on purpose: in the other order, keeping the latest grade would
    // pass as well as keeping the best.
    DayModel::current.escape_Count = 6;  // grade D, worse
    GameManager::Instance->Game_Over();
    EXPECT_EQ(LevelGrades::Best(3), "B") << "the best stays";
}

}  // namespace
