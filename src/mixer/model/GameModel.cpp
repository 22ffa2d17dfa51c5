/*
 * Loads the theme and role tables, holds the current theme and colour, and answers role lookups
 * through an index over the role rows. Start-up settles the theme before the role rows are filled,
 * so handlers of the events sent on the way find no roles yet. An accepted theme change sends its
 * own event and then goes through the colour setter, which sends a second one. A theme's Light and
 * Dark values are the keys under which its role rows are filed. Pointers handed out refer into the
 * model's own vectors.
 */
#include "mixer/model/GameModel.h"

#include "mixer/model/Events.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"

namespace plat {

// Rows are shown by the inspector; they are never authored, so they have no reading side.
template <>
struct FieldCodec<Beatloom::RhythmTheme> {
    static nlohmann::json ToJson(const Beatloom::RhythmTheme& t) {
        return {{"ID", t.ID},
                {"Name", t.Name},
                {"IsHide", t.IsHide},
                {"Light", t.Light},
                {"Dark", t.Dark},
                {"RoleScale", FieldCodec<Vec2>::ToJson(t.RoleScale)},
                {"RoleOffset", FieldCodec<Vec2>::ToJson(t.RoleOffset)},
                {"LightRhythmGap", t.LightRhythmGap},
                {"DarkRhythmGap", t.DarkRhythmGap},
                {"LightPanelColor", FieldCodec<Color>::ToJson(t.LightPanelColor)},
                {"DarkPanelColor", FieldCodec<Color>::ToJson(t.DarkPanelColor)}};
    }
};

// C++ requires a specialisation to be declared before a use that would instantiate the primary
// template, so these two stay above RegisterType.
template <>
struct FieldCodec<Beatloom::RoleInfo> {
    static nlohmann::json ToJson(const Beatloom::RoleInfo& r) {
        // "Theme" is the variant text: role lookups match it against a theme's Light or Dark
        // value, not against its ID.
        return {{"Theme", r.Theme()},
                {"Name", r.Name()},
                {"SpritePath", r.SpritePath()},
                {"ASoundPath", r.ASoundPath()},
                {"IsLocked", r.IsLocked()},
                {"HasAnim", r.HasAnim()},
                {"Command", r.Command()},
                {"Scale", FieldCodec<Vec2>::ToJson(r.Scale())},
                {"Offset", FieldCodec<Vec2>::ToJson(r.Offset())},
                {"IsReward", r.IsReward()},
                {"IsNativeImg", r.IsNativeImg()},
                {"FrameInterval", r.FrameInterval()}};
    }
};

}  // namespace plat

