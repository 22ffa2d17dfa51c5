#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/data/Prefs.h"

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Parsers report bad input through the log; a fuzz run only cares about crashes, hangs and leaks. And
// whatever an input makes the game save stays in memory, away from the player's own store. Faults are
// forgotten before each input: the set of those already told would otherwise grow for the whole run.
inline void PrepareRun() {
    static const bool once = [] {
        plat::Log::SetStderrEnabled(false);
        plat::Prefs::Get().InMemory();
        return true;
    }();
    (void)once;
    plat::Faults::Forget();
}

}  // namespace fuzz
