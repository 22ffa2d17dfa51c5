/*
 * Loads the game scene from its layout and checks on several portrait screens that the palette,
 * the bottom bar and the home button sit where they should. Each pass sets the screen size and
 * insets first, then enters the scene again and steps it before measuring boxes in window pixels.
 * The first case supplies the offset that the later ones are compared with, so the reference
 * screen must stay first. Heights grow upwards: the bottom inset is a lower bound, the top one is
 * subtracted from the screen height.
 */
#include <algorithm>

#include "mixer/stage/StageTypes.h"
#include "mixer/ui/MixerUiFixture.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"

namespace Beatloom::testing {
namespace {

// The stage's scene as shipped, with its palette filled.
class GamePanelLayoutTest : public MixerUiFixture {
  protected:
    void SetUp() override {
        MixerUiFixture::SetUp();
        RegisterStageTypes();
        engine_->ReplaceScene(SceneController::kGameScene, [](plat::Scene&) {
            plat::Layout::BuildScene(std::string("Scenes/") + SceneController::kGameScene);
        });
        plat::Prefs::Get().SetInt("LearnTutorial", 1);
    }
    // The path goes into the failure message, so a node renamed in the layout is reported by name.
    plat::SceneObject& Object(const char* path) {
        plat::SceneObject* object = engine_->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
};

// A rect's box in window pixels.
plat::Bounds2 ScreenBox(const plat::SceneObject& object) {
    // Corners 0 and 2 lie diagonally opposite and serve as minimum and maximum, which holds as
    // long as the rect is not rotated.
    const auto corners = plat::Rect::Of(object)->WorldCorners();
    return {plat::Canvas::WorldToScreen(corners[0]), plat::Canvas::WorldToScreen(corners[2])};
}

TEST_F(GamePanelLayoutTest, ThePaletteKeepsToTheMiddleAndTheSafeAreaOfEveryPortraitScreen) {
    struct Case {
        const char* what;
        plat::Vec2 screen;
        plat::Insets safe;
    };
    // The reference screen first: the palette's place there is the one every other screen keeps.
    const Case cases[] = {
        {"9:16, the reference", {1080, 1920}, {}},
        {"a 4:3 tablet", {1536, 2048}, {}},
        {"a 19.5:9 phone with a notch and a home bar", {1170, 2532}, {0, 0, 102, 141}},
        {"a 20:9 phone", {1080, 2400}, {}},
    };
    float referenceOffset = 0;  // the icons' middle from the screen's, in reference units
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Canvas::SetScreenSize(c.screen);
        plat::Canvas::SetSafeInsets(c.safe);
        EnterScene(SceneController::kGameScene);
        Step(2);
        const plat::SceneObject& palette = Object("GameUI/GamePanel/Bottom/Palette");
        ASSERT_GT(palette.ChildCount(), 5u) << "two rows of icons";
        // The union starts from the first icon's own box; starting from a zero box would pull the
        // screen's corner into it.
        plat::Bounds2 icons = ScreenBox(*palette.Child(0));
        for (std::size_t i = 1; i < palette.ChildCount(); ++i) {
            const plat::Bounds2 icon = ScreenBox(*palette.Child(i));
            icons.min = {std::min(icons.min.x, icon.min.x), std::min(icons.min.y, icon.min.y)};
            icons.max = {std::max(icons.max.x, icon.max.x), std::max(icons.max.y, icon.max.y)};
        }
        // Dividing by the scale factor turns pixels into reference units, so screens of different
        // sizes compare. Icons from 200 to 1400 on a screen 1536 wide have their middle at 800, 32
        // pixels right of the centre, which is 16 units at a scale of 2.
        const float offset = ((icons.min.x + icons.max.x) / 2 - c.screen.x / 2) / plat::Canvas::ScaleFactor();
        // The loop variable refers into the array, so comparing addresses picks out the first
        // case.
        if (&c == &cases[0]) referenceOffset = offset;
        EXPECT_NEAR(offset, referenceOffset, 0.01f) << "as far from the middle as on the reference screen";
        EXPECT_GE(icons.min.x, c.safe.left);
        EXPECT_LE(icons.max.x, c.screen.x - c.safe.right);
        EXPECT_GE(icons.min.y, c.safe.bottom) << "above the home bar";

        const plat::Bounds2 bar = ScreenBox(Object("GameUI/GamePanel/Bottom"));
        EXPECT_NEAR(bar.min.x, 0, 0.01f) << "the bar reaches both edges";
        EXPECT_NEAR(bar.max.x, c.screen.x, 0.01f);
        const plat::Bounds2 home = ScreenBox(Object("GameUI/GamePanel/Top/HomeBtn"));
        EXPECT_LE(home.max.y, c.screen.y - c.safe.top) << "below the notch";
    }
}

}  // namespace
}  // namespace Beatloom::testing
