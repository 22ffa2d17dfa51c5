/*
 * Writes a small set of theme tables, pictures and sounds into a scratch directory, then builds a
 * headless game scene on top of it so that tests can drag palette icons onto stage roles. The
 * fixture's constructor points the resources at that content, registers the types, resets the
 * process-wide model and rhythm clock, and loads a scene whose callback builds the object tree.
 * Tests then reach roles and icons by their path in that tree, so the names given while building
 * and the paths in the lookup helpers must change together. The content and the model are shared
 * between tests, while the scene is built anew for each.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/ThemeById.h"
#include "mixer/model/BeatloomProj.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/EffectPauseBtn.h"
#include "mixer/stage/RhythmItem.h"
#include "mixer/stage/RhythmItemController.h"
#include "mixer/stage/RoleController.h"
#include "mixer/stage/RoleEyeController.h"
#include "mixer/stage/RoleProgressItem.h"
#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiTypes.h"
#include "platform/core/Registry.h"
#include "platform/data/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "shell/Constant.h"
#include "support/HeadlessFixture.h"

namespace Beatloom::testing {

// Two themes with tiny variants, written once per process: the mixer's architecture object lives as
// long as the process and reads its tables on first use.
//   Alpha: loop 1 s (Light) and 0.5 s (Dark); every default picture, animated and still skins.
//   Beta: no default pictures at all, so bodies and eyes have nothing to show.
class StageContent {
  public:
    static constexpr int kClipFrames = 33600;  // 0.7 s: shorter than a loop, so a restart is audible
    // The levels differ, so a sample tells which sound it came from; both together give 0.75,
    // still below full scale.
    static constexpr float kKickLevel = 0.25f;
    static constexpr float kSnareLevel = 0.5f;

    static const std::filesystem::path& Root() {
        static const plat::testing::ScratchDir dir("mixer-stage-content");
        // The comma expression runs Write while this static is initialised, so later calls skip
        // it. It must stay below dir, whose path it needs.
        static const bool written = (Write(dir.Path()), true);
        (void)written;
        return dir.Path();
    }

  private:
    static void Put(const std::filesystem::path& root, std::string_view relative, std::string_view content) {
        plat::testing::PutFile(root, relative, content);
    }
    // Takes the path without its ending. The 8 by 8 default serves pictures whose size does not
    // matter here.
    static void Picture(const std::filesystem::path& root, const std::string& relative, int w = 8,
                        int h = 8) {
        Put(root, relative + ".svg", plat::testing::SvgPicture(w, h));
    }
    // One click of the given level on the first frame, silence after it.
    static void Click(const std::filesystem::path& root, const std::string& relative, float level) {
        Put(root, relative + ".wav", plat::testing::MonoWav(kClipFrames, level));
    }

    static void Write(const std::filesystem::path& root) {
        // The Light and Dark columns name the variants that role.csv uses in its Theme column.
        // Alpha has to stay the first row, because the fixture resets to the front of the theme
        // list.
        Put(root, "Themes/theme.csv",
            "ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LightRhythmGap,DarkRhythmGap,LightPanelColor,"
            "DarkPanelColor\n"
            "Alpha,Alpha,false,AlphaLight,AlphaDark,1-1,0-10,1,0.5,White,Black\n"
            "Beta,Beta,false,BetaLight,BetaDark,1-1,0-0,1,1,White,Black\n");
        // The literals join into one header line of 13 columns; a row below needs the same number
        // of fields, empty ones included.
        const std::string header =
            "Theme,Name,SpritePath,ASoundPath,Note,IsLocked,HasAnim,Command,Scale,Offset,IsReward,"
            "IsNativeImg,"
            "FrameInterval\n";
        // The rows cover distinct cases: Kick is animated and has frames, Ghost is animated but
        // gets none, and Snare is a still skin with its own scale and offset. Kick's 0-0 offset
        // ends up as the theme's (0, 10), while Snare's 5-5 is used as (5, 5). Command rows leave
        // both paths empty. BetaDark has no row.
        Put(root, "Themes/role.csv",
            header +
                "AlphaLight,Kick,./Kick,./Kick,,false,true,NULL,0-0,0-0,false,false,0.25\n"
                "AlphaLight,Snare,AlphaLight/Skins/Snare,./Snare,,false,false,NULL,0-2,5-5,false,false,0\n"
                "AlphaLight,Ghost,./Ghost,./Snare,,false,true,NULL,0-0,0-0,false,false,0.25\n"
                "AlphaLight,Locked,AlphaLight/Skins/Snare,./Snare,,true,false,NULL,0-0,0-0,false,false,0\n"
                "AlphaLight,Bonus,AlphaLight/Skins/Snare,./Snare,,false,false,NULL,0-0,0-0,true,false,0\n"
                "AlphaLight,DarkCmd,,,,true,false,Color(Dark),0-0,0-0,false,false,0\n"
                "AlphaLight,Shuffle,,,,false,false,Shuffle,0-0,0-0,false,false,0\n"
                "AlphaDark,Hat,AlphaDark/Skins/Hat,./Hat,,false,false,NULL,0-0,0-0,false,false,0\n"
                "AlphaDark,LightCmd,,,,false,false,Color(Light),0-0,0-0,false,false,0\n"
                "BetaLight,Kick,BetaLight/Skins/Kick,./Kick,,false,false,NULL,0-0,0-0,false,false,0\n");
        // Beta's variants are left out here on purpose of the theme-change test, which expects its
        // roles to lose body and eyes.
        for (const char* variant : {"AlphaLight", "AlphaDark"}) {
            const std::string polo = std::string("Themes/") + variant + "/Sprites/polo/";
            Picture(root, polo + "Body", 200, 500);
            // Four looks with two sides give eight eye pictures per variant, from EyeNormal_1 to
            // EyeOpen_2.
            for (const char* look : {"Normal", "Down", "Up", "Open"}) {
                for (const char* side : {"_1", "_2"}) Picture(root, polo + "Eye" + look + side, 64, 64);
            }
        }
        // Palette pictograms come in pairs, and command rows need them as well although they have
        // no skin or sound.
        for (const char* name : {"Kick", "Snare", "Ghost", "Locked", "Bonus", "DarkCmd", "Shuffle"}) {
            for (const char* suffix : {"_1", "_2"}) {
                Picture(root, std::string("Themes/AlphaLight/Sprites/picto/") + name + suffix);
            }
        }
        for (const char* name : {"Hat", "LightCmd"}) {
            for (const char* suffix : {"_1", "_2"}) {
                Picture(root, std::string("Themes/AlphaDark/Sprites/picto/") + name + suffix);
            }
        }
        Picture(root, "Themes/BetaLight/Sprites/picto/Kick_1");
        Picture(root, "Themes/BetaLight/Sprites/picto/Kick_2");
        // Frames count from 0. With Kick's interval of 0.25 s the two of them repeat every 0.5 s.
        Picture(root, "Themes/AlphaLight/Anim/Kick/Kick_0", 200, 500);
        Picture(root, "Themes/AlphaLight/Anim/Kick/Kick_1", 200, 500);
        Picture(root, "Themes/AlphaLight/Skins/Snare", 120, 300);
        Picture(root, "Themes/AlphaDark/Skins/Hat");
        Picture(root, "Themes/BetaLight/Skins/Kick");
        // Ghost, Locked and Bonus name the Snare sound in their rows, so they need no file of
        // their own.
        Click(root, "Themes/AlphaLight/Sounds/Kick", kKickLevel);
        Click(root, "Themes/AlphaLight/Sounds/Snare", kSnareLevel);
        Click(root, "Themes/AlphaDark/Sounds/Hat", kKickLevel);
        Click(root, "Themes/BetaLight/Sounds/Kick", kKickLevel);
        Picture(root, "Icons/Play");
        Picture(root, "Icons/Paused");
    }
};

// A game scene as the mixer builds it: three roles from the stage-role layout under "Stage", a bottom
// bar holding the palette, and the pause button face, on the headless fixture.
class StageFixture : public plat::testing::HeadlessFixture {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kRoleCount = 3;

    explicit StageFixture(plat::testing::FixtureOptions options = {}) : HeadlessFixture(options) {
        // This comes before the first use of the model, which reads its tables then. The second
        // root supplies what the scratch content lacks, such as the UI/StageRole layout.
        UseResources({StageContent::Root(), DOORBEAT_SOURCE_RESOURCES});
        RegisterShellTypes();
        RegisterMixerUiTypes();
        RegisterStageTypes();

        // The model outlives every test; put it back to the first theme, Light, with an empty clock.
        GameModel& model = Model();
        model.SetCurrentTheme(model.Themes().front());
        Rhythm().Init();

        // The callback captures this fixture, so the scene may be loaded only while the fixture
        // lives.
        engine_->RegisterScene("BeatloomGame", [this](plat::Scene&) { BuildStage(); });
        engine_->LoadScene("BeatloomGame");
        Step(2);
    }

    static GameModel& Model() { return *BeatloomProj::Interface().GetModel<GameModel>(); }
    static RhythmSystem& Rhythm() { return *BeatloomProj::Interface().GetSystem<RhythmSystem>(); }
    const RhythmTheme& Theme(std::string_view id) { return ThemeById(Model(), id); }

    // A null parent makes a root object. The Rect is added here because the building code below
    // positions objects through Rect::Of.
    static plat::SceneObject* UiObject(std::string name, plat::SceneObject* parent) {
        plat::SceneObject* object = plat::SceneObject::Create(std::move(name), parent);
        object->AddComponent<plat::Rect>();
        return object;
    }

    void BuildStage() {
        plat::SceneObject* root = UiObject("Canvas", nullptr);
        root->AddComponent<plat::Canvas>();
        plat::Rect* rootRect = plat::Rect::Of(*root);
        rootRect->SetSizeDelta(plat::Canvas::kReferenceSize);
        // Shifted by half its size, the root has its origin in the middle of the reference area,
        // so children's positions count from the centre with y going up.
        rootRect->SetAnchoredPosition(plat::Canvas::kReferenceSize * 0.5f);

        plat::SceneObject* stage = UiObject("Stage", root);
        plat::Rect::Of(*stage)->SetAnchoredPosition({0, 300});
        // The roles stand at x -300, 0 and 300 and are named Role1 to Role3, the numbers that
        // Role() takes.
        for (int i = 0; i < kRoleCount; ++i) {
            plat::SceneObject* role = plat::SceneObject::Instantiate("UI/StageRole", stage);
            role->SetName("Role" + std::to_string(i + 1));
            plat::Rect::Of(*role)->SetAnchoredPosition({-300.0f + 300.0f * static_cast<float>(i), 0});
        }

        plat::SceneObject* bottom = UiObject("Bottom", root);
        bottom->AddComponent<plat::Picture>();
        plat::Rect::Of(*bottom)->SetSizeDelta({1080, 400});
        plat::Rect::Of(*bottom)->SetAnchoredPosition({0, -760});
        plat::SceneObject* palette = UiObject("Palette", bottom);
        plat::Rect::Of(*palette)->SetSizeDelta({1000, 340});
        auto* grid = palette->AddComponent<plat::GridLayout>();
        grid->SetCellSize({160, 160});
        // No icon is created here: the controller fills the palette from the current theme, and
        // Icon() searches below this object.
        palette->AddComponent<RhythmItemController>();

        plat::SceneObject* pause = UiObject("PauseBtn", root);
        plat::Rect::Of(*pause)->SetAnchoredPosition({400, 850});
        pause->AddComponent<plat::Picture>()->SetFillMethod(plat::FillMethod::Radial360);
        UiObject("Icon", pause)->AddComponent<plat::Picture>();
        // Only the two sprites are assigned by hand; the component finds its own pictures, the
        // face and the Icon child.
        auto* button = pause->AddComponent<EffectPauseBtn>();
        button->mNormalIcon = plat::Resources::Get().LoadSprite("Icons/Play");
        button->mPauseIcon = plat::Resources::Get().LoadSprite("Icons/Paused");
    }

    // --- finding
    plat::SceneObject& Object(std::string_view path) {
        // The path must exist. A function returning a reference cannot use ASSERT_NE, so the check
        // records the path and goes on.
        plat::SceneObject* found = engine_->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    RoleController& Role(int number) {
        return *Object("Canvas/Stage/Role" + std::to_string(number)).GetComponent<RoleController>();
    }
    template <class Item = RhythmItem>
    Item* Icon(std::string_view name) {
        // Returns the first icon with that name, or null when there is none, which tests use to
        // show that a sound has left the palette.
        std::vector<Item*> items;
        Object("Canvas/Bottom/Palette").GetComponentsInChildren<Item>(items, true);
        for (Item* item : items) {
            if (item->ItemName() == name) return item;
        }
        return nullptr;
    }
    // Screen coordinates are what Press and Drag take; AnchoredOf below stays relative to the
    // parent and suits checks that something returned to its place.
    static plat::Vec2 ScreenOf(const plat::Component& c) {
        return plat::Rect::Of(c.GameObject())->LocalToScreen({0, 0});
    }
    static plat::Vec2 AnchoredOf(const plat::Component& c) {
        return plat::Rect::Of(c.GameObject())->AnchoredPosition();
    }

    // Drops the named icon on a stage role (its upper half, where no other icon is).
    void DropOn(std::string_view icon, int role) {
        // Looks for a PaletteItem rather than the default RhythmItem. A missing icon ends this
        // helper, but the calling test continues.
        PaletteItem* item = Icon<PaletteItem>(icon);
        ASSERT_NE(item, nullptr) << icon;
        // Both positions are read at the moment of the drop, so a role that has moved is still
        // hit.
        Drag(ScreenOf(*item), ScreenOf(Role(role)) + plat::Vec2{0, 100});
    }
};

}  // namespace Beatloom::testing
