#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Parsers report bad input through the log; a fuzz run only cares about crashes, hangs and leaks.
inline void QuietLog() {
    static const bool once = [] {
        plat::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
