#pragma once
#include <string>
#include <vector>

#include "checkpoint/DayFixture.h"
#include "platform/audio/Mixer.h"

// The day scene's desk, driven by real pointer events on its controls.
class DeskFixture : public DayFixture {
  protected:
    // A tap at the centre of the object's rect on screen.
    void TapOn(const plat::SceneObject& object) {
        plat::Rect* rect = plat::Rect::Of(object);
        ASSERT_NE(rect, nullptr) << object.Name();
        Tap(rect->LocalToScreen(rect->LocalRect().Center()));
    }
    void TapOn(const std::string& path) {
        plat::SceneObject* object = engine().Find(path);
        ASSERT_NE(object, nullptr) << path;
        TapOn(*object);
    }
    // The screen codes sent to the channel service since the last ClearCalls.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const plat::HostCall& call : host_->Calls()) {
            if (call.method == "changeState" && !call.args.empty())
                codes.push_back(std::get<int>(call.args[0]));
        }
        return codes;
    }
    // Clips started since the last ClearMixerCommands, in order.
    std::vector<std::string> Played() {
        std::vector<std::string> clips;
        for (const plat::MixerCommandRecord& play : MixerCommands(plat::MixerCommandType::Play))
            clips.push_back(play.clip);
        return clips;
    }
    void ClearRecords() {
        host_->ClearCalls();
        ClearMixerCommands();
    }
    static constexpr const char* kSelect = "Checkpoint/Sounds/Select";
};
