/*
 * Checks the guide's dimming overlay: the mesh it builds, the touches it holds back, and when it
 * builds again. Each test starts with a full-screen mask over two buttons. SetTarget opens a hole
 * over one of them, Tap sends touches at screen points, and the click counters tell which got
 * through. The rebuild test calls Vertices() before each reading of MeshBuilds(), so that a build
 * still due is counted.
 */
#include <vector>

#include "checkpoint/CheckpointFixture.h"
#include "checkpoint/guide/GuideMask.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Rect.h"

using plat::Vec2;
using plat::Vec3;
using plat::testing::ExpectNear;

namespace {

// A desk control under a full-screen mask, as the guide overlay lies over the desk.
class GuideMaskTest : public CheckpointFixture {
  protected:
    GuideMaskTest() {
        // The mask is listed last so that it lies over both buttons. Offsets run from the centre
        // of a 1080 x 1920 screen: Control at (-240, -560) has its middle at (300, 400), Other at
        // (780, 1260).
        plat::SceneObject* root =
            plat::Layout::InstantiateText(R"({"name": "Canvas", "components": {"Canvas": {}},
            "children": [
              {"name": "Control", "rect": {"anchoredPosition": [-240, -560], "sizeDelta": [200, 100]},
               "components": {"Picture": {}, "Button": {}}},
              {"name": "Other", "rect": {"anchoredPosition": [240, 300], "sizeDelta": [200, 100]},
               "components": {"Picture": {}, "Button": {}}},
              {"name": "GuideMask", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": {"GuideMask": {"color": "#0A101ACC"}}}]})",
                                          "Test/Guide.json");
        mask_ = root->Find("GuideMask")->GetComponent<GuideMask>();
        control_ = plat::Rect::Of(*root->Find("Control"));
        other_ = plat::Rect::Of(*root->Find("Other"));
        control_->GameObject().GetComponent<plat::Button>()->OnClick().Add([this] { ++controlClicks_; });
        other_->GameObject().GetComponent<plat::Button>()->OnClick().Add([this] { ++otherClicks_; });
        Step();
    }

    // These point into the instantiated tree; the fixture does not delete them.
    GuideMask* mask_ = nullptr;
    plat::Rect* control_ = nullptr;
    plat::Rect* other_ = nullptr;
    int controlClicks_ = 0;
    int otherClicks_ = 0;
};

TEST_F(GuideMaskTest, WithoutATargetTheWholeOverlayIsOneDimmedQuadThatBlocksEveryTouch) {
    EXPECT_EQ(mask_->_targetMin, Vec3{});
    EXPECT_EQ(mask_->_targetMax, Vec3{});
    EXPECT_EQ(mask_->Vertices().size(), 4u);
    EXPECT_EQ(mask_->Triangles().size(), 6u);
    // Both taps hit the middle of a button, so only the mask can be what stops them.
    Tap({300, 400});
    Tap({780, 1260});
    EXPECT_EQ(controlClicks_, 0);
    EXPECT_EQ(otherClicks_, 0);
}

TEST_F(GuideMaskTest, AHoleOverTheTargetIsAFrameOfEightTrianglesAndLetsOnlyItsPointsThrough) {
    mask_->SetTarget(control_);
    // The control spans 200..400 x 350..450 of the screen; the mask's local origin is the screen centre.
    EXPECT_EQ(mask_->_targetMin, (Vec3{-340, -610, 0}));
    EXPECT_EQ(mask_->_targetMax, (Vec3{-140, -510, 0}));
    const std::vector<plat::MeshVertex>& v = mask_->Vertices();
    ASSERT_EQ(v.size(), 8u);
    // Outer corners 0 to 3 run clockwise from the top left, and inner corners 4 to 7 follow in the
    // same order.
    const Vec2 expected[8] = {{-540, 960},  {540, 960},   {540, -960},  {-540, -960},
                              {-340, -510}, {-140, -510}, {-140, -610}, {-340, -610}};
    for (int i = 0; i < 8; ++i) ExpectNear(v[i].position, expected[i]);
    // Each side of the frame is two triangles: 4-0-1 and 4-1-5 form the top strip. No triangle
    // joins 4, 5, 6 and 7 alone, and that gap is the hole.
    EXPECT_EQ(mask_->Triangles(),
              (std::vector<int>{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4}));

    Tap({300, 400});   // inside the hole
    Tap({205, 355});   // just inside its corner
    Tap({195, 400});   // just outside its left edge
    Tap({780, 1260});  // another control, under the dimmed frame
    EXPECT_EQ(controlClicks_, 2);
    EXPECT_EQ(otherClicks_, 0);
}

TEST_F(GuideMaskTest, TheMeshIsRebuiltOnlyWhenTheHoleMoves) {
    mask_->SetTarget(control_);
    mask_->Vertices();
    const int builds = mask_->MeshBuilds();
    mask_->SetTarget(control_);
    Step(3);  // every frame refreshes too
    mask_->Vertices();
    EXPECT_EQ(mask_->MeshBuilds(), builds);

    // The centre rises by 60, so the upper edge goes from -510 to -500 + 50 = -450.
    control_->SetAnchoredPosition({-240, -500});  // the target moved: the next frame's refresh follows it
    Step();
    mask_->Vertices();
    EXPECT_EQ(mask_->MeshBuilds(), builds + 1);
    EXPECT_EQ(mask_->_targetMax, (Vec3{-140, -450, 0}));

    mask_->SetTarget(other_);
    mask_->Vertices();
    EXPECT_EQ(mask_->MeshBuilds(), builds + 2);

    mask_->SetTarget(nullptr);  // no target always rebuilds, back to the plain quad
    EXPECT_EQ(mask_->Vertices().size(), 4u);
    EXPECT_EQ(mask_->MeshBuilds(), builds + 3);
}

}  // namespace
