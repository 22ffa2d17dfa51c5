#include "UiFixture.h"
#include "platform/core/Registry.h"
#include "platform/ui/Events.h"

using namespace plat;

namespace {

struct PlacementCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Expected world rectangle of the child (parent: 400 x 200 centred on the canvas, world 340..740 x
    // 860..1060).
    Vec2 expectedMin, expectedMax;
};

class RectPlacement : public UiFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RectPlacement, AnchorsPivotAndSizePlaceTheChild) {
    const PlacementCase& c = GetParam();
    Rect* parent = MakeRect("Parent", nullptr, {0, 0}, {400, 200});
    Rect* child = MakeRect("Child", &parent->GameObject(), {0, 0}, {0, 0});
    child->SetAnchors(c.anchorMin, c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetAnchoredPosition(c.anchoredPosition);
    child->SetSizeDelta(c.sizeDelta);

    auto corners = child->WorldCorners();
    ExpectNear(corners[0], c.expectedMin);
    ExpectNear(corners[2], c.expectedMax);
    ExpectNear(child->Size(), c.expectedMax - c.expectedMin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    ::testing::Values(
        PlacementCase{
            "centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
        PlacementCase{"bottom_left_anchor_and_pivot",
                      {0, 0},
                      {0, 0},
                      {0, 0},
                      {10, 20},
                      {100, 50},
                      {350, 880},
                      {450, 930}},
        PlacementCase{"top_right_anchor_and_pivot",
                      {1, 1},
                      {1, 1},
                      {1, 1},
                      {-10, -20},
                      {100, 50},
                      {630, 990},
                      {730, 1040}},
        PlacementCase{"stretched_with_margins",
                      {0, 0},
                      {1, 1},
                      {0.5f, 0.5f},
                      {0, 0},
                      {-20, -40},
                      {350, 880},
                      {730, 1040}},
        PlacementCase{"stretched_horizontally_top_pivot",
                      {0, 1},
                      {1, 1},
                      {0.5f, 1},
                      {0, -10},
                      {0, 30},
                      {340, 1020},
                      {740, 1050}},
        PlacementCase{
            "split_anchors", {0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {10, 10}, {445, 865}, {655, 975}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, WorldCornersRunBottomLeftTopLeftTopRightBottomRightUnderRotationAndScale) {
    Rect* r = MakeRect("R", nullptr, {0, 0}, {100, 50});
    r->SetRotation(90);
    r->SetLocalScale({2, 1, 1});
    auto c = r->WorldCorners();
    // Rotated a quarter turn counter-clockwise: local x runs up, local y runs left.
    ExpectNear(c[0], {540 + 25, 960 - 100});
    ExpectNear(c[1], {540 - 25, 960 - 100});
    ExpectNear(c[2], {540 - 25, 960 + 100});
    ExpectNear(c[3], {540 + 25, 960 + 100});
}

TEST_F(UiFixture, ChildFollowsWhenAnAncestorChanges) {
    Rect* parent = MakeRect("Parent", nullptr, {0, 0}, {400, 200});
    Rect* child = MakeRect("Child", &parent->GameObject(), {0, 0}, {10, 10});
    child->SetAnchors({1, 1}, {1, 1});
    ExpectNear(child->WorldPosition(), {740, 1060});
    const auto before = child->Revision();
    ExpectNear(child->WorldPosition(), {740, 1060});
    EXPECT_EQ(child->Revision(), before) << "an unchanged tree is not recomputed";

    parent->SetSizeDelta({200, 100});
    ExpectNear(child->WorldPosition(), {640, 1010});
    parent->SetAnchoredPosition({100, 0});
    ExpectNear(child->WorldPosition(), {740, 1010});

    // Moving the child under another parent re-places it in the new parent's space.
    Rect* other = MakeRect("Other", nullptr, {-300, 0}, {100, 100});
    child->GameObject().SetParent(&other->GameObject());
    ExpectNear(child->WorldPosition(), {290, 1010});
}

// Values reach a rect through its setters or through the registry (the layout loader, the inspector);
// either way its placement follows, and setting the value it already has recomputes nothing.
TEST_F(UiFixture, APlacementFollowsValuesWrittenThroughTheRegistryAndIgnoresRepeatedOnes) {
    Rect* parent = MakeRect("Parent", nullptr, {0, 0}, {400, 200});
    Rect* child = MakeRect("Child", &parent->GameObject(), {0, 0}, {10, 10});
    ExpectNear(child->WorldPosition(), {540, 960});
    const auto before = child->Revision();
    parent->SetAnchoredPosition({0, 0});
    child->SetSizeDelta({10, 10});
    ExpectNear(child->WorldPosition(), {540, 960});
    EXPECT_EQ(child->Revision(), before);

    const FieldInfo* position = Registry::Get().Find<Rect>()->Field("anchoredPosition");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->set(parent, nlohmann::json::array({100, 50})), "");
    ExpectNear(child->WorldPosition(), {640, 1010});
    EXPECT_EQ(position->set(child, nlohmann::json::array({5, 0})), "");
    ExpectNear(child->WorldPosition(), {645, 1010});
    std::vector<RaycastHit> hits;
    MakePicture("Probe", &child->GameObject(), {0, 0}, {4, 4});
    RayCastAll(Screen({645, 1010}), hits);
    ASSERT_EQ(hits.size(), 1u) << "casts see the written value too";
}

TEST_F(UiFixture, ScreenPointsMapThroughTheLetterbox) {
    // A landscape window: the portrait canvas is scaled to the height and centred horizontally.
    Canvas::SetScreenSize({1920, 1080});
    const float k = 1080.0f / 1920.0f;
    Rect* r = MakeRect("R", nullptr, {100, 0}, {200, 100});
    ExpectNear(Canvas::WorldToScreen({0, 0}), {(1920 - 1080 * k) / 2, 0});
    ExpectNear(r->LocalToScreen({0, 0}), {960 + 100 * k, 540});

    Vec2 local;
    ASSERT_TRUE(r->ScreenToLocal({960 + 100 * k + 50 * k, 540 - 10 * k}, local));
    ExpectNear(local, {50, -10});
    EXPECT_TRUE(r->ContainsScreenPoint({960 + 100 * k + 99 * k, 540}));
    EXPECT_FALSE(r->ContainsScreenPoint({960 + 100 * k + 101 * k, 540}));

    r->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r->ScreenToLocal({960, 540}, local)) << "a squashed rect has no local point";
}

TEST_F(UiFixture, ControlsKeepToThePhonesSafeAreaWhileBackgroundsReachItsEdges) {
    // A 19.5:9 phone at 3x with a notch (141 px) and a home bar (102 px): the reference fits the part
    // between them, and the root space grows to the whole screen.
    Canvas::SetScreenSize({1170, 2532});
    Canvas::SetSafeInsets({0, 0, 102, 141});
    auto anchored = [&](const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                        Vec2 size) {
        Rect* r = MakeRect(name, parent, {0, 0}, size);
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        return r;
    };
    auto screenBox = [](const Rect& r) {
        const auto corners = r.WorldCorners();
        return std::pair{Screen(corners[0]), Screen(corners[2])};
    };
    Rect* background = anchored("Background", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Rect* topBar = anchored("TopBar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
    Rect* bottomButton = anchored("Bottom", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100});
    // Inside a rect that covers the root, as a scene's full-screen panel does: still kept to the area.
    Rect* panel = anchored("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Rect* panelButton =
        anchored("PanelButton", &panel->GameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100});
    // Inside a rect of its own size: placed in that rect as always.
    Rect* card = anchored("Card", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    Rect* cardCorner = anchored("CardCorner", &card->GameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10});

    const auto [backgroundMin, backgroundMax] = screenBox(*background);
    ExpectNear(backgroundMin, {0, 0});
    ExpectNear(backgroundMax, {1170, 2532});
    const auto [barMin, barMax] = screenBox(*topBar);
    EXPECT_NEAR(barMin.x, 0, 0.01f) << "stretched across: edge to edge";
    EXPECT_NEAR(barMax.x, 1170, 0.01f);
    EXPECT_NEAR(barMax.y, 2532 - 141, 0.01f) << "anchored to the top: below the notch";
    EXPECT_NEAR(screenBox(*bottomButton).first.y, 102, 0.01f) << "anchored to the bottom: above the home bar";
    EXPECT_NEAR(screenBox(*panelButton).second.y, 2532 - 141, 0.01f);
    // The reference fits the safe area by its width here; a centred card sits in the middle of that area.
    const float k = 1170.0f / 1080;
    ExpectNear(screenBox(*cardCorner).first, {585 - 200 * k, 102 + (2532.0f - 141 - 102) / 2 - 200 * k});

    // Landscape: the whole game, centred in what the insets leave.
    Canvas::SetScreenSize({2532, 1170});
    Canvas::SetSafeInsets({141, 141, 63, 0});
    const float kLandscape = (1170.0f - 63) / 1920;
    ExpectNear(Canvas::WorldToScreen({0, 0}), {(2532 - 1080 * kLandscape) / 2, 63});
    ExpectNear(Canvas::WorldToScreen({1080, 1920}), {(2532 + 1080 * kLandscape) / 2, 1170});
}

TEST_F(UiFixture, BoundsInAnotherRectsSpaceAndWorldPositioning) {
    Rect* space = MakeRect("Space", nullptr, {100, 100}, {500, 500});
    space->SetLocalScale({2, 2, 1});
    Rect* target = MakeRect("Target", nullptr, {300, 200}, {100, 60});
    target->SetRotation(90);
    Bounds2 b = target->BoundsIn(*space);
    // Target centre is 200,100 from Space's pivot in world units, halved by Space's scale; rotated extent 60
    // x 100.
    ExpectNear(b.min, {(200 - 30) / 2.0f, (100 - 50) / 2.0f});
    ExpectNear(b.max, {(200 + 30) / 2.0f, (100 + 50) / 2.0f});

    Rect* icon = MakeRect("Icon", &space->GameObject(), {0, 0}, {10, 10});
    icon->SetWorldPosition({700, 1000});
    ExpectNear(icon->WorldPosition(), {700, 1000});
    ExpectNear(icon->AnchoredPosition(), {(700 - 640) / 2.0f, (1000 - 1060) / 2.0f});
}

}  // namespace
