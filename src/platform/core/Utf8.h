#pragma once
#include <cstddef>
#include <string_view>

namespace plat {

// The offset of the first byte that does not start or continue a well-formed UTF-8 character (an
// overlong form, a surrogate or a value past U+10FFFF counts as malformed); npos when the whole text is
// well formed.
std::size_t FindInvalidUtf8(std::string_view text);

inline bool IsValidUtf8(std::string_view text) {
    return FindInvalidUtf8(text) == std::string_view::npos;
}

}  // namespace plat
