/*
 * Builds a theme table and a role table as CSV text in memory and times two things on them:
 * parsing both tables and indexing the roles, and looking up single roles in a filled model. The
 * two generators share one naming scheme, so the variant names in a theme's row match those in the
 * role rows.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mixer/model/GameModel.h"
#include "mixer/model/MixerTables.h"

namespace {

constexpr int kThemes = 50;
// Keep this a multiple of 2 * kThemes: the division below truncates, and leftover rows would name
// a theme that ThemeTable does not write.
constexpr int kRoles = 3000;
// 30 roles in each of the 100 variants.
constexpr int kRolesPerVariant = kRoles / (2 * kThemes);

std::string Variant(int theme, bool light) {
    return "Theme" + std::to_string(theme) + (light ? "L" : "D");
}

std::string ThemeTable() {
    std::string text =
        "ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LightRhythmGap,DarkRhythmGap,LightPanelColor,"
        "DarkPanelColor\n";
    for (int t = 0; t < kThemes; ++t) {
        text += "Theme" + std::to_string(t) + ",\"Theme number " + std::to_string(t) + "\",false," +
                Variant(t, true) + "," + Variant(t, false) + ",1.25-0.75,0-120.5,6,4.8,White,Black\n";
    }
    return text;
}

std::string RoleTable() {
    std::string text =
        "Theme,Name,SpritePath,ASoundPath,Note,IsLocked,HasAnim,Command,Scale,Offset,IsReward,IsNativeImg,"
        "FrameInterval\n";
    for (int i = 0; i < kRoles; ++i) {
        // Rows come in runs of 30 per variant, light before dark: row 95 gives variant 3, so
        // Theme1D, and the name Role5.
        int variant = i / kRolesPerVariant;
        std::string name = "Role" + std::to_string(i % kRolesPerVariant);
        text += Variant(variant / 2, variant % 2 == 0) + "," + name + ",./" + name + ",./" + name +
                ", a note ,false,true,NULL,0-0,1.5-2.5,false,true,0.083\n";
    }
    return text;
}

void BM_LoadMixerTables(benchmark::State& state) {
    const std::string themes = ThemeTable();
    const std::string roles = RoleTable();
    // The texts are built beforehand, so an iteration covers parsing, indexing and freeing the
    // rows.
    for (auto _ : state) {
        std::vector<Beatloom::RhythmTheme> themeRows = Beatloom::ReadThemeTable(themes, "Themes/theme");
        std::vector<Beatloom::RoleInfo> roleRows = Beatloom::ReadRoleTable(roles, "Themes/role");
        Beatloom::RoleInfoIndex index;
        index.Build(roleRows);
        benchmark::DoNotOptimize(themeRows.data());
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * (kThemes + kRoles));
}
BENCHMARK(BM_LoadMixerTables)->Unit(benchmark::kMillisecond);

void BM_GetRoleInfo(benchmark::State& state) {
    Beatloom::GameModel model;
    model.SetRoleInfoData(Beatloom::ReadRoleTable(RoleTable(), "Themes/role"));
    const std::vector<Beatloom::RhythmTheme> themes = Beatloom::ReadThemeTable(ThemeTable(), "Themes/theme");
    // Lookups spread over the whole table, each found in the asked variant.
    struct Lookup {
        // Points into `themes`, which must stay unchanged while the lookups are in use.
        const Beatloom::RhythmTheme* theme;
        std::string role;
        const char* color;
    };
    std::vector<Lookup> lookups;
    for (int i = 0; i < 64; ++i) {
        // Both remainders stay within the generated names: i = 9 asks for Role9 in the light
        // variant of theme 13.
        lookups.push_back({&themes[(i * 7) % kThemes], "Role" + std::to_string((i * 11) % kRolesPerVariant),
                           i % 2 ? "Light" : "Dark"});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const Lookup& lookup = lookups[next++ % lookups.size()];
        benchmark::DoNotOptimize(model.GetRoleInfo(lookup.role, *lookup.theme, lookup.color));
    }
}
BENCHMARK(BM_GetRoleInfo);

}  // namespace
