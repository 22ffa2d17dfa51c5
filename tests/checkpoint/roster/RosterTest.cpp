// Who comes to the door: today's list, the neighbour list, the drawn visitor's chances, the guided
// visitors, and a neighbour table that cannot be read.
#include <algorithm>
#include <map>

#include "checkpoint/DayFixture.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/core/Random.h"

namespace {

// Fixture for tests that set up one roster by hand and call its drawing steps directly, without
// loading a scene.
class RosterTest : public DayFixture {
  protected:
    // A roster on its own object with the packaged table, its lists not drawn yet.
    CharacterMgr& Roster() {
        // Made on the first call and handed out again afterwards, so loops in a test draw again
        // and again on the same roster, and each Create call has to replace the old list instead
        // of adding to it.
        if (!roster_) roster_ = plat::SceneObject::Create("CharacterMgr")->AddComponent<CharacterMgr>();
        return *roster_;
    }
    // Null until Roster() is first called. The scene object owns the component; this is just a
    // pointer to it.
    CharacterMgr* roster_ = nullptr;
};

TEST_F(RosterTest, TodaysListHoldsDistinctNeighboursAndTheNeighbourListIsItsComplement) {
    // With FirstTime at 1 the list has to open with neighbours 0 and 1, the two the guide sends;
    // with 0 no place is fixed.
    for (int firstTime : {1, 0}) {
        plat::Prefs::Get().SetInt("FirstTime", firstTime);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            plat::Random::Seed(seed);
            CharacterMgr& roster = Roster();
            roster.Create_Todaylist();
            // Has to follow Create_Todaylist, as it collects whoever that list left out.
            roster.Create_Neighborlist();
            const auto& today = roster.todaylist;
            // Fatal, because today[0] and today[1] are read below.
            ASSERT_GE(today.size(), 6u);
            ASSERT_LE(today.size(), 9u);
            if (firstTime == 1) {
                EXPECT_EQ(today[0], 0);
                EXPECT_EQ(today[1], 1);
            }
            // Both lists joined and sorted must read 0, 1, 2 and so on, which checks for doubles,
            // gaps and strangers at once. With four neighbours, {2, 0} and {1, 3} give {0, 1, 2,
            // 3}; were 2 on both lists, the result would be {0, 1, 2, 2, 3} and fail.
            std::vector<int> all = today;
            all.insert(all.end(), roster.neighborList.begin(), roster.neighborList.end());
            std::sort(all.begin(), all.end());
            std::vector<int> expected(roster.characterInfos.size());
            for (int n = 0; n < static_cast<int>(expected.size()); ++n) expected[n] = n;
            EXPECT_EQ(all, expected) << "each neighbour once, on one list or the other";
            EXPECT_TRUE(std::is_sorted(roster.neighborList.begin(), roster.neighborList.end()));
        }
    }
}

TEST_F(RosterTest, ATableSmallerThanTheDrawnListPutsEveryoneOnItAndStops) {
    CharacterMgr& roster = Roster();
    // Three neighbours are fewer than the six a list normally holds at least. Drawing distinct
    // ones until six are found would not end, so the draw has to stop once everyone is on the
    // list.
    roster.characterInfos.resize(3);
    for (int firstTime : {1, 0}) {
        plat::Prefs::Get().SetInt("FirstTime", firstTime);
        roster.Create_Todaylist();
        roster.Create_Neighborlist();
        // A sorted copy, since the order in which the three are drawn is not what is tested.
        std::vector<int> sorted = roster.todaylist;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(roster.neighborList.empty());
    }
}

