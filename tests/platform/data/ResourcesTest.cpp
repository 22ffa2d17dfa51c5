/*
 * Checks how resource paths without extensions turn into texts, JSON, sprites and sprite sets
 * found under an ordered list of root folders. The fixture makes two roots in a scratch folder;
 * the tests put small files there, load them through one Resources object and compare the results
 * with the captured log. That object remembers hits, misses and reported problems between calls,
 * so the order of loading, releasing and clearing matters. A separate test covers the default
 * roots and the shared instance.
 */
#include "platform/data/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace plat {
namespace {

using testing::ScratchDir;

// The first 24 bytes of a PNG: signature and IHDR with the given size (the rest is never read).
std::string PngHeader(uint32_t width, uint32_t height) {
    // The explicit length of 16 is needed because the literal holds zero bytes, at which a plain C
    // string would end: 8 bytes of signature, a 4-byte chunk length of 13 and the tag IHDR.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height}) {
        // PNG stores sizes with the highest byte first: 70000 is 0x00011170 and goes out as 00 01
        // 11 70.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xFF);
    }
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

int CountErrors(const LogCapture& log) {
    int errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::Error;
    return errors;
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        first_ = dir_ / "first";
        second_ = dir_ / "second";
        std::filesystem::create_directories(first_);
        std::filesystem::create_directories(second_);
        resources_.SetRoots({first_, second_});
    }
    void TearDown() override { Log::SetStderrEnabled(true); }

    ScratchDir dir_;
    std::filesystem::path first_, second_;
    Resources resources_{std::vector<std::filesystem::path>{}};
    LogCapture log_;
};

TEST_F(ResourcesTest, PathsLeavingTheRootYieldNothingAndNameThePath) {
    // Bait outside the roots that a naive join would reach.
    dir_.Write("secret.txt", "secret");
    dir_.Write("secret.json", "{}");
    dir_.Write("secret.png", PngHeader(1, 1));
    dir_.Write("first/inner/secret.txt", "inner");
    const std::string absolute = (dir_ / "secret").string();
    // The folder inner exists, so the paths through it would lead somewhere real if simply joined.
    // Backslashes are ordinary characters in Linux file names, yet a path that steps up with them
    // is refused too.
    for (std::string path : {"../secret", "inner/../../secret", "..", "inner/..", "/secret", absolute.c_str(),
                             "..\\secret", "inner\\..\\..\\secret", ""}) {
        SCOPED_TRACE("path: " + path);
        log_.Clear();
        // Five different calls get the same bad path, and one error comes out in total, so they
        // must share the memory of what was reported.
        EXPECT_FALSE(resources_.LoadText(path));
        EXPECT_FALSE(resources_.LoadJson(path));
        EXPECT_EQ(resources_.LoadSprite(path), nullptr);
        EXPECT_TRUE(resources_.LoadSpriteSet(path).empty());
        EXPECT_FALSE(resources_.ResolveFile(path, {".txt"}));
        ASSERT_FALSE(log_.Lines().empty());
        EXPECT_EQ(log_.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log_.Lines()[0].text.find("\"" + path + "\""), std::string::npos) << log_.Lines()[0].text;
        EXPECT_EQ(CountErrors(log_), 1) << "a bad path is reported once";
    }
    // Dots inside a name are not a parent step.
    dir_.Write("first/a..b/c.txt", "fine");
    EXPECT_EQ(resources_.LoadText("a..b/c"), "fine");
    EXPECT_EQ(resources_.LoadText("inner/./secret"), "inner");
}

