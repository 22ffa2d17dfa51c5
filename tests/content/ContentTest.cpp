// Checks the baked mixer content against the tables that name it: every file the game will ask for
// exists, every loop has its variant's exact length and headroom, every picture is SVG we can render.
#include <gtest/gtest.h>

#include "ContentFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace content_test;

// Plain comma split: the packaged tables use neither quotes nor blank lines.
std::vector<std::vector<std::string>> ReadTable(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        // A table with CRLF line ends keeps the '\r' after getline; it must go before the empty
        // check and the split, or it would stick to the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        // getline yields no cell after a final comma, so "a,b," would give two cells. The added
        // empty one keeps the column count true for rows whose last column is blank.
        if (line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    // A missing file reads as empty text and leaves no rows, and erasing begin() of an empty
    // vector is undefined.
    if (!rows.empty()) rows.erase(rows.begin());  // header
    return rows;
}

// Lists picture stems from both roots, without descending into subfolders. A missing folder adds
// nothing, so the callers' count and size checks fail instead of the iterator throwing. A stem
// present in both roots, or as both .svg and .png, is listed once for each file.
std::vector<std::string> PicturesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::path& root : {kGenerated, kSource}) {
        fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            auto extension = entry.path().extension();
            if (extension == ".svg" || extension == ".png") names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Theme {
    std::string id;
    bool hidden = false;
    // Keyed by folder, so two variants that name the same folder collapse into one entry; the size
    // check in the table test relies on that.
    std::map<std::string, float> gapByVariant;  // variant folder -> loop length in seconds
};

// One row of role.csv. A command of "NULL" marks a role that carries a sound and a skin; sprite
// and sound are table paths that still have to go through Resolve.
struct Role {
    std::string variant, name, sprite, sound, command;
    bool locked = false, animated = false, reward = false;
    float frameInterval = 0;
};

std::vector<Theme> Themes() {
    std::vector<Theme> themes;
    for (const auto& cells : ReadTable(kSource / "Themes/theme.csv")) {
        // ASSERT macros cannot be used in a function that returns a value, so a short row is
        // reported here and then skipped before a missing cell is read.
        EXPECT_GE(cells.size(), 11u);
        if (cells.size() < 11) continue;
        Theme theme;
        theme.id = cells[0];
        theme.hidden = cells[2] == "true";
        // Column 3 pairs with the length in column 7, and 4 with 8. stof throws on a cell that
        // does not begin with a number, which ends the calling test as a failure.
        theme.gapByVariant[cells[3]] = std::stof(cells[7]);
        theme.gapByVariant[cells[4]] = std::stof(cells[8]);
        themes.push_back(theme);
    }
    return themes;
}

std::vector<Role> Roles() {
    std::vector<Role> roles;
    for (const auto& cells : ReadTable(kSource / "Themes/role.csv")) {
        // A row of any other width fails, but only a shorter one is skipped, since a longer one
        // still has all the cells read below.
        EXPECT_EQ(cells.size(), 13u) << "role row of " << (cells.empty() ? "" : cells[0]);
        if (cells.size() < 13) continue;
        // The values follow the member order of Role, not the column order of the table.
        // Reordering the bool members would still compile and silently swap their meaning.
        roles.push_back({cells[0], cells[1], cells[2], cells[3], cells[7], cells[5] == "true",
                         cells[6] == "true", cells[10] == "true", std::stof(cells[12])});
    }
    return roles;
}

// A path starting with "./" belongs to the variant: "./cat" in folder "Anim" of variant V becomes
// "Themes/V/Anim/cat". Any other path is taken from Themes directly, ignoring variant and folder.
// The result has no extension; FindFile and HasPicture add it.
std::string Resolve(const std::string& variant, const char* folder, const std::string& rolePath) {
    if (rolePath.starts_with("./")) return "Themes/" + variant + "/" + folder + "/" + rolePath.substr(2);
    return "Themes/" + rolePath;
}

TEST(Content, TablesDescribeEveryThemeTheGameNeeds) {
    std::vector<Theme> themes = Themes();
    std::vector<Role> roles = Roles();
    int visible = 0;
    bool superGlimbo = false;
    for (const Theme& theme : themes) {
        visible += theme.hidden ? 0 : 1;
        superGlimbo |= theme.id == "SuperGlimbo" && theme.hidden;
        // Locked and reward roles are summed over both variants of the theme, while sounds and
        // colour commands below start again for each variant.
        int locked = 0, rewards = 0;
        std::set<float> gaps;
        for (const auto& [variant, gap] : theme.gapByVariant) {
            EXPECT_GT(gap, 0.0f) << variant;
            // A dropped sound waits up to one loop before it is heard.
            EXPECT_LE(gap, 8.0f) << variant << ": loops longer than about 8 s keep a player waiting";
            gaps.insert(gap);
            int sounds = 0, colourCommands = 0;
            std::set<std::string> names;
            for (const Role& role : roles) {
                if (role.variant != variant) continue;
                EXPECT_TRUE(names.insert(role.name).second) << variant << " repeats " << role.name;
                if (role.command == "NULL") ++sounds;
                if (role.command == "Color(Dark)" || role.command == "Color(Light)") ++colourCommands;
                locked += role.locked;
                rewards += role.reward;
            }
            EXPECT_GE(sounds, 10) << variant;
            EXPECT_EQ(colourCommands, 1) << variant;
        }
        EXPECT_EQ(theme.gapByVariant.size(), 2u) << theme.id << ": Light and Dark share a folder";
        EXPECT_EQ(gaps.size(), 2u) << theme.id << ": Light and Dark should differ in loop length";
        EXPECT_GE(locked, 2) << theme.id;
        EXPECT_GE(rewards, 1) << theme.id;
    }
    EXPECT_GE(visible, 3);
    EXPECT_TRUE(superGlimbo);
}

TEST(Content, EveryPictureAndSoundTheTablesNameExists) {
    for (const Theme& theme : Themes()) {
        // Only the variant folder matters here; the loop length is checked by the other tests.
        for (const auto& [variant, gap] : theme.gapByVariant) {
            std::string base = "Themes/" + variant;
            for (const char* ui : {"/UI/background", "/UI/splash", "/UI/ThemeIcon"}) {
                EXPECT_TRUE(HasPicture(base + ui)) << base + ui;
            }
            std::vector<std::string> polo = PicturesIn(base + "/Sprites/polo");
            for (const char* name : {"Body", "EyeDown_1", "EyeDown_2", "EyeNormal_1", "EyeNormal_2",
                                     "EyeOpen_1", "EyeOpen_2", "EyeUp_1", "EyeUp_2"}) {
                EXPECT_TRUE(std::ranges::count(polo, name)) << base << "/Sprites/polo lacks " << name;
            }
        }
    }
    for (const Role& role : Roles()) {
        SCOPED_TRACE(role.variant + " " + role.name);
        std::vector<std::string> picto = PicturesIn("Themes/" + role.variant + "/Sprites/picto");
        auto inSet = [&](const std::string& suffix) {
            return std::ranges::count(picto, role.name + suffix) > 0;
        };
        std::string pictos = "Themes/" + role.variant + "/Sprites/pictos/" + role.name;
        // Three layouts pass: frames _1 and _2 or frames _0 and _1 in the shared picto folder, or
        // _0 and _1 in pictos. One picture alone is not enough.
        EXPECT_TRUE((inSet("_1") && inSet("_2")) || (inSet("_0") && inSet("_1")) ||
                    (HasPicture(pictos + "_0") && HasPicture(pictos + "_1")));
        // Roles with another command need only their picture pair; the sprite and sound columns
        // are checked for "NULL" roles alone.
        if (role.command != "NULL") continue;

        std::string skin = Resolve(role.variant, "Anim", role.sprite);
        std::vector<std::string> frames = PicturesIn(skin);
        // The skin path means different things: a folder of four to eight frames when animated, a
        // folder holding Body for a still "./" sprite, and otherwise the picture itself.
        if (role.animated) {
            EXPECT_GE(frames.size(), 4u) << skin;
            EXPECT_LE(frames.size(), 8u) << skin;
            EXPECT_GT(role.frameInterval, 0.0f);
        } else if (role.sprite.starts_with("./")) {
            EXPECT_TRUE(std::ranges::count(frames, "Body")) << skin << " has no Body picture";
        } else {
            EXPECT_TRUE(HasPicture(skin)) << skin;
        }
        std::string sound = Resolve(role.variant, "Sounds", role.sound);
        // An .ogg satisfies this check, but the loop test below looks for .wav only, because it
        // reads the samples.
        EXPECT_TRUE(FindFile(sound, {".wav", ".ogg"})) << sound;
    }
}

// The shell's and the mixer's screens before the stage: an ambience that loops without a click and sits
// well under the theme loops (which peak up to -9 dBFS), yet is not silent.
TEST(Content, AmbiencesAreQuietSeamlessLoops) {
    for (const char* path : {"Shell/Music/Ambience", "UI/Music/Ambience"}) {
        SCOPED_TRACE(path);
        auto file = FindFile(path, {".wav"});
        ASSERT_TRUE(file);
        Wav wav = ReadWav(*file);
        ExpectGameFormat(wav);
        const auto& s = wav.samples;
        // SeamStep reads the first and last sample and the RMS divides by the count, so an empty
        // file has to stop the test here.
        ASSERT_FALSE(s.empty());
        const double seconds = double(s.size()) / 48000.0;
        EXPECT_GE(seconds, 4.0) << "too short a loop repeats audibly";
        EXPECT_LE(seconds, 20.0);
        EXPECT_LE(Peak(s), FullScaleAt(-15.0)) << "an ambience is quiet";
        double energy = 0;
        // Squares of 16-bit samples reach 2^30, so an int sum could overflow within a few samples;
        // hence the double. The root of the mean is compared with FullScaleAt(-45), which is 184,
        // while the peak limit at -15 dBFS is 5826.
        for (int16_t v : s) energy += double(v) * v;
        EXPECT_GE(std::sqrt(energy / double(s.size())), FullScaleAt(-45.0)) << "nearly silent";
        EXPECT_LE(SeamStep(s), LargestStepNearSeam(s, 64)) << "the loop clicks at its seam";
    }
}

TEST(Content, LoopsHaveTheirVariantsLengthHeadroomAndSmoothSeams) {
    std::map<std::string, float> gaps;
    // insert keeps the first length when two themes name the same variant folder.
    for (const Theme& theme : Themes()) gaps.insert(theme.gapByVariant.begin(), theme.gapByVariant.end());
    // Sums are held in 32 bits because several 16-bit loops added together can exceed the range of
    // one sample, which is what the final check looks for.
    std::map<std::string, std::vector<int32_t>> mixes;
    for (const Role& role : Roles()) {
        if (role.command != "NULL") continue;
        SCOPED_TRACE(role.variant + " " + role.name);
        auto file = FindFile(Resolve(role.variant, "Sounds", role.sound), {".wav"});
        ASSERT_TRUE(file);
        Wav wav = ReadWav(*file);
        ExpectGameFormat(wav);
        // Rounding matters because the length is a float: 5.6 is stored slightly below 5.6, and
        // truncating the product would give 268799 samples instead of 268800. at() throws for a
        // role whose variant no theme names, which also fails the test.
        size_t expected = static_cast<size_t>(std::lround(gaps.at(role.variant) * 48000.0));
        ASSERT_EQ(wav.samples.size(), expected);

        // The limit is 0.1 dB looser than the stated -9 dBFS, which leaves room for rounding:
        // 11760 instead of 11626.
        EXPECT_LE(Peak(wav.samples), FullScaleAt(-8.9)) << "loop peaks above -9 dBFS";

        // The seam step must look like the steps around it, or the loop clicks every time it wraps.
        const auto& s = wav.samples;
        size_t n = s.size();
        // The fixed 16 keeps a nearly silent edge from failing over tiny steps: with a largest
        // nearby step of 2, a seam step of up to 24 passes.
        EXPECT_LE(SeamStep(s), 4 * LargestStepNearSeam(s, 256) + 16);

        auto& mix = mixes[role.variant];
        // The first role of a variant creates a zeroed mix; for later ones the size is already n,
        // as the length check above guarantees.
        mix.resize(n, 0);
        for (size_t i = 0; i < n; ++i) mix[i] += s[i];
    }
    // A variant without a single "NULL" role would have no mix and would otherwise go unnoticed.
    EXPECT_EQ(mixes.size(), gaps.size());
    for (const auto& [variant, mix] : mixes) {
        int32_t peak = 0;
        for (int32_t s : mix) peak = std::max(peak, std::abs(s));
        EXPECT_LT(peak, 32767) << variant << ": all loops at once clip";
    }
}

// Minimal well-formedness check: balanced tags, quoted attributes. Returns the root's attributes.
bool ParseXml(const std::string& text, std::map<std::string, std::string>& root,
              std::set<std::string>& elements, std::string& error) {
    // Names of the elements still open, innermost last. A closing tag must match the last one, and
    // the stack must be empty at the end.
    std::vector<std::string> open;
    bool seenRoot = false;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            // The comma expression stores the message and then returns false; the other failures
            // below use the same form.
            if (at == std::string::npos) return error = "unclosed comment", false;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0) {
            at = text.find("?>", at);
            if (at == std::string::npos) return error = "unclosed declaration", false;
            continue;
        }
        size_t end = text.find('>', at);
        if (end == std::string::npos) return error = "unclosed tag", false;
        std::string tag = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return error = "mismatched </" + tag.substr(1) + ">", false;
            open.pop_back();
            continue;
        }
        bool selfClosing = !tag.empty() && tag.back() == '/';
        // The slash is removed first, so that neither the name nor the attribute loop sees it.
        if (selfClosing) tag.pop_back();
        // Without whitespace this is npos: the name is then the whole tag and the attribute loop
        // does not run.
        size_t nameEnd = tag.find_first_of(" \t\n");
        std::string name = tag.substr(0, nameEnd);
        if (name.empty()) return error = "empty tag", false;
        if (open.empty() && seenRoot) return error = "second root element", false;
        std::map<std::string, std::string> attributes;
        for (size_t p = nameEnd; p != std::string::npos && p < tag.size();) {
            p = tag.find_first_not_of(" \t\n", p);
            if (p == std::string::npos) break;
            size_t eq = tag.find('=', p);
            if (eq == std::string::npos || eq + 1 >= tag.size() ||
                (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) {
                return error = "unquoted attribute in <" + name + ">", false;
            }
            // The value ends at the same kind of quote that opened it, so a single-quoted value
            // may contain double quotes.
            size_t close = tag.find(tag[eq + 1], eq + 2);
            if (close == std::string::npos) return error = "unterminated attribute in <" + name + ">", false;
            // For rect width="10", p is 5, eq is 10 and close is 14, so the key is width and the
            // value is the two characters from 12.
            attributes[tag.substr(p, eq - p)] = tag.substr(eq + 2, close - eq - 2);
            p = close + 1;
        }
        if (open.empty()) {
            root = attributes;
            seenRoot = true;
            // No attribute can collide with this key, because a tag is cut at its first '>'.
            root["<name>"] = name;
        }
        elements.insert(name);
        // A self-closing root leaves the stack empty, but seenRoot is set, so a further element is
        // still rejected.
        if (!selfClosing) open.push_back(name);
    }
    if (!open.empty()) return error = "unclosed <" + open.back() + ">", false;
    if (!seenRoot) return error = "no root element", false;
    return true;
}

