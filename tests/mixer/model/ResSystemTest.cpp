/*
 * Checks which file a picture, animation or sound lookup ends on, and what is logged when nothing
 * fits. The fixture's constructor writes a small resource tree and its tables into the scratch
 * folder, then starts the architecture object; the parameterised tests use their parameter as the
 * colour and compare found pictures by their path relative to that folder. The log is shared by
 * the steps of a test, so it is cleared before a step whose messages are to be judged alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MixerFixture.h"

namespace Beatloom {
namespace {

using plat::LogLevel;

// Both variants of the theme carry the same layout under their own folder, so every case runs twice.
class ResSystemTest : public testing::MixerFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    // Pictures, sounds and tables are written before Start so that they are in place when the
    // architecture object is set up. Clearing the log last keeps setup messages out of what the
    // tests check.
    ResSystemTest() {
        std::string roles;
        for (std::string variant : {"PopL", "PopD"}) {
            const std::string v = "Themes/" + variant;
            roles += testing::RoleLine(variant, "Drum", "./Drum", "./drum") +
                     testing::RoleLine(variant, "Lead", "Shared/Lead", "Shared/lead") +
                     testing::RoleLine(variant, "Spin", "./Spin", "./none") +
                     testing::RoleLine(variant, "Still", "./Still", "./none") +
                     testing::RoleLine(variant, "Bare", "./Bare", "./none");
            Picture(v + "/UI/background");
            Picture(v + "/UI/ThemeIcon");
            Picture(v + "/Sprites/polo/Body");
            Picture(v + "/Sprites/polo/Eye");
            Picture(v + "/Anim/Drum/Arm");
            Picture(v + "/Anim/Drum/Body");
            // Written out of order, so that the order f0, f1, f2 expected of the animation cannot
            // come from the order of creation.
            Picture(v + "/Anim/Spin/f2");
            Picture(v + "/Anim/Spin/f0");
            Picture(v + "/Anim/Spin/f1");
            // The folder exists but holds no frame, while Still.svg lies next to it; Bare gets
            // neither folder nor picture.
            std::filesystem::create_directories(Scratch().Path() / v / "Anim/Still");
            Picture(v + "/Anim/Still");
            Sound(v + "/Sounds/drum");
            // Drum has _0 and _1 only; Lead has all three; Spin only single pictures; Still has one
            // picture in each place, which must not be paired up.
            for (const char* picto : {"Drum_0", "Drum_1", "Lead_0", "Lead_1", "Lead_2", "Still_1"}) {
                Picture(v + "/Sprites/picto/" + picto);
            }
            // These go to pictos, a different folder from picto above; Still_0 here and Still_1
            // there would only make a pair across the two.
            for (const char* picto : {"Spin_0", "Spin_1", "Still_0"}) Picture(v + "/Sprites/pictos/" + picto);
        }
        Picture("Themes/Shared/Lead");
        Sound("Themes/Shared/lead");
        Picture("Themes/PopL/UI/splash");  // the Dark variant has no splash
        Tables("Pop,Pop,false,PopL,PopD,1-1,0-0,4,8,White,Black\n", roles);
        Start();
        log_.Clear();
    }

    const char* Color() const { return GetParam(); }
    std::string Variant() const { return std::string(Color()) == "Light" ? "PopL" : "PopD"; }
    // The resource a picture came from, relative to the root and without extension.
    std::string PathOf(const plat::SpritePtr& sprite) const {
        if (!sprite) return "nothing";
        // Example: Themes/PopL/Anim/Spin/f0.svg under the scratch folder becomes
        // Themes/PopL/Anim/Spin/f0, with forward slashes on every platform.
        return std::filesystem::relative(sprite->file, Scratch().Path()).replace_extension().generic_string();
    }
    std::vector<std::string> PathsOf(const ResSystem::SpriteSet& set) const {
        std::vector<std::string> paths;
        for (const plat::SpritePtr& sprite : set) paths.push_back(PathOf(sprite));
        return paths;
    }
    bool LoggedAboveInfo() const {
        for (const plat::LogLine& line : log_.Lines()) {
            if (line.level != LogLevel::Info) return true;
        }
        return false;
    }
    const RhythmTheme& Pop() { return Theme("Pop"); }
};

TEST_P(ResSystemTest, ThemePicturesComeFromTheVariantFolder) {
    const std::string v = "Themes/" + Variant();
    EXPECT_EQ(PathOf(Res().GetGameBackground(Pop(), Color())), v + "/UI/background");
    EXPECT_EQ(PathOf(Res().GetThemeIcon(Pop(), Color())), v + "/UI/ThemeIcon");
    EXPECT_EQ(PathsOf(Res().GetDefaultRoleSprite(Pop(), Color())),
              (std::vector<std::string>{v + "/Sprites/polo/Body", v + "/Sprites/polo/Eye"}));
    // Asked before the splash lookup, because that one logs an error in the Dark run.
    EXPECT_FALSE(LoggedAboveInfo());

    plat::SpritePtr splash = Res().GetSlpash(Pop(), Color());
    if (Variant() == "PopL") {
        EXPECT_EQ(PathOf(splash), "Themes/PopL/UI/splash");
        EXPECT_FALSE(LoggedAboveInfo());
    } else {
        EXPECT_EQ(splash, nullptr);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "ResSystem: Splash of PopD not found"));
    }
}

TEST_P(ResSystemTest, RoleSkinsAnimationsAndSounds) {
    const std::string v = "Themes/" + Variant();
    // "./" reads from the variant's own folder, any other path from "Themes/".
    EXPECT_EQ(PathOf(Res().GetRoleSkin("Drum", Pop(), Color())), v + "/Anim/Drum/Body");
    EXPECT_EQ(PathOf(Res().GetRoleSkin("Lead", Pop(), Color())), "Themes/Shared/Lead");
    EXPECT_EQ(PathsOf(Res().GetRoleAnimSkin("Spin", Pop(), Color())),
              (std::vector<std::string>{v + "/Anim/Spin/f0", v + "/Anim/Spin/f1", v + "/Anim/Spin/f2"}));
    // A path without "./" names a single picture here: it becomes a one-frame animation.
    EXPECT_EQ(PathsOf(Res().GetRoleAnimSkin("Lead", Pop(), Color())),
              std::vector<std::string>{"Themes/Shared/Lead"});
    ResSystem::SoundPtr drum = Res().GetRoleSound("Drum", Pop(), Color());
    ResSystem::SoundPtr lead = Res().GetRoleSound("Lead", Pop(), Color());
    ASSERT_NE(drum, nullptr);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(drum->name, v + "/Sounds/drum");
    EXPECT_EQ(lead->name, "Themes/Shared/lead");
    EXPECT_GT(drum->frames, 0);

    // An empty animation folder falls back to the picture of the same path, as one frame.
    log_.Clear();
    EXPECT_EQ(PathsOf(Res().GetRoleAnimSkin("Still", Pop(), Color())),
              std::vector<std::string>{v + "/Anim/Still"});
    // The error is logged although the fallback picture was returned, so an error line here does
    // not mean an empty result.
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ResSystem: Role Still anim not found"));
    log_.Clear();
    EXPECT_TRUE(Res().GetRoleAnimSkin("Bare", Pop(), Color()).empty());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ResSystem: Role Bare anim not found"));
    // Without its skin a role would vanish from the stage: a fault the player is told of, once.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(Res().GetRoleSkin("Bare", Pop(), Color()), nullptr);
    // The count spans both passes of the loop, as the log was last cleared before them. For PopL
    // the path ./Bare is reported as Themes/PopL/Anim/Bare.
    EXPECT_EQ(LogCount("ResSystem: Role Bare skin not found at " + v + "/Anim/Bare"), 1);
}

TEST_P(ResSystemTest, PictoPairsComeWholeFromOneStep) {
    const std::string v = "Themes/" + Variant();
    struct Case {
        const char* role;
        std::string normal;
        std::string used;
    };
    // The choice by role: Lead has _0, _1 and _2 and yields _1 with _2; Drum lacks _2 and yields
    // _0 with _1; Spin has nothing in picto and is served from pictos; Still has one half in each
    // folder and yields neither.
    for (const Case& c : std::vector<Case>{
             {"Drum", v + "/Sprites/picto/Drum_0", v + "/Sprites/picto/Drum_1"},
             {"Lead", v + "/Sprites/picto/Lead_1", v + "/Sprites/picto/Lead_2"},
             {"Spin", v + "/Sprites/pictos/Spin_0", v + "/Sprites/pictos/Spin_1"},
             {"Still", "nothing", "nothing"},
         }) {
        SCOPED_TRACE(c.role);
        log_.Clear();
        ResSystem::PictoPair pair = Res().GetRolePicto(c.role, Pop(), Color());
        EXPECT_EQ(PathOf(pair.first), c.normal);
        EXPECT_EQ(PathOf(pair.second), c.used);
        // A lookup that ends on a pair logs no warning or error, even when the pair lies in
        // pictos, as for Spin.
        EXPECT_EQ(LoggedAboveInfo(), c.normal == "nothing");
    }
    // Relies on Still being the last case: the log is cleared at the start of each pass, so only
    // its messages remain.
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "ResSystem: Still picto of " + std::string(Color()) + " of " +
                                                   Variant() + " of Pop not found"));
}

TEST_P(ResSystemTest, MissingRoleIsLoggedByEveryLookup) {
    const std::string color = Color();
    const std::vector<plat::LogLine> fromModel{
        {LogLevel::Warning, "GameModel: Role Nope of " + color + " of Pop Theme not found"},
        {LogLevel::Error, "GameModel: Role Nope of of Pop Theme not found"}};
    struct Case {
        const char* lookup;
        std::function<bool()> returnsNothing;
        plat::LogLine own;
    };
    // The last entry differs by lookup: a missing animation is only a warning, and the picto text
    // adds colour and theme.
    for (const Case& c : std::vector<Case>{
             {"skin",
              [&] { return !Res().GetRoleSkin("Nope", Pop(), color); },
              {LogLevel::Error, "ResSystem: Role Nope not found"}},
             {"anim",
              [&] { return Res().GetRoleAnimSkin("Nope", Pop(), color).empty(); },
              {LogLevel::Warning, "ResSystem: Role Nope not found"}},
             {"sound",
              [&] { return !Res().GetRoleSound("Nope", Pop(), color); },
              {LogLevel::Error, "ResSystem: Role Nope not found"}},
             {"picto",
              [&] {
                  ResSystem::PictoPair pair = Res().GetRolePicto("Nope", Pop(), color);
                  return !pair.first && !pair.second;
              },
              {LogLevel::Error, "ResSystem: Role Nope of " + color + " of Pop Theme not found"}},
         }) {
        SCOPED_TRACE(c.lookup);
        log_.Clear();
        // The lookup runs only at this call, after the log was cleared, not when the table of
        // cases was built.
        EXPECT_TRUE(c.returnsNothing());
        std::vector<plat::LogLine> logged = log_.Take();
        // Exactly three lines: a further message fails the test, and the loop below can index up
        // to 2.
        ASSERT_EQ(logged.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const plat::LogLine& expected = i < 2 ? fromModel[i] : c.own;
            EXPECT_EQ(logged[i].level, expected.level);
            EXPECT_EQ(logged[i].text, expected.text);
        }
    }
}

TEST_P(ResSystemTest, EmptyColourMeansTheCurrentOne) {
    // The calls below name no colour, so the one set on the model has to select the variant
    // folder.
    Model().SetCurrentColor(Color());
    const std::string v = "Themes/" + Variant();
    EXPECT_EQ(PathOf(Res().GetGameBackground(Pop())), v + "/UI/background");
    EXPECT_EQ(PathOf(Res().GetRoleSkin("Drum", Pop(), "")), v + "/Anim/Drum/Body");
    EXPECT_EQ(PathOf(Res().GetRolePicto("Lead", Pop()).first), v + "/Sprites/picto/Lead_1");
}

INSTANTIATE_TEST_SUITE_P(Variants, ResSystemTest, ::testing::Values("Light", "Dark"));

// GetChildSprite is called without a ResSystem object, so no fixture or files are needed; the
// pictures are built in memory.
TEST(ResSystemPathTest, GetChildSpriteTakesTheFirstOfTheName) {
    auto sprite = [](const char* name, int width) {
        return std::make_shared<const plat::Sprite>(plat::Sprite{name, {}, width, 1});
    };
    // The null entry stands before B, so the search has to step over it. The widths tell the two
    // pictures named B apart: the first gives 2, the second would give 3.
    ResSystem::SpriteSet set{sprite("A", 1), nullptr, sprite("B", 2), sprite("B", 3)};
    EXPECT_EQ(ResSystem::GetChildSprite(set, "B")->width, 2);
    EXPECT_EQ(ResSystem::GetChildSprite(set, "C"), nullptr);
    EXPECT_EQ(ResSystem::GetChildSprite({}, "A"), nullptr);
}

}  // namespace
}  // namespace Beatloom