TEST_F(ResourcesTest, FirstRootHoldingThePathWinsThenExtensionOrder) {
    dir_.Write("first/tables/both.txt", "first");
    dir_.Write("second/tables/both.txt", "second");
    dir_.Write("second/tables/only.csv", "a,b\n");
    dir_.Write("first/tables/mixed.csv", "csv in first");
    dir_.Write("second/tables/mixed.txt", "txt in second");
    dir_.Write("first/tables/same.csv", "csv");
    dir_.Write("first/tables/same.txt", "txt");

    EXPECT_EQ(resources_.LoadText("tables/both"), "first");
    EXPECT_EQ(resources_.LoadText("tables/only"), "a,b\n");
    // mixed has .csv in the first root and .txt in the second, and the first root wins, although
    // .txt comes before .csv within one root, as same shows. The search tries the extensions in
    // one root before it goes to the next.
    EXPECT_EQ(resources_.LoadText("tables/mixed"), "csv in first");
    EXPECT_EQ(resources_.LoadText("tables/same"), "txt");
    // The caller's own extension list decides here; there is no .wav in either root, so the search
    // falls through to .csv in the second.
    EXPECT_EQ(resources_.ResolveFile("tables/only", {".wav", ".csv"}), second_ / "tables/only.csv");
}

TEST_F(ResourcesTest, MissIsQuietCachedAndLoggedOnce) {
    EXPECT_FALSE(resources_.LoadText("tables/missing"));
    // The second miss is answered from the cache, so the log still holds one line, and that line
    // is not an error.
    EXPECT_FALSE(resources_.LoadText("tables/missing"));
    EXPECT_EQ(CountErrors(log_), 0);
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_NE(log_.Lines()[0].text.find("tables/missing"), std::string::npos);

    // The miss is remembered until released, so a file appearing later is found only after that.
    dir_.Write("first/tables/missing.txt", "late");
    EXPECT_FALSE(resources_.LoadText("tables/missing"));
    resources_.ReleaseUnused();
    EXPECT_EQ(resources_.LoadText("tables/missing"), "late");
}

TEST_F(ResourcesTest, TextDropsUtf8Bom) {
    dir_.Write("first/t.txt", "\xEF\xBB\xBFname,名字\n");
    EXPECT_EQ(resources_.LoadText("t"), "name,名字\n");
}

struct SpriteCase {
    const char* file;
    std::string content;
    int width, height;
};

TEST_F(ResourcesTest, SpriteSizesComeFromTheHeader) {
    // 70000 does not fit in 16 bits, and 12.6px rounds to 13. The last two viewBox numbers are the
    // size, used when width and height are missing or percentages. With width alone the height
    // follows the box's proportions: 100 * 25 / 50 = 50. The prolog case hides decoy widths in a
    // comment and in the DOCTYPE, so both must be skipped to reach the real root element.
    const SpriteCase cases[] = {
        {"png.png", PngHeader(3, 5), 3, 5},
        {"big.png", PngHeader(4096, 70000), 4096, 70000},
        {"plain.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"></svg>)", 40, 20},
        {"px.svg", "<svg width=' 12.6px ' height=\"7px\"/>", 13, 7},
        {"viewbox.svg", R"(<svg viewBox="0 0 64 32"><rect/></svg>)", 64, 32},
        {"commas.svg", R"(<svg viewBox="-5,-5, 30,10"/>)", 30, 10},
        {"percent.svg", R"(<svg width="100%" height="100%" viewBox="0 0 48 24"/>)", 48, 24},
        {"one_side.svg", R"(<svg width="100" viewBox="0 0 50 25"/>)", 100, 50},
        {"prolog.svg",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- width=\"1\" -->\n"
         "<!DOCTYPE svg [ <!ENTITY a \"<svg width='2'>\"> ]>\n"
         "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"\n  height=\"30\"\n  width=\"20\">",
         20, 30},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.file);
        dir_.Write(std::string("first/pictures/") + c.file, c.content);
        std::string stem = std::filesystem::path(c.file).stem().string();
        SpritePtr sprite = resources_.LoadSprite("pictures/" + stem);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, stem);
        EXPECT_EQ(sprite->file, first_ / "pictures" / c.file);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->height, c.height);
    }
    EXPECT_EQ(CountErrors(log_), 0);
}