TEST(Content, EverySvgIsWellFormedSizedAndUsesOnlyWhatTheRendererDraws) {
    const std::set<std::string> drawable = {
        "svg",     "defs",     "g",    "path", "rect",           "circle",        "ellipse",
        "polygon", "polyline", "line", "stop", "linearGradient", "radialGradient"};
    // The mixer's art and the neighbours' faces (generated by our own scripts).
    for (const char* folder : {"Themes", "Checkpoint/Faces"}) {
        // Counted so that a folder without any SVG fails instead of passing with nothing checked.
        int count = 0;
        ASSERT_TRUE(fs::is_directory(kGenerated / folder)) << "build the content target first";
        for (const auto& entry : fs::recursive_directory_iterator(kGenerated / folder)) {
            if (entry.path().extension() != ".svg") continue;
            ++count;
            SCOPED_TRACE(entry.path().string());
            std::map<std::string, std::string> root;
            std::set<std::string> elements;
            std::string error;
            ASSERT_TRUE(ParseXml(ReadFile(entry.path()), root, elements, error)) << error;
            EXPECT_EQ(root["<name>"], "svg");
            // A missing attribute reads as an empty string, which atof turns into 0, so it fails
            // like a zero size. A unit after the number is ignored.
            EXPECT_GT(std::atof(root["width"].c_str()), 0.0);
            EXPECT_GT(std::atof(root["height"].c_str()), 0.0);
            for (const std::string& element : elements) {
                EXPECT_TRUE(drawable.contains(element)) << "<" << element << ">";
            }
        }
        EXPECT_GT(count, 0) << folder;
    }
}

TEST(Content, XmlCheckRejectsBrokenPictures) {
    // Each text breaks one rule: a g closed by the wrong tag, an unquoted value, a second root,
    // and an svg left open. The last one gets through the tag loop and is caught only by the stack
    // check after it.
    const std::vector<std::string> broken = {
        R"(<svg width="1" height="1"><g></svg>)",
        R"(<svg width="1" height="1"><rect x=1/></svg>)",
        R"(<svg width="1" height="1"></svg><svg/>)",
        R"(<svg width="1" height="1">)",
    };
    for (const std::string& text : broken) {
        std::map<std::string, std::string> root;
        std::set<std::string> elements;
        std::string error;
        EXPECT_FALSE(ParseXml(text, root, elements, error)) << text;
    }
}

}  // namespace
