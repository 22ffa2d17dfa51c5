#pragma once
#include <vector>

#include "checkpoint/CheckpointGame.h"
#include "platform/audio/Mixer.h"
#include "shell/Constant.h"
#include "support/HeadlessFixture.h"

// The shared headless fixture with the checkpoint game's types and scenes, the shell's channel bridge,
// and a record of the mixer's commands.
class CheckpointFixture : public plat::testing::HeadlessFixture {
  protected:
    explicit CheckpointFixture(plat::testing::FixtureOptions options = {}) : HeadlessFixture(options) {
        RegisterShellTypes();
        RegisterCheckpointGame(engine());
        plat::Mixer::Main().SetMasterVolume(1);
        plat::Mixer::Main().SetCommandListener(
            [this](const plat::MixerCommandRecord& command) { commands_.push_back(command); });
    }
    ~CheckpointFixture() override {
        plat::Mixer::Main().SetCommandListener(nullptr);
        plat::Mixer::Main().SetMasterVolume(1);
    }

    // The mixer commands of one type issued so far.
    std::vector<plat::MixerCommandRecord> Commands(plat::MixerCommandType type) const {
        std::vector<plat::MixerCommandRecord> out;
        for (const auto& c : commands_) {
            if (c.type == type) out.push_back(c);
        }
        return out;
    }

    std::vector<plat::MixerCommandRecord> commands_;
};
