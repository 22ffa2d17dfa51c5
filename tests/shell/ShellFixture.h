#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/host/TestHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"  // before Controls.h, which uses Graphic
#include "platform/ui/Input.h"
#include "shell/Constant.h"
#include "shell/RewardNode.h"

// A headless engine (its backend feeds key presses to the frames) over the packaged resources, an in-memory
// store and a recording channel host.
class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Log::SetStderrEnabled(false);
        plat::RegisterUiTypes();
        RegisterShellTypes();
        plat::Input::Reset();
        plat::Prefs::Get().InMemory();
        plat::Resources::Get().SetRoots({DOORBEAT_SOURCE_RESOURCES});
        host_ = std::make_shared<plat::TestHost>();
        plat::ChannelHost::Install(host_);
        engine_ = std::make_unique<plat::Engine>();
        backend_ = std::make_unique<plat::HeadlessBackend>(*engine_);
        plat::Layout::InstallTemplateLoader(*engine_);
    }
    void TearDown() override {
        backend_.reset();
        engine_.reset();
        plat::ChannelHost::Install(nullptr);
        plat::Input::Reset();
        plat::Resources::Get().SetRoots(plat::Resources::DefaultRoots());
    }

    // A Constant of the scene, in or out of test mode.
    Constant& MakeConstant(bool testMode) {
        Constant* constant = plat::SceneObject::Create("Constant")->AddComponent<Constant>();
        constant->isTest = testMode;
        return *constant;
    }

    std::shared_ptr<plat::TestHost> host_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::HeadlessBackend> backend_;
    plat::LogCapture log_;
};
