#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerUiTypes.h"
#include "mixer/ui/SceneController.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/host/TestHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"  // before Controls.h, which uses Graphic
#include "platform/ui/Input.h"
#include "shell/Constant.h"
#include "shell/Localization.h"

namespace Beatloom::testing {

// A headless engine over the packaged tables and layouts, the process-wide mixer, an in-memory store, a
// recording channel host reached by a Constant outside test mode, and the mixer's scenes registered
// as empty scenes (tests fill them).
class MixerUiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Log::SetStderrEnabled(false);
        plat::RegisterUiTypes();
        RegisterShellTypes();
        RegisterMixerUiTypes();
        plat::Input::Reset();
        plat::Time::SetScale(1);
        plat::Prefs::Get().InMemory();
        plat::Resources::Get().SetRoots(plat::Resources::DefaultRoots());
        host_ = std::make_shared<plat::TestHost>();
        plat::ChannelHost::Install(host_);
        engine_ = std::make_unique<plat::Engine>();
        backend_ = std::make_unique<plat::HeadlessBackend>(*engine_);
        plat::Layout::InstallTemplateLoader(*engine_);
        for (const char* scene : {SceneController::kMainScene, SceneController::kGameScene, "Elsewhere"}) {
            engine_->RegisterScene(scene, [](plat::Scene&) {});
        }
        ASSERT_EQ(BeatloomProj::StartupError(), "");
        Model().SetCurrentTheme(Model().Themes().front());
        Constant::Instance().isTest = false;
        // The label table is in use from the start, as after the start-up screens.
        LocalizationManager::GetInstance();
    }
    void TearDown() override {
        plat::Time::SetScale(1);
        backend_.reset();
        engine_.reset();
        plat::ChannelHost::Install(nullptr);
        plat::Input::Reset();
    }

    static BeatloomProj& Proj() { return BeatloomProj::Interface(); }
    static GameModel& Model() { return *Proj().GetModel<GameModel>(); }
    const RhythmTheme& Theme(std::string_view id) {
        for (const RhythmTheme& theme : Model().Themes()) {
            if (theme.ID == id) return theme;
        }
        ADD_FAILURE() << "no theme " << id;
        return Model().Themes().front();
    }

    // Switches to a scene and lets it come up; the Constant of the new scene talks to the host.
    void EnterScene(const char* name) {
        engine_->LoadScene(name);
        engine_->StepFrames(1);
        ASSERT_EQ(engine_->ActiveSceneName(), name);
        Constant::Instance().isTest = false;
        host_->ClearCalls();
    }
    void Frames(int n) { backend_->StepFrames(n); }

    std::shared_ptr<plat::TestHost> host_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::HeadlessBackend> backend_;
    plat::LogCapture log_;
};

// Every mixer change event heard while it lives, as short texts ("theme Garden", "color Light").
class EventLog {
  public:
    explicit EventLog(BeatloomProj& proj) {
        subs_.push_back(proj.RegisterEvent<ThemeChangeEvent>(
            [this](const ThemeChangeEvent& e) { seen.push_back("theme " + (e.theme ? e.theme->ID : "?")); }));
        subs_.push_back(proj.RegisterEvent<ThemeColorChangeEvent>(
            [this](const ThemeColorChangeEvent& e) { seen.push_back("color " + e.color); }));
    }
    ~EventLog() {
        for (auto& s : subs_) s.UnRegister();
    }
    std::vector<std::string> seen;

  private:
    std::vector<plat::Subscription> subs_;
};

}  // namespace Beatloom::testing