TEST_F(ResourcesTest, CorruptPictureIsAnErrorNamingTheFile) {
    // no_ihdr has a valid signature but the wrong first chunk; its filler bytes would read as a
    // width of 16843009 if the tag went unchecked. bad_box has three numbers where four are
    // needed, and mm is a unit the reader does not accept.
    const std::pair<const char*, std::string> cases[] = {
        {"short.png", "\x89PNG"},
        {"text.png", "this is not a png file at all"},
        {"zero.png", PngHeader(0, 10)},
        {"no_ihdr.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(8, '\1')},
        {"no_size.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg>"},
        {"units.svg", "<svg width='10mm' height='5mm'/>"},
        {"bad_box.svg", "<svg viewBox='0 0 10'/>"},
        {"not_svg.svg", "<html width='10' height='10'/>"},
        {"unclosed.svg", "<svg width='10' height='10"},
        {"empty.svg", ""},
    };
    for (const auto& [file, content] : cases) {
        SCOPED_TRACE(file);
        log_.Clear();
        dir_.Write(std::string("first/bad/") + file, content);
        EXPECT_EQ(resources_.LoadSprite("bad/" + std::filesystem::path(file).stem().string()), nullptr);
        ASSERT_EQ(CountErrors(log_), 1);
        EXPECT_TRUE(log_.ContainsText((first_ / "bad" / file).string()));
    }
}

TEST_F(ResourcesTest, SpriteSetIsSortedByNameFromTheFirstRootHoldingTheFolder) {
    dir_.Write("first/icons/b_drum.png", PngHeader(2, 2));
    dir_.Write("first/icons/a_bass.svg", "<svg width='4' height='4'/>");
    dir_.Write("first/icons/c_voice.png", PngHeader(6, 6));
    dir_.Write("first/icons/c_voice.svg", "<svg width='9' height='9'/>");  // the .png wins
    dir_.Write("first/icons/A_upper.png", PngHeader(1, 1));
    dir_.Write("first/icons/readme.txt", "not a picture");
    dir_.Write("first/icons/nested/d.png", PngHeader(1, 1));
    dir_.Write("second/icons/z_other_root.png", PngHeader(1, 1));

    std::vector<SpritePtr> set = resources_.LoadSpriteSet("icons");
    std::vector<std::string> names;
    for (const SpritePtr& sprite : set) names.push_back(sprite->name);
    // Upper case sorts before lower case because names compare by byte, 65 for A against 97 for a.
    // The text file, the nested folder and the second root's picture are left out, and c_voice
    // appears once.
    EXPECT_EQ(names, (std::vector<std::string>{"A_upper", "a_bass", "b_drum", "c_voice"}));
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[3]->width, 6);
    EXPECT_EQ(set[3]->file.extension(), ".png");
    EXPECT_EQ(set[1]->width, 4);

    EXPECT_TRUE(resources_.LoadSpriteSet("no_such_folder").empty());
    std::filesystem::create_directories(first_ / "empty");
    EXPECT_TRUE(resources_.LoadSpriteSet("empty").empty());
    EXPECT_EQ(CountErrors(log_), 0);
}

TEST_F(ResourcesTest, InvalidJsonNamesFileLineAndColumn) {
    dir_.Write("first/layouts/good.json", R"({"name": "stage", "children": [1, 2]})");
    dir_.Write("first/layouts/bad.json", "{\n  \"name\": \"舞台\",\n  \"x\": ,\n}");
    dir_.Write("first/layouts/cut.json", "{\"a\": [1,");

    std::optional<nlohmann::json> good = resources_.LoadJson("layouts/good");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["name"], "stage");

    EXPECT_FALSE(resources_.LoadJson("layouts/bad"));
    EXPECT_FALSE(resources_.LoadJson("layouts/bad"));
    ASSERT_EQ(CountErrors(log_), 1) << "a broken file is reported once";
    EXPECT_TRUE(log_.ContainsText((first_ / "layouts/bad.json").string() + ":3:8:")) << log_.Lines()[0].text;

    log_.Clear();
    EXPECT_FALSE(resources_.LoadJson("layouts/cut"));
    EXPECT_TRUE(log_.ContainsText((first_ / "layouts/cut.json").string() + ":1:10:")) << log_.Lines()[0].text;

    log_.Clear();
    dir_.Write("first/layouts/huge.json", "{\"a\": 1e999}");
    EXPECT_FALSE(resources_.LoadJson("layouts/huge"))
        << "a number too large to hold is an error, not a crash";
    EXPECT_TRUE(log_.ContainsText((first_ / "layouts/huge.json").string())) << log_.Lines()[0].text;
}