namespace Beatloom {

namespace {

std::string LoadTable(const char* path) {
    std::optional<std::string> text = plat::Resources::Get().LoadText(path);
    if (!text) throw TableLoadError(std::string(path) + ": table not found in the resources");
    return std::move(*text);
}

}  // namespace

// The match is case-sensitive, so "light" and an empty text both give Dark; a caller that accepts
// an empty colour has to replace it first. The reference points into the theme passed in.
const std::string& VariantOf(const RhythmTheme& theme, std::string_view color) {
    return color == "Light" ? theme.Light : theme.Dark;
}

void GameModel::OnInit() {
    // The loaded text is a temporary that lives until the end of this statement, long enough for
    // the reader, which parses it before returning.
    mThemes = ReadThemeTable(LoadTable(kThemeTable), kThemeTable);
    if (mThemes.empty()) {
        plat::Log::Error("GameModel : Themes is empty");
        throw TableLoadError(std::string(kThemeTable) + ": the table holds no theme");
    }

    std::string storedId = plat::Prefs::Get().GetString(kThemeKey, mThemes.front().ID);
    // The first row is the fallback: a stored ID that matches no row leaves it chosen.
    const RhythmTheme* theme = &mThemes.front();
    for (const RhythmTheme& candidate : mThemes) {
        if (candidate.ID == storedId) {
            theme = &candidate;
            break;
        }
    }
    // Going through the setter also writes the ID back, so an unknown stored ID is replaced by
    // that of the first theme.
    SetCurrentTheme(*theme);

    SetRoleInfoData(ReadRoleTable(LoadTable(kRoleTable), kRoleTable));
    plat::Log::Info("GameModel : Inited");
}

void GameModel::SetCurrentTheme(const RhythmTheme& theme) {
    // Keep a reference only into our own rows: they live as long as the model.
    const RhythmTheme* own = nullptr;
    // Identity is tried before the ID, so a row of ours is kept even when an earlier row has the
    // same ID.
    for (const RhythmTheme& candidate : mThemes) {
        if (&candidate == &theme) own = &candidate;
    }
    // For a foreign object the first row with its ID wins, since the guard stops further matches.
    for (const RhythmTheme& candidate : mThemes) {
        if (!own && candidate.ID == theme.ID) own = &candidate;
    }
    // A refused theme changes nothing: no event is sent and the stored choice stays.
    if (!own) {
        plat::Log::Error("GameModel: theme " + theme.ID + " is not in " + kThemeTable);
        return;
    }
    // Set before the event, so a handler that asks for the current theme already gets the new one.
    mCurrentTheme = own;
    SendEvent(ThemeChangeEvent{own});
    SetCurrentColor("Light");
    SaveModel();
}

void GameModel::SetCurrentColor(std::string color) {
    mCurrentColor = std::move(color);
    plat::Prefs::Get().SetString(kColorKey, mCurrentColor);
    // The event holds its own copy of the text, so a handler that sets another colour does not
    // alter it.
    SendEvent(ThemeColorChangeEvent{mCurrentColor});
}

// Replacing the rows invalidates every RoleInfo pointer given out earlier. The index stores
// positions, so it is rebuilt before anything can look up a role.
void GameModel::SetRoleInfoData(std::vector<RoleInfo> rows) {
    mRoleInfoData = std::move(rows);
    mRoleIndex.Build(mRoleInfoData);
}

std::vector<const RoleInfo*> GameModel::GetRoleInfos(const RhythmTheme& theme, std::string_view color) const {
    std::vector<const RoleInfo*> rows;
    for (std::size_t index : mRoleIndex.RowsOf(VariantOf(theme, color)))
        rows.push_back(&mRoleInfoData[index]);
    return rows;
}

const RoleInfo* GameModel::FindRole(std::string_view variant, std::string_view roleName) const {
    std::size_t index = mRoleIndex.Find(mRoleInfoData, variant, roleName);
    return index == RoleInfoIndex::npos ? nullptr : &mRoleInfoData[index];
}

const RoleInfo* GameModel::GetRoleInfo(std::string_view roleName, const RhythmTheme& theme,
                                       std::string_view color) const {
    // The view refers to the member's text and is read only within this call.
    if (color.empty()) color = mCurrentColor;
    bool light = color == "Light";
    if (const RoleInfo* row = FindRole(light ? theme.Light : theme.Dark, roleName)) return row;
    plat::Log::Warning("GameModel: Role " + std::string(roleName) + " of " + std::string(color) + " of " +
                       theme.ID + " Theme not found");
    // With "Light" asked for, the first search used theme.Light and this one uses theme.Dark; any
    // other colour reverses the two.
    if (const RoleInfo* row = FindRole(light ? theme.Dark : theme.Light, roleName)) return row;
    plat::Log::Error("GameModel: Role " + std::string(roleName) + " of of " + theme.ID + " Theme not found");
    return nullptr;
}

void GameModel::SaveModel() {
    // Only the theme's ID is stored here; the colour is saved by its own setter.
    if (mCurrentTheme) plat::Prefs::Get().SetString(kThemeKey, mCurrentTheme->ID);
}

void GameModel::RegisterType() {
    plat::Registry::Get()
        .Register<GameModel>("GameModel")
        .ReadOnly("mCurrentTheme",
                  [](const GameModel& m) { return m.mCurrentTheme ? m.mCurrentTheme->ID : std::string(); })
        .ReadOnly("mCurrentColor", [](const GameModel& m) { return m.mCurrentColor; })
        .ReadOnly("Themes", [](const GameModel& m) -> const std::vector<RhythmTheme>& { return m.mThemes; })
        .ReadOnly("RoleInfoData",
                  [](const GameModel& m) -> const std::vector<RoleInfo>& { return m.mRoleInfoData; });
}

}  // namespace Beatloom
