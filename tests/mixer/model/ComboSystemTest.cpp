// The secret combos' lists as the game reads them, and the store's record of the ones found.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "mixer/model/ComboSystem.h"

namespace Beatloom::testing {
namespace {

// ReadCombos reports a fault through its second argument and returns an empty list; a good list
// leaves that text empty. Messages count combos from 1 and quote the key at fault.
TEST(ComboSystem, ReadsAListAndNamesTheKeyOfAFault) {
    const std::string good =
        R"({"id": "V.1", "name": "mixer.combo.V", "roles": ["A", "B"], "sound": "Themes/V/Sounds/Bonus",
                                 "frames": "Themes/V/Bonus"})";
    std::string error;
    const auto combos = ComboSystem::ReadCombos(nlohmann::json::parse("[" + good + "]"), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(combos.size(), 1u);
    EXPECT_EQ(combos[0].id, "V.1");
    EXPECT_EQ(combos[0].roles, (std::vector<std::string>{"A", "B"}));

    // Each list breaks one rule. The last repeats `good`, so its second entry takes an ID already
    // used; the result must be empty even though the first entry is valid, because one fault drops
    // the whole list.
    const struct {
        std::string list;
        std::string error;
    } broken[] = {
        {R"({"id": "V.1"})", "not a list of combos"},
        {"[1]", "combo 1: not an object"},
        {R"([{"name": "n", "roles": ["A", "B"], "sound": "s", "frames": "f"}])",
         "combo 1 \"id\": not a text, or empty"},
        {R"([{"id": "V.1", "name": "n", "roles": ["A"], "sound": "s", "frames": "f"}])",
         "combo 1 \"roles\": not a list of two roles or more"},
        {R"([{"id": "V.1", "name": "n", "roles": ["A", 2], "sound": "s", "frames": "f"}])",
         "combo 1 \"roles\": 2 is not a role name"},
        {R"([{"id": "V.1", "name": "n", "roles": ["A", "B"], "sound": "s"}])",
         "combo 1 \"frames\": not a text, or empty"},
        {"[" + good + "," + good + "]", "combo 2 \"id\": \"V.1\" is taken or holds a comma"},
    };
    // `why` is new for each case, so a message left from an earlier list cannot satisfy the
    // comparison.
    for (const auto& c : broken) {
        std::string why;
        EXPECT_TRUE(ComboSystem::ReadCombos(nlohmann::json::parse(c.list), why).empty()) << c.list;
        EXPECT_EQ(why, c.error) << c.list;
    }
}

}  // namespace
}  // namespace Beatloom::testing