TEST_F(RosterTest, VisitorsComeWithTheChancesOfTheTable) {
    plat::Prefs::Get().SetInt("FirstTime", 0);
    GuideMgr::guiding = false;
    // The list is set by hand, so the six on it are known: 2 and 5 are looked at again after the
    // photos change.
    CharacterMgr& roster = Roster();
    roster.todaylist = {2, 5, 7, 9, 11, 3};
    roster.Create_Neighborlist();
    plat::Random::Seed(12);
    constexpr int kDraws = 40000;
    std::map<std::pair<bool, bool>, int> seen;  // (real, on today's list)
    int variantsAboveZero = 0;
    for (int i = 0; i < kDraws; ++i) {
        const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
        const bool listed = std::find(roster.todaylist.begin(), roster.todaylist.end(), draw.neighbor) !=
                            roster.todaylist.end();
        // A key not seen before starts at 0 in the map. A negative variant marks the real
        // neighbour; 0 and up are his doubles.
        ++seen[{draw.variant < 0, listed}];
        if (listed) {
            EXPECT_TRUE(draw.todays) << "everyone drawn from today's list says he is on it";
        } else if (draw.variant < 0) {
            EXPECT_FALSE(draw.todays) << "a neighbour off the list says so";
        }
        if (draw.variant > 0) ++variantsAboveZero;
    }
    // Four standard deviations of the least likely share at this many draws are under 1.2 %.
    const auto share = [&](bool real, bool listed) { return double(seen[{real, listed}]) / kDraws; };
    // Seven draws in ten go to today's list, where 4 in 10 are real: 0.7 * 0.4 = 0.28 and 0.7 *
    // 0.6 = 0.42. The other three go off the list, where 3 in 10 are real: 0.3 * 0.3 = 0.09 and
    // 0.3 * 0.7 = 0.21. The four shares add up to 1.
    EXPECT_NEAR(share(true, true), 0.28, 0.02);
    EXPECT_NEAR(share(false, true), 0.42, 0.02);
    EXPECT_NEAR(share(true, false), 0.09, 0.02);
    EXPECT_NEAR(share(false, false), 0.21, 0.02);
    EXPECT_EQ(variantsAboveZero, 0) << "with no album photo every double is variant 0";

    // Once neighbour 2's photo is earned (photos 0..2), all his variants come; the others' stay at 0.
    DataMgr::SetPhotoCount(3);
    std::map<int, std::set<int>> variants;
    for (int i = 0; i < 4000; ++i) {
        const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
        if (draw.variant >= 0) variants[draw.neighbor].insert(draw.variant);
    }
    // The set holds each variant once, so its size equals the number of doubles when all of them
    // came.
    EXPECT_EQ(variants[2].size(), roster.characterInfos[2].doppels.size());
    // Photo 5 is not among the three earned, so neighbour 5 still sends his first double alone.
    EXPECT_EQ(variants[5], std::set<int>{0});
}

TEST_F(RosterTest, AnEmptyNeighbourListSendsOnlyTodaysNeighboursRealThreeTimesInTen) {
    GuideMgr::guiding = false;
    CharacterMgr& roster = Roster();
    roster.todaylist.resize(roster.characterInfos.size());
    for (int n = 0; n < static_cast<int>(roster.todaylist.size()); ++n) roster.todaylist[n] = n;
    // Everyone is on today's list, so this leaves the neighbour list empty, and the three draws in
    // ten that would go there have to fall back on today's list instead of reading an empty one.
    roster.Create_Neighborlist();
    plat::Random::Seed(3);
    int real = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) real += roster.DrawVisitor().variant < 0 ? 1 : 0;
    // d1 <= 6 gives 4 in 10, d1 >= 7 with nobody off the list 3 in 10: 0.7 * 0.4 + 0.3 * 0.3.
    EXPECT_NEAR(double(real) / kDraws, 0.37, 0.02);
}

TEST_F(RosterTest, TheGuideSendsNeighbourZeroThenNeighbourOnesFirstDoubleWithoutDrawing) {
    CharacterMgr& roster = Roster();
    GuideMgr::guiding = true;
    // Index 0 is the guide's first visitor; 1, 15 and 29 stand for the later steps, which all
    // bring the same double.
    for (int index : {0, 1, 15, 29}) {
        GuideMgr::guide_Index = index;
        plat::Random::Seed(77);
        const CharacterMgr::VisitorDraw draw = roster.DrawVisitor();
        // The first value after the draw is compared with the first value of a fresh start from
        // the same seed. Had DrawVisitor taken even one, this would be the second value of the
        // sequence.
        const std::uint32_t next = plat::Random::NextBits();
        plat::Random::Seed(77);
        EXPECT_EQ(next, plat::Random::NextBits()) << "no draw used";
        EXPECT_EQ(draw.neighbor, index == 0 ? 0 : 1);
        EXPECT_EQ(draw.variant, index == 0 ? -1 : 0);
        EXPECT_TRUE(draw.todays);
    }
    // Both are static and would carry the guide into later tests. The checks above are non-fatal,
    // so these lines are reached even when one fails.
    GuideMgr::guiding = false;
    GuideMgr::guide_Index = 0;
}

