/*
 * Loads the theme and role tables through the default resource roots, with no scratch folder, and
 * cross-checks them: the Light and Dark cells of the themes form the set of names that a role's
 * theme cell must come from.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mixer/model/MixerTables.h"
#include "platform/data/Resources.h"

namespace Beatloom {
namespace {

// The tables shipped with the game must load, and every role row must belong to a theme's variant.
TEST(PackagedTablesTest, ShippedTablesLoadAndAgree) {
    plat::Resources store(plat::Resources::DefaultRoots());
    std::optional<std::string> themeText = store.LoadText("Themes/theme");
    std::optional<std::string> roleText = store.LoadText("Themes/role");
    // Stops the test here on a missing table, because the lines below dereference both optionals.
    ASSERT_TRUE(themeText && roleText) << "the packaged tables are missing";

    std::vector<RhythmTheme> themes = ReadThemeTable(*themeText, "Themes/theme");
    std::vector<RoleInfo> roles = ReadRoleTable(*roleText, "Themes/role");
    ASSERT_FALSE(themes.empty());
    std::set<std::string> variants;
    std::set<std::string> ids;
    for (const RhythmTheme& theme : themes) {
        // insert gives false in second when the ID is already in the set.
        EXPECT_TRUE(ids.insert(theme.ID).second) << "theme " << theme.ID << " twice";
        variants.insert(theme.Light);
        variants.insert(theme.Dark);
    }
    for (const RoleInfo& role : roles) {
        EXPECT_TRUE(variants.contains(role.Theme())) << role.Name() << " names no variant: " << role.Theme();
    }
}

}  // namespace
}  // namespace Beatloom
