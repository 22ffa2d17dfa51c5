/*
 * Runs SafeFileName over a table of awkward texts and compares each result with the exact name
 * expected. It then builds a path from that name to prove that the file stays directly inside its
 * folder.
 */
#include "platform/data/FileUtil.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// Names made from data (a theme's name in a table) once climbed out of their folder or hid in one.
TEST(SafeFileName, StaysInItsFolderWhateverTheTextHolds) {
    // In the last case 41 one-byte letters leave 79 of the 120 bytes, room for 26 characters of
    // three bytes each. The name ends at 119 bytes, since a 27th character would have to be split.
    const struct {
        const char* label;
        std::string text;
        std::string name;
    } cases[] = {
        {"plain", "Ocean-Light-2026-01-02-1030", "Ocean-Light-2026-01-02-1030"},
        {"Chinese", "海洋-Light", "海洋-Light"},
        {"climbing out", "../../../tmp/evil", "_._._tmp_evil"},
        {"a subfolder", "a/b", "a_b"},
        {"Windows separators and refused characters", "a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"dot runs", "a....b", "a.b"},
        {"only dots", "..", "fallback"},
        {"hidden file", ".hidden", "hidden"},
        {"trailing dots and blanks", "name. . ", "name"},
        {"empty", "", "fallback"},
        {"control characters",
         "a\nb\rc\x7f"
         "d\x01",
         "a_b_c_d_"},
        {"C1 control",
         "a\xc2\x85"
         "b",
         "a_b"},
        {"bytes that are not UTF-8",
         "a\xff\xfe"
         "b\xe6\xb5",
         "a__b__"},
        {"long", std::string(300, 'x'), std::string(120, 'x')},
        {"long Chinese cut between characters",
         std::string(41, 'x') + "海海海海海海海海海海海海海海海海海海海海海海海海海海海",
         std::string(41, 'x') + "海海海海海海海海海海海海海海海海海海海海海海海海海海"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = SafeFileName(c.text, "fallback");
        EXPECT_EQ(name, c.name);
        // The limit counts bytes, not characters, and leaves out the extension added below.
        EXPECT_LE(name.size(), 120u);
        const std::filesystem::path file = std::filesystem::path("/music") / (name + ".flac");
        EXPECT_EQ(file.parent_path(), "/music");
        // Resolves any dot components before comparing. This works on the text alone, so no such
        // folder has to exist.
        EXPECT_EQ(file.lexically_normal().parent_path(), "/music");
    }
}

}  // namespace
}  // namespace plat
