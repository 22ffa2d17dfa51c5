/*
 * Sets up and tears down a whole game without a window, and drives it by script lines or single
 * frames. The engine exists before the constructor body runs, through its member initializer, so
 * the backend and both registrations can use it.
 */
#include "headless_game.h"

#include <cmath>
#include <sstream>

#include "app/GameSetup.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/core/Log.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Input.h"

namespace bench {

HeadlessGame::HeadlessGame(plat::DesktopHostSettings settings)
    : host_(std::make_shared<plat::DesktopHost>(std::move(settings))) {
    plat::Log::SetStderrEnabled(false);
    plat::Prefs::Get().InMemory();
    plat::ChannelHost::Install(host_);
    backend_ = std::make_unique<plat::HeadlessBackend>(*engine_);
    plat::RegisterPlatform(*engine_);
    doorbeat::RegisterGames(*engine_);
}

// The backend was built on a reference to the engine, so it goes first. Input is reset and logging
// restored only once both are gone.
HeadlessGame::~HeadlessGame() {
    backend_.reset();
    engine_.reset();
    plat::Input::Reset();
    plat::Log::SetStderrEnabled(true);
}

std::string HeadlessGame::Run(std::span<const char* const> lines) {
    std::ostringstream ignored;
    plat::ScriptDriver driver(*backend_, *host_, doorbeat::LaunchGame, ignored);
    for (const char* line : lines) {
        // Stops at the first failing line; later lines do not run.
        if (std::string error = driver.Execute(line); !error.empty()) return std::string(line) + ": " + error;
    }
    return {};
}

std::vector<plat::Vec2> PointerSweep(plat::Vec2 from, plat::Vec2 to, int frames) {
    std::vector<plat::Vec2> sweep;
    for (int i = 0; i < frames; ++i) {
        // One full cosine turn: with 4 frames t is 0, 0.5, 1, 0.5. The last position stops short
        // of `from`, so a repeated sweep has no doubled frame.
        const float t = 0.5f - 0.5f * std::cos(6.2831853f * float(i) / frames);
        sweep.push_back(plat::Vec2::Lerp(from, to, t));
    }
    return sweep;
}

}  // namespace bench
