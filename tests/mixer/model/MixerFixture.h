#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/ThemeById.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "support/HeadlessFixture.h"

namespace Beatloom::testing {

// The header line of the theme table and a role row built from its interesting cells.
inline constexpr std::string_view kThemeHeader =
    "ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LightRhythmGap,DarkRhythmGap,LightPanelColor,"
    "DarkPanelColor\n";
inline constexpr std::string_view kRoleHeader =
    "Theme,Name,SpritePath,ASoundPath,Note,IsLocked,HasAnim,Command,Scale,Offset,IsReward,IsNativeImg,"
    "FrameInterval\n";

inline std::string RoleLine(std::string_view variant, std::string_view name, std::string_view sprite = "./x",
                            std::string_view sound = "./x") {
    return std::string(variant) + "," + std::string(name) + "," + std::string(sprite) + "," +
           std::string(sound) + ",,false,false,NULL,0-0,0-0,false,false,0.1\n";
}

// The headless fixture with the scratch folder as the only resource root.
class MixerFixture : public plat::testing::HeadlessFixture {
  protected:
    MixerFixture() { UseResources({Scratch().Path()}); }

    void Write(std::string_view relative, std::string_view content) const { WriteFile(relative, content); }
    // A picture the store can read the size of.
    void Picture(std::string_view relativeWithoutExtension) const {
        Write(std::string(relativeWithoutExtension) + ".svg", plat::testing::SvgPicture(8, 8));
    }
    // A short silent mono 16-bit sound at 48 kHz.
    void Sound(std::string_view relativeWithoutExtension, int frames = 480) const {
        Write(std::string(relativeWithoutExtension) + ".wav", plat::testing::MonoWav(frames));
    }
    void Tables(std::string_view themeRows, std::string_view roleRows) const {
        Write("Themes/theme.csv", std::string(kThemeHeader) + std::string(themeRows));
        Write("Themes/role.csv", std::string(kRoleHeader) + std::string(roleRows));
    }

    // A started architecture object of its own, as the process-wide one would be.
    BeatloomProj& Start() {
        proj_ = std::make_unique<BeatloomProj>();
        proj_->Setup();
        return *proj_;
    }
    GameModel& Model() { return *proj_->GetModel<GameModel>(); }
    RhythmSystem& Rhythm() { return *proj_->GetSystem<RhythmSystem>(); }
    ResSystem& Res() { return *proj_->GetSystem<ResSystem>(); }
    const RhythmTheme& Theme(std::string_view id) { return ThemeById(Model(), id); }

    std::unique_ptr<BeatloomProj> proj_;
};

}  // namespace Beatloom::testing
