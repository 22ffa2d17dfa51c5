#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "mixer/model/MixerTables.h"
#include "mixer/model/RhythmTheme.h"
#include "mixer/model/RoleInfo.h"
#include "platform/arch/Architecture.h"

namespace Beatloom {

// The mixer's model: every theme and role row, the current theme and colour variant.
class GameModel : public plat::IModel {
  public:
    static constexpr const char* kThemeTable = "Themes/theme";
    static constexpr const char* kRoleTable = "Themes/role";
    static constexpr const char* kThemeKey = "GameTheme";
    static constexpr const char* kColorKey = "GameColor";

    // Loads both tables, restores the stored theme and starts in its Light variant. Throws
    // TableLoadError when a table cannot be read or holds no theme.
    void OnInit() override;

    // Null only before OnInit has chosen a theme.
    const RhythmTheme* CurrentTheme() const { return mCurrentTheme; }
    // Stores the theme, sends ThemeChangeEvent, resets the colour to "Light" and saves the theme.
    // The theme must be one of Themes(); another one is looked up there by its ID.
    void SetCurrentTheme(const RhythmTheme& theme);
    const std::string& CurrentColor() const { return mCurrentColor; }
    // Stores and saves the colour, then sends ThemeColorChangeEvent.
    void SetCurrentColor(std::string color);

    const std::vector<RhythmTheme>& Themes() const { return mThemes; }
    const std::vector<RoleInfo>& RoleInfoData() const { return mRoleInfoData; }
    // Replaces the role rows (as the role table does at start-up).
    void SetRoleInfoData(std::vector<RoleInfo> rows);

    // The rows of the variant the colour chooses, in table order.
    std::vector<const RoleInfo*> GetRoleInfos(const RhythmTheme& theme, std::string_view color) const;
    // The role's row in the variant the colour chooses (empty colour: the current one), else in the
    // other variant with a warning; null with an error when neither has it.
    const RoleInfo* GetRoleInfo(std::string_view roleName, const RhythmTheme& theme,
                                std::string_view color = {}) const;
    void SaveModel();

    static void RegisterType();

  private:
    const RoleInfo* FindRole(std::string_view variant, std::string_view roleName) const;

    const RhythmTheme* mCurrentTheme = nullptr;
    std::string mCurrentColor = "Light";
    std::vector<RhythmTheme> mThemes;
    std::vector<RoleInfo> mRoleInfoData;
    RoleInfoIndex mRoleIndex;
};

// The variant a colour text chooses: exactly "Light" is the theme's Light value, anything else Dark.
const std::string& VariantOf(const RhythmTheme& theme, std::string_view color);

}  // namespace Beatloom
