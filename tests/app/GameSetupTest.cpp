#include "app/GameSetup.h"

#include <gtest/gtest.h>

#include "platform/backend/common/PlatformSetup.h"
#include "support/HeadlessFixture.h"

namespace {

using GameSetup = plat::testing::HeadlessFixture;

// Layouts and the inspector find component types by name, so two games (or a game and the platform)
// must never register the same one: the registry refuses the second with an error.
TEST_F(GameSetup, ThePlatformAndEveryGameRegisterWithoutAnError) {
    plat::RegisterPlatform(*engine_);
    doorbeat::RegisterGames(*engine_);
    for (const plat::LogLine& line : log_.Lines()) {
        EXPECT_NE(line.level, plat::LogLevel::Error) << line.text;
    }
}

}  // namespace
