#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "checkpoint/CheckpointGame.h"
#include "checkpoint/services/SceneFlow.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Rect.h"
#include "shell/Constant.h"
#include "shell/Localization.h"
#include "support/HeadlessFixture.h"

// The shared headless fixture with the checkpoint game's types and scenes and the shell's channel bridge.
class CheckpointFixture : public plat::testing::HeadlessFixture {
  protected:
    explicit CheckpointFixture(plat::testing::FixtureOptions options = {}) : HeadlessFixture(options) {
        RegisterShellTypes();
        CheckpointGame().Register(engine());
        // The day straight from its layout: these tests set the day's seed themselves, which the game's
        // own "Game" scene (a day from the menu, drawn afresh) would clear.
        engine().ReplaceScene(SceneFlow::kGame,
                              [](plat::Scene&) { plat::Layout::BuildScene("Checkpoint/Scenes/Game"); });
        // The label table is in use from the start, as after the start-up screens; made while the channel
        // service is in test mode, so it asks the host nothing. That Constant goes with the first scene.
        Constant::Instance().isTest = true;
        LocalizationManager::GetInstance();
    }

    // Opens a scene as a scene change does: it replaces the current one at the end of this frame, and its
    // components start on the next.
    void Open(const char* scene) {
        engine().LoadScene(scene);
        Step();
        ASSERT_EQ(engine().ActiveSceneName(), scene);
    }
    plat::SceneObject& Object(std::string_view path) {
        plat::SceneObject* found = engine().Find(path);
        if (!found) throw std::runtime_error("no object " + std::string(path));
        return *found;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* found = Object(path).GetComponent<T>();
        if (!found) throw std::runtime_error("no such component on " + std::string(path));
        return *found;
    }
    // A point of an object's rect on the screen: fx 0 at its left edge, 1 at its right, halfway up.
    plat::Vec2 ScreenPoint(std::string_view path, float fx = 0.5f) {
        const plat::Rect* rect = plat::Rect::Of(Object(path));
        const plat::RectArea area = rect->LocalRect();
        return rect->LocalToScreen({area.x + fx * area.width, area.y + area.height * 0.5f});
    }
};
