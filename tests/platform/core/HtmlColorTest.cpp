/*
 * Runs a table of strings through the HTML colour parser and compares the outcome with the
 * expected colour, or with no value where the text must be refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/HtmlColor.h"

namespace {

TEST(HtmlColor, ReadsHexFormsAndColourNamesAndNothingElse) {
    using plat::Color;
    // In the short forms each digit stands for itself twice: the 8 in "#f80" is read as 0x88,
    // which is 136 of 255. Long forms take two digits a channel, so a final 80 is 128. Names match
    // in any mix of case, but only as the whole text.
    const struct {
        const char* text;
        std::optional<Color> expected;
    } cases[] = {
        {"#f80", Color(1, 136 / 255.f, 0)},
        {"#F808", Color(1, 136 / 255.f, 0, 136 / 255.f)},
        {"#3d4c7a", Color(61 / 255.f, 76 / 255.f, 122 / 255.f)},
        {"#3D4C7A80", Color(61 / 255.f, 76 / 255.f, 122 / 255.f, 128 / 255.f)},
        {"red", Color(1, 0, 0)},
        {"CornflowerBlue", Color(100 / 255.f, 149 / 255.f, 237 / 255.f)},
        {"lightgoldenrodyellow", Color(250 / 255.f, 250 / 255.f, 210 / 255.f)},
        {"transparent", Color(0, 0, 0, 0)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#ff", std::nullopt},
        {"#fffff", std::nullopt},
        {"#fffffffff", std::nullopt},
        {"#ggg", std::nullopt},
        {"ff8800", std::nullopt},
        {" red", std::nullopt},
        {"reddish", std::nullopt},
        {"rgb(1,2,3)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const std::optional<Color> parsed = plat::ParseHtmlColor(c.text);
        // Stops here on a mismatch, so the channels are read only when both sides hold a colour.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        EXPECT_FLOAT_EQ(parsed->r, c.expected->r);
        EXPECT_FLOAT_EQ(parsed->g, c.expected->g);
        EXPECT_FLOAT_EQ(parsed->b, c.expected->b);
        EXPECT_FLOAT_EQ(parsed->a, c.expected->a);
    }
}

}  // namespace
