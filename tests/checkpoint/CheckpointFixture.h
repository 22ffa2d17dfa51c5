#pragma once
#include "checkpoint/CheckpointGame.h"
#include "shell/Constant.h"
#include "support/HeadlessFixture.h"

// The shared headless fixture with the checkpoint game's types and scenes and the shell's channel bridge.
class CheckpointFixture : public plat::testing::HeadlessFixture {
  protected:
    explicit CheckpointFixture(plat::testing::FixtureOptions options = {}) : HeadlessFixture(options) {
        RegisterShellTypes();
        RegisterCheckpointGame(engine());
    }
};