TEST_F(RosterTest, AFixedDaySeedDrawsTheSameDay) {
    plat::Prefs::Get().SetInt("FirstTime", 0);
    // Set before the scene loads, because the day's list is drawn while it opens.
    CharacterMgr::SetDaySeed(1955);
    std::vector<std::vector<int>> days;
    for (int day = 0; day < 2; ++day) {
        // The two passes start the generator at 100 and 101, so equal lists can come only from the
        // day seed.
        plat::Random::Seed(day + 100);  // whatever came before
        engine().LoadScene("Game");
        Step(2);
        // Copies the list, since the next load replaces the roster that holds it.
        days.push_back(CharacterMgr::Instance->todaylist);
    }
    // This fixture has no TearDown of its own, so the static seed is cleared here.
    CharacterMgr::SetDaySeed(std::nullopt);
    EXPECT_EQ(days[0], days[1]);
}

TEST(NeighborTable, FaultsNameTheFileAndTheEntryOrField) {
    // A complete, valid entry. Cases put it first so that the fault lies in neighbors[1], which
    // shows that the index in the message is counted.
    const std::string entry =
        R"({"name": "甲", "id": "1", "apartment": "101室", "face": "F", "doppels": [{"face": "D"}], "doppel_Photos": ["D", "A"]})";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\"neighbors\": [\n  {\"name\": }", "N.json 2:12: not valid JSON"},
        {R"({"people": []})", "N.json: the top level must hold a list \"neighbors\""},
        {R"({"neighbors": [1E666]})", "N.json: not valid JSON: a number is too large"},
        {"{\"neighbors\": [" + entry + "]}", "N.json: \"neighbors\" needs at least 2 entries, it has 1"},
        {"{\"neighbors\": [" + entry + R"(, {"name": "乙", "id": "2", "apartment": "102室"}]})",
         "N.json: neighbors[1] (乙): \"face\" is missing"},
        {"{\"neighbors\": [" + entry +
             R"(, {"name": "乙", "id": "2", "apartment": "102室", "face": "F", "floor": "一",
            "doppels": [{"face": "D"}], "doppel_Photos": ["D", "A"]}]})",
         "N.json: neighbors[1] (乙): \"floor\" must be a whole number from 1 to 99"},
        {"{\"neighbors\": [" + entry + R"(, {"name": "乙", "id": "2", "apartment": "102室", "face": "F",
            "doppels": [], "doppel_Photos": ["D", "A"]}]})",
         "N.json: neighbors[1] (乙): \"doppels\" must be a list of at least 1 entries"},
        {"{\"neighbors\": [" + entry + R"(, {"name": "乙", "id": "2", "apartment": "102室", "face": "F",
            "doppels": [{"face": "D", "showID": "yes"}], "doppel_Photos": ["D", "A"]}]})",
         "N.json: neighbors[1] (乙).doppels[0]: \"showID\" must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const NeighborTable table = ParseNeighbors(c.text, "N.json");
        EXPECT_EQ(table.error, c.error);
        // The good first entry is dropped as well, so a faulty table leaves no neighbours to play
        // with.
        EXPECT_TRUE(table.infos.empty());
    }
    const NeighborTable good = ParseNeighbors("{\"neighbors\": [" + entry + "," + entry + "]}", "N.json");
    ASSERT_EQ(good.error, "");
    // The variant gives a face and nothing else, so its name and apartment come from the
    // neighbour.
    const VisitorTemplate& doppel = good.infos[0].doppels[0];
    EXPECT_FALSE(doppel.really);
    EXPECT_EQ(doppel.name_Doppel, "甲") << "a variant without a wrong name uses the right one";
    EXPECT_EQ(doppel.apartment, "101室");
    // The entry gives no date; this is the default.
    EXPECT_EQ(good.infos[0].neighbor.date, "01/1960");
}

