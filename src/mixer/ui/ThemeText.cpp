/*
 * Looks up display names in the localization table by a key built from a theme's ID or a colour,
 * with the untranslated text as the fallback. The text functions return a copy for the current
 * language, while the label function can attach the key itself.
 */
#include "mixer/ui/ThemeText.h"

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/RhythmTheme.h"
#include "platform/ui/Graphics.h"
#include "shell/Localization.h"

namespace Beatloom::UI {
namespace {

std::string ThemeKey(const RhythmTheme& theme) {
    return "mixer.theme." + theme.ID;
}

std::string TableTextOr(const std::string& key, std::string_view fallback) {
    const LocalizationManager& table = LocalizationManager::GetInstance();
    return table.HasKey(key) ? table.GetValue(key) : std::string(fallback);
}

}  // namespace

std::string ThemeText(const RhythmTheme& theme) {
    return TableTextOr(ThemeKey(theme), theme.Name);
}

// The first theme with this name wins; a name that matches no theme comes back unchanged.
std::string ThemeTextByName(std::string_view themeName) {
    for (const RhythmTheme& theme : BeatloomProj::Interface().GetModel<GameModel>()->Themes())
        if (theme.Name == themeName) return ThemeText(theme);
    return std::string(themeName);
}

std::string ColorText(std::string_view color) {
    return TableTextOr("mixer.color." + std::string(color), color);
}

void ShowThemeName(plat::Label& label, const RhythmTheme& theme) {
    const std::string key = ThemeKey(theme);
    // Without a table entry there is nothing to follow, so the label gets the plain name once.
    if (LocalizationManager::GetInstance().HasKey(key)) {
        LocalizationText::Attach(label, key);
    } else {
        label.SetText(theme.Name);
    }
}

}  // namespace Beatloom::UI
