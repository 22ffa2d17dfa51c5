#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mixer/ThemeById.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixerUiTypes.h"
#include "mixer/ui/SceneController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"  // before Controls.h, which uses Graphic
#include "shell/Constant.h"
#include "shell/Localization.h"
#include "support/HeadlessFixture.h"

namespace Beatloom::testing {

// The headless fixture over the packaged tables and layouts, with the process-wide mixer, a Constant
// outside test mode (so it talks to the recording host), and the mixer's scenes registered as empty
// scenes (tests fill them).
class MixerUiFixture : public plat::testing::HeadlessFixture {
  protected:
    void SetUp() override {
        RegisterShellTypes();
        RegisterMixerUiTypes();
        for (const char* scene : {SceneController::kMainScene, SceneController::kGameScene, "Elsewhere"}) {
            engine_->RegisterScene(scene, [](plat::Scene&) {});
        }
        ASSERT_EQ(BeatloomProj::StartupError(), "");
        Model().SetCurrentTheme(Model().Themes().front());
        Constant::Instance().isTest = false;
        // The label table is in use from the start, as after the start-up screens.
        LocalizationManager::GetInstance();
    }

    static BeatloomProj& Proj() { return BeatloomProj::Interface(); }
    static GameModel& Model() { return *Proj().GetModel<GameModel>(); }
    const RhythmTheme& Theme(std::string_view id) { return ThemeById(Model(), id); }

    // Switches to a scene and lets it come up; the Constant of the new scene talks to the host.
    void EnterScene(const char* name) {
        engine_->LoadScene(name);
        Step();
        ASSERT_EQ(engine_->ActiveSceneName(), name);
        Constant::Instance().isTest = false;
        host_->ClearCalls();
    }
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