TEST_F(ResourcesTest, CacheKeepsWhatIsHeldAndReleasesTheRest) {
    dir_.Write("first/p.png", PngHeader(8, 8));
    dir_.Write("first/set/a.png", PngHeader(1, 1));
    dir_.Write("first/set/b.png", PngHeader(1, 1));

    SpritePtr sprite = resources_.LoadSprite("p");
    EXPECT_EQ(resources_.LoadSprite("p"), sprite);
    // The set is sorted, so index 1 is b. The test holds b alone, yet at(1) works after the first
    // release below and would throw if the set had shrunk to one picture: a single held sprite
    // keeps its set whole.
    SpritePtr fromSet = resources_.LoadSpriteSet("set").at(1);
    EXPECT_EQ(resources_.LoadSpriteSet("set").at(1), fromSet);

    int loads = 0;
    auto loadClip = [&] {
        ++loads;
        return std::make_shared<int>(42);
    };
    std::shared_ptr<int> clip = resources_.GetOrLoad<int>("sounds/kick", loadClip);
    EXPECT_EQ(resources_.GetOrLoad<int>("sounds/kick", loadClip), clip);
    auto noClip = [&] {
        ++loads;
        return std::shared_ptr<int>();
    };
    // A null result is cached like a real one. The two keys ran their loaders once each, which
    // makes loads 2 although there were four calls.
    EXPECT_EQ(resources_.GetOrLoad<int>("sounds/none", noClip), nullptr);
    EXPECT_EQ(resources_.GetOrLoad<int>("sounds/none", noClip), nullptr);
    EXPECT_EQ(loads, 2) << "each key loads once, a miss included";

    // Files removed from disk: what is still held stays cached and shared.
    std::filesystem::remove_all(first_);
    resources_.ReleaseUnused();
    EXPECT_EQ(resources_.LoadSprite("p"), sprite);
    EXPECT_EQ(resources_.LoadSpriteSet("set").at(1), fromSet);
    EXPECT_EQ(resources_.GetOrLoad<int>("sounds/kick", loadClip), clip);

    // With no outside owner left, the release empties the cache, remembered misses included. The
    // files are gone, so the sprites now miss, while the clip's loader makes a new one and brings
    // loads to 3.
    sprite.reset();
    fromSet.reset();
    clip.reset();
    resources_.ReleaseUnused();
    EXPECT_EQ(resources_.CachedCount(), 0u);
    EXPECT_EQ(resources_.LoadSprite("p"), nullptr);
    EXPECT_TRUE(resources_.LoadSpriteSet("set").empty());
    EXPECT_EQ(*resources_.GetOrLoad<int>("sounds/kick", loadClip), 42);
    EXPECT_EQ(loads, 3);

    resources_.Clear();
    EXPECT_EQ(resources_.CachedCount(), 0u);
}

TEST(ResourcesRootsTest, DefaultRootsFollowTheBuildUnlessOverridden) {
    unsetenv("DOORBEAT_RESOURCES");
    EXPECT_EQ(Resources::DefaultRoots(),
              (std::vector<std::filesystem::path>{DOORBEAT_GENERATED_RESOURCES, DOORBEAT_SOURCE_RESOURCES}));
    // Colons separate the roots, and the blank entry inside the double colon is skipped.
    setenv("DOORBEAT_RESOURCES", "/opt/a::/opt/b", 1);
    EXPECT_EQ(Resources::DefaultRoots(), (std::vector<std::filesystem::path>{"/opt/a", "/opt/b"}));
    unsetenv("DOORBEAT_RESOURCES");
    EXPECT_EQ(&Resources::Get(), &Resources::Get());
}

}  // namespace
}  // namespace plat
