#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checkpoint/CheckpointGame.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/host/TestHost.h"
#include "platform/ui/Input.h"
#include "shell/Constant.h"

// A headless engine over the packaged resources with the checkpoint game's types and scenes, an
// in-memory store, a recording channel host and a record of the mixer's commands.
class CheckpointFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Log::SetStderrEnabled(false);
        plat::Input::Reset();
        plat::Prefs::Get().InMemory();
        plat::Resources::Get().SetRoots(plat::Resources::DefaultRoots());
        host_ = std::make_shared<plat::TestHost>();
        plat::ChannelHost::Install(host_);
        engine_ = std::make_unique<plat::Engine>();
        backend_ = std::make_unique<plat::HeadlessBackend>(*engine_);
        plat::RegisterPlatform(*engine_);
        RegisterShellTypes();
        RegisterCheckpointGame(*engine_);
        plat::Mixer::Main().SetMasterVolume(1);
        plat::Mixer::Main().SetCommandListener(
            [this](const plat::MixerCommandRecord& command) { commands_.push_back(command); });
    }
    void TearDown() override {
        plat::Mixer::Main().SetCommandListener(nullptr);
        plat::Mixer::Main().SetMasterVolume(1);
        backend_.reset();
        engine_.reset();
        plat::ChannelHost::Install(nullptr);
        plat::Input::Reset();
    }

    void Frames(int n) { backend_->StepFrames(n); }
    void Seconds(double s) { backend_->StepSeconds(s); }

    // The mixer commands of one type issued so far.
    std::vector<plat::MixerCommandRecord> Commands(plat::MixerCommandType type) const {
        std::vector<plat::MixerCommandRecord> out;
        for (const auto& c : commands_) {
            if (c.type == type) out.push_back(c);
        }
        return out;
    }

    std::shared_ptr<plat::TestHost> host_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::HeadlessBackend> backend_;
    std::vector<plat::MixerCommandRecord> commands_;
    plat::LogCapture log_;
};