// Values the desk cannot show: a floor of 2^40 once read as floor 0, four residents spilled out of a
// page of the floor register and a name a megabyte long took a gigabyte.
TEST(NeighborTable, FieldsAreRefusedBeyondWhatTheDeskCanShow) {
    // `extra` stands in front of "doppels" here, so it has to end with a comma, unlike a fragment
    // added at the end of an entry.
    auto neighbor = [](const std::string& name, const std::string& extra) {
        return R"({"name": ")" + name + R"(", "id": "1", "apartment": "101室", "face": "F", )" + extra +
               R"("doppels": [{"face": "D"}], "doppel_Photos": ["D", "A"]})";
    };
    auto table = [&](const std::vector<std::string>& entries) {
        std::string text = "{\"neighbors\": [";
        for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
        return text + "]}";
    };
    const std::string fine = neighbor("甲", "");
    const std::string huge(1 << 20, 'x');
    struct Case {
        std::string text;
        std::string error;
    };
    // The low 32 bits of 2^40 are all zero, so the range has to be checked before the floor is
    // narrowed. 0 and 100 lie just outside 1 to 99. An entry without a floor lives on floor 1, so
    // the fourth of them is one too many. Lengths count characters, not bytes: the nine-character
    // name takes 27 bytes. Messages cut a long name after 8 characters.
    const Case cases[] = {
        {table({fine, neighbor("乙", R"("floor": 1099511627776, )")}),
         "N.json: neighbors[1] (乙): \"floor\" must be a whole number from 1 to 99"},
        {table({fine, neighbor("乙", R"("floor": 0, )")}),
         "N.json: neighbors[1] (乙): \"floor\" must be a whole number from 1 to 99"},
        {table({fine, neighbor("乙", R"("floor": -3, )")}),
         "N.json: neighbors[1] (乙): \"floor\" must be a whole number from 1 to 99"},
        {table({fine, neighbor("乙", R"("floor": 100, )")}),
         "N.json: neighbors[1] (乙): \"floor\" must be a whole number from 1 to 99"},
        {table({fine, fine, fine, neighbor("丁", "")}),
         "N.json: neighbors[3] (丁): floor 1 already has 3 residents, as many as a page of the floor "
         "register "
         "shows"},
        {table({fine, neighbor("一二三四五六七八九", "")}),
         "N.json: neighbors[1] (一二三四五六七八…): \"name\" must be at most 8 characters long"},
        {table({fine, neighbor(huge, "")}),
         "N.json: neighbors[1] (xxxxxxxx…): \"name\" must be at most 8 characters long"},
        {table({fine, neighbor("乙", R"("reason": ")" + huge + R"(", )")}),
         "N.json: neighbors[1] (乙): \"reason\" must be at most 24 characters long"},
        {table({fine, R"({"name": "乙", "id": "123456789012345678901", "apartment": "101室", "face": "F",
            "doppels": [{"face": "D"}], "doppel_Photos": ["D", "A"]})"}),
         "N.json: neighbors[1] (乙): \"id\" must be at most 20 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const NeighborTable read = ParseNeighbors(c.text, "N.json");
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.infos.empty());
    }
    // The limits themselves are allowed: a name of exactly 8 characters and floor 99, which also
    // keeps the fourth neighbour off the full floor 1.
    const NeighborTable full =
        ParseNeighbors(table({fine, fine, fine, neighbor("一二三四五六七八", R"("floor": 99, )")}), "N.json");
    ASSERT_EQ(full.error, "");
    EXPECT_EQ(full.infos[3].floor, 99);
}

TEST_F(RosterTest, ABrokenTableIsShownToThePlayerAndTheDayDoesNotOpen) {
    // Comes before WriteFile, so that the broken table lands in the scratch resources and is the
    // one the scene reads.
    UseScratchResources();
    WriteFile("Checkpoint/Data/Neighbors.json", R"({"neighbors": [{"name": "甲"}]})");
    engine().LoadScene("Game");
    Step(3);
    plat::SceneObject* error = engine().Find("GameCanvas/DataError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->ActiveInHierarchy());
    // The lone entry also lacks its id and face, but the number of entries is checked first, so
    // that is the message shown.
    EXPECT_EQ(error->FindDeep("Detail")->GetComponent<plat::Label>()->Text(),
              "Checkpoint/Data/Neighbors.json: \"neighbors\" needs at least 2 entries, it has 1");
    EXPECT_FALSE(DialogMgr::Instance->content->ActiveSelf()) << "no guide text over the notice";
    EXPECT_TRUE(log_.ContainsText("Checkpoint/Data/Neighbors.json"));
}

}  // namespace
