// Every doppelganger can be told from his neighbour by looking: his papers' photo and the register's
// photo, drawn as the ID card shows them at phone size (540 x 960), differ by enough pixels that an
// eye sees the difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "checkpoint/roster/CharacterInfo.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "support/HeadlessFixture.h"

namespace {

// The ID card's photo in the authored 1080 x 1920 space: 120 x 150 pixels at 540 x 960.
constexpr plat::Vec2 kPhotoSize{240, 300};
// A pixel tells when one of its channels differs by at least a fifth of the range: a plain contrast
// step on a phone screen at night, not a shade that antialiasing or a slight tint makes.
constexpr float kTellingContrast = 0.2f;
// A tell needs at least this many telling pixels at 540 x 960: a 5 x 5 patch, 2 mm across on a
// 1080-wide phone, the size of a mole or an earring that a player spots at a glance. The subtlest tells
// that players did spot (a parting on the other side, a missing ribbon) cover several times this.
constexpr int kLeastTellingPixels = 25;

class DoubleTells : public plat::testing::HeadlessFixture {
  protected:
    DoubleTells() : HeadlessFixture(plat::testing::FixtureOptions{.screenSize = {540, 960}}) {}

    plat::Picture* AddPhoto(plat::SceneObject& canvas, float x) {
        plat::SceneObject* object = plat::SceneObject::Create("Photo", &canvas);
        auto* picture = object->AddComponent<plat::Picture>();
        picture->SetPreserveAspect(true);
        plat::Rect::Of(*object)->SetAnchoredPosition({x, 0});
        plat::Rect::Of(*object)->SetSizeDelta(kPhotoSize);
        return picture;
    }
};

TEST_F(DoubleTells, EveryDoubleDiffersFromHisNeighbourByATellAnEyeSees) {
    const NeighborTable table = LoadNeighbors("Checkpoint/Data/Neighbors");
    ASSERT_TRUE(table.error.empty()) << table.error;
    plat::SceneObject* canvas = plat::SceneObject::Create("Canvas");
    canvas->AddComponent<plat::Canvas>();
    plat::Picture* registered = AddPhoto(*canvas, -270);
    plat::Picture* papers = AddPhoto(*canvas, 270);
    plat::OffscreenTarget screen({540, 960});
    ASSERT_TRUE(screen.Ready());
    // The two photos on the screen, bottom-left corners, in pixels.
    const int width = static_cast<int>(kPhotoSize.x / 2), height = static_cast<int>(kPhotoSize.y / 2);
    const int left = (540 - 270 - width) / 2, right = left + 270, bottom = (960 - height) / 2;

    for (const CharacterInfo& neighbour : table.infos) {
        registered->SetSprite(plat::Resources::Get().LoadSprite(neighbour.neighbor.face));
        for (const VisitorTemplate& doppel : neighbour.doppels) {
            papers->SetSprite(plat::Resources::Get().LoadSprite(doppel.face));
            Step();
            screen.Draw();
            int telling = 0;
            for (int y = bottom; y < bottom + height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const plat::Color a = screen.PixelAt(left + x, y), b = screen.PixelAt(right + x, y);
                    const float contrast =
                        std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
                    telling += contrast >= kTellingContrast ? 1 : 0;
                }
            }
            EXPECT_GE(telling, kLeastTellingPixels)
                << neighbour.name << "'s double " << doppel.face << " (" << doppel.tell
                << ") differs by only " << telling << " pixels at phone size";
        }
    }
}

}  // namespace
