#pragma once
#include <string>
#include <string_view>

namespace plat {
class Label;
}

namespace Beatloom {
struct RhythmTheme;
}

namespace Beatloom::UI {

// Theme and colour names as a player reads them: the label table's entry ("mixer.theme." + the theme's
// ID, "mixer.color." + the colour), else the theme table's own name or the colour text as it stands.
std::string ThemeText(const RhythmTheme& theme);
// The same for a theme known only by its table name (as a recording's tags keep it).
std::string ThemeTextByName(std::string_view themeName);
std::string ColorText(std::string_view color);
// Writes the theme's name on a label and keeps it in step with the language.
void ShowThemeName(plat::Label& label, const RhythmTheme& theme);

}  // namespace Beatloom::UI
