/*
 * Sets up model tests on content they write themselves. The constructor makes a scratch folder and
 * points the process-wide resources at it; a test fills it through Tables, Picture, Sound or Write
 * and then calls Start to build a project of its own. Model, Rhythm, Res and Theme reach into that
 * project, so they may be used only after Start. The destructor restores the default resource
 * roots and deletes the folder.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer_model/ContentFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"

namespace Beatloom::testing {

// The header line of the theme table and a role row built from its interesting cells.
inline constexpr std::string_view kThemeHeader =
    "ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LightRhythmGap,DarkRhythmGap,LightPanelColor,"
    "DarkPanelColor\n";
inline constexpr std::string_view kRoleHeader =
    "Theme,Name,SpritePath,ASoundPath,Note,IsLocked,HasAnim,Command,Scale,Offset,IsReward,IsNativeImg,"
    "FrameInterval\n";

// Fills the 13 columns of kRoleHeader in order, with variant under Theme: "A" and "B" give
// "A,B,./x,./x,,false,false,NULL,0-0,0-0,false,false,0.1". Cells are not quoted, so a comma in an
// argument would shift the columns after it.
inline std::string RoleLine(std::string_view variant, std::string_view name, std::string_view sprite = "./x",
                            std::string_view sound = "./x") {
    return std::string(variant) + "," + std::string(name) + "," + std::string(sprite) + "," +
           std::string(sound) + ",,false,false,NULL,0-0,0-0,false,false,0.1\n";
}

// A headless engine, resources from a scratch folder, an in-memory key-value store and a log capture.
class MixerFixture : public ::testing::Test {
  protected:
    MixerFixture() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const char* base = std::getenv("DOORBEAT_TEST_TMP");
        // Suite, test and process id together keep test processes running side by side out of each
        // other's folders.
        root_ = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                (std::string("mixer_model-") + test->test_suite_name() + "." + test->name() + "-" +
                 std::to_string(::getpid()));
        // A run that ended early may have left files under the same name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        plat::Resources::Get().SetRoots({root_});
        plat::Prefs::Get().InMemory();
        plat::Log::SetStderrEnabled(false);
    }
    // Members are destroyed after this body, so proj_ still exists while the roots change and the
    // files go.
    ~MixerFixture() override {
        plat::Log::SetStderrEnabled(true);
        plat::Resources::Get().SetRoots(plat::Resources::DefaultRoots());
        std::error_code ec;
        // The error_code form does not throw on a failed delete; an exception leaving a destructor
        // would end the whole test run.
        std::filesystem::remove_all(root_, ec);
    }

    void Write(std::string_view relative, std::string_view content) const {
        PutFile(root_, relative, content);
    }
    // A picture the store can read the size of.
    void Picture(std::string_view relativeWithoutExtension) const {
        Write(std::string(relativeWithoutExtension) + ".svg", SvgPicture(8, 8));
    }
    // A short silent mono 16-bit sound at 48 kHz.
    void Sound(std::string_view relativeWithoutExtension, int frames = 480) const {
        // 480 frames last 10 ms. At least 1 is needed, since MonoWav writes one frame and then
        // frames - 1 of silence.
        Write(std::string(relativeWithoutExtension) + ".wav", MonoWav(frames));
    }
    // Rows must bring their own line ends, as RoleLine does; empty text leaves a table with only
    // its header.
    void Tables(std::string_view themeRows, std::string_view roleRows) const {
        Write("Themes/theme.csv", std::string(kThemeHeader) + std::string(themeRows));
        Write("Themes/role.csv", std::string(kRoleHeader) + std::string(roleRows));
    }

    // A started architecture object of its own, as the process-wide one would be.
    BeatloomProj& Start() {
        // A second call replaces the project, so references taken from the earlier one become
        // invalid.
        proj_ = std::make_unique<BeatloomProj>();
        proj_->Setup();
        return *proj_;
    }
    GameModel& Model() { return *proj_->GetModel<GameModel>(); }
    RhythmSystem& Rhythm() { return *proj_->GetSystem<RhythmSystem>(); }
    ResSystem& Res() { return *proj_->GetSystem<ResSystem>(); }
    const RhythmTheme& Theme(std::string_view id) {
        for (const RhythmTheme& theme : Model().Themes()) {
            if (theme.ID == id) return theme;
        }
        ADD_FAILURE() << "no theme " << id;
        // Lets the test run on after the failure is reported, but needs at least one theme in the
        // table.
        return Model().Themes().front();
    }

    std::filesystem::path root_;
    plat::Engine engine_;
    plat::LogCapture log_;
    // Declared last so that it is destroyed first, while engine_ and log_ still exist.
    std::unique_ptr<BeatloomProj> proj_;
};

}  // namespace Beatloom::testing
