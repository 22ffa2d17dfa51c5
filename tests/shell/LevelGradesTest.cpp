// The best grade of each challenge level: kept only when it beats the best, refused when it is no
// grade, a broken stored value costing its own level only; and the stars a level button shows for it.
#include "ShellFixture.h"
#include "platform/data/Prefs.h"
#include "shell/LevelGrades.h"
#include "shell/LevelSelectBtn.h"

namespace {

class LevelGradesTest : public ShellFixture {};

TEST_F(LevelGradesTest, ALevelKeepsItsBestGradeOnly) {
    // The rows run in order against one stored best for level 2, so each expectation rests on the
    // rows above it. From nothing, B is kept; C is worse and a second B only equals it, so both
    // are refused; S then beats B. X, the empty text and lowercase "sss" are no grades and leave S
    // alone, until SSS replaces it.
    struct Case {
        const char* grade;
        bool kept;
        const char* best;
    };
    const Case cases[] = {
        {"B", true, "B"},  {"C", false, "B"}, {"B", false, "B"},   {"S", true, "S"},
        {"X", false, "S"}, {"", false, "S"},  {"sss", false, "S"}, {"SSS", true, "SSS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(LevelGrades::Keep(2, c.grade), c.kept);
        EXPECT_EQ(LevelGrades::Best(2), c.best);
    }
    EXPECT_EQ(LevelGrades::Best(1), "") << "another level is untouched";
    // The key is "BestGrade_" with the level number, and the value is the grade's own text. The
    // next test writes these keys directly, so a change of name or format has to be made there
    // too.
    EXPECT_EQ(plat::Prefs::Get().GetString("BestGrade_2"), "SSS");
}

TEST_F(LevelGradesTest, ABrokenStoredValueCostsItsOwnLevelOnly) {
    plat::Prefs& store = plat::Prefs::Get();
    // Two kinds of broken value: a number where text is expected, and text that is no grade. Both
    // read as no grade, while level 3 beside them still reads A.
    store.SetInt("BestGrade_1", 7);
    store.SetString("BestGrade_2", "excellent");
    store.SetString("BestGrade_3", "A");
    EXPECT_EQ(LevelGrades::Best(1), "");
    EXPECT_EQ(LevelGrades::Best(2), "");
    EXPECT_EQ(LevelGrades::Best(3), "A");
    EXPECT_TRUE(log_.ContainsText("\"BestGrade_1\""));
    EXPECT_TRUE(LevelGrades::Keep(1, "E")) << "the next finish replaces what could not be read";
    EXPECT_EQ(LevelGrades::Best(1), "E");
}

TEST_F(LevelGradesTest, StarsFollowTheGrade) {
    const std::pair<const char*, int> stars[] = {{"SSS", 3}, {"SS", 3}, {"S", 2}, {"A", 2}, {"B", 1},
                                                 {"C", 1},   {"D", 0},  {"E", 0}, {"", 0},  {"?", 0}};
    for (const auto& [grade, count] : stars) EXPECT_EQ(LevelGrades::StarsFor(grade), count) << grade;
}

TEST_F(LevelGradesTest, ALevelButtonShowsItsStarsAndLetterOnlyOnceFinished) {
    LevelGrades::Keep(2, "A");
    std::vector<LevelStars*> shown;
    // Both buttons are built alike, and only level 2 has a stored grade, so the stored grade alone
    // makes the difference below.
    for (int level = 1; level <= 2; ++level) {
        plat::SceneObject* button = plat::SceneObject::Create("Level" + std::to_string(level));
        button->AddComponent<LevelSelectBtn>()->levelName = level;
        LevelStars* stars = button->AddComponent<LevelStars>();
        plat::SceneObject* row = plat::SceneObject::Create("Stars", button);
        for (int star = 1; star <= 3; ++star)
            plat::SceneObject::Create("Star" + std::to_string(star), row)->AddComponent<plat::Picture>();
        stars->stars = row;
        stars->grade = plat::SceneObject::Create("Grade", button)->AddComponent<plat::Label>();
        shown.push_back(stars);
    }
    Step();
    EXPECT_FALSE(shown[0]->stars->ActiveSelf()) << "never finished";
    EXPECT_EQ(shown[0]->grade->Text(), "");
    EXPECT_TRUE(shown[1]->stars->ActiveSelf());
    EXPECT_EQ(shown[1]->StarsShown(), 2);
    EXPECT_EQ(shown[1]->grade->Text(), "A");
}

}  // namespace
