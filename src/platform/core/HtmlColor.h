#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace plat {

// Reads HTML colour text: '#' and 3, 4, 6 or 8 hexadecimal digits (#rgb, #rgba, #rrggbb, #rrggbbaa), or
// one of the CSS colour names (any letter case; "transparent" has alpha 0). Anything else reads as
// nothing.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace plat
