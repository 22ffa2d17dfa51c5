/*
 * Checks which graphics a screen point hits and in what order, by building small trees on the
 * fixture's canvas and comparing object names. HitNames turns a cast into a front-to-back list of
 * names, so an expectation covers both membership and order. Screen converts reference-space
 * points, in which the canvas centre is (540, 960), to the window points that casts take. Several
 * tests cast, change the tree or a component's settings, then cast again at the same point,
 * usually with no engine step between, so a change has to show at once.
 */
#include "UiFixture.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Events.h"

using namespace plat;

namespace {

std::vector<std::string> HitNames(Vec2 screen) {
    std::vector<RaycastHit> hits;
    RayCastAll(screen, hits);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.object->Name());
    return names;
}

using Names = std::vector<std::string>;

TEST_F(UiFixture, RayCastListsEveryHitFrontMostFirst) {
    Picture* back = MakePicture("Back", nullptr, {0, 0}, {400, 400});
    MakePicture("Child", &back->GameObject(), {0, 0}, {100, 100});
    MakePicture("Front", nullptr, {0, 0}, {200, 200});
    MakePicture("Elsewhere", nullptr, {400, 0}, {50, 50});

    // A second canvas sorted above the first, created earlier in the hierarchy.
    SceneObject* overlayObject = SceneObject::Create("Overlay");
    overlayObject->AddComponent<Canvas>()->SetSortOrder(5);
    MakePicture("Top", overlayObject, {0, 0}, {50, 50});
    // A canvas sorted below.
    SceneObject* underObject = SceneObject::Create("Under");
    underObject->AddComponent<Canvas>()->SetSortOrder(-1);
    MakePicture("Bottom", underObject, {0, 0}, {50, 50});

    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Top", "Front", "Child", "Back", "Bottom"}));
    // 150 right of the centre lies within Back's half width of 200 but outside Front's 100 and
    // Child's 50.
    EXPECT_EQ(HitNames(Screen({540 + 150, 960})), (Names{"Back"}));
    EXPECT_EQ(HitNames(Screen({5, 5})), Names{});

    // Raising an earlier sibling puts it in front.
    back->GameObject().SetAsLastSibling();
    // Sibling order matters within a canvas: Back moves ahead of Front and takes Child along,
    // while Top and Bottom keep their places by sort order.
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Top", "Child", "Back", "Front", "Bottom"}));
}

TEST_F(UiFixture, RayCastSkipsWhatCannotBeHit) {
    Picture* inactive = MakePicture("Inactive", nullptr, {0, 0}, {100, 100});
    Picture* disabled = MakePicture("Disabled", nullptr, {0, 0}, {100, 100});
    Picture* notTarget = MakePicture("NotTarget", nullptr, {0, 0}, {100, 100});
    Picture* groupParent = MakePicture("GroupParent", nullptr, {0, 0}, {100, 100});
    MakePicture("InGroup", &groupParent->GameObject(), {0, 0}, {100, 100});
    Picture* transparent = MakePicture("Transparent", nullptr, {0, 0}, {100, 100});
    MakeRect("NoGraphic", nullptr, {0, 0}, {100, 100});

    inactive->GameObject().SetActive(false);
    disabled->SetEnabled(false);
    notTarget->SetRaycastTarget(false);
    // The group sits on the parent, so it has to filter InGroup as well as GroupParent's own
    // picture.
    GroupOpacity* group = groupParent->GameObject().AddComponent<GroupOpacity>();
    group->SetBlocksRaycasts(false);
    transparent->SetColor({1, 1, 1, 0});  // invisible but still a target

    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Transparent"}));
    group->SetBlocksRaycasts(true);
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Transparent", "InGroup", "GroupParent"}));
    group->SetEnabled(false);
    EXPECT_EQ(HitNames(Screen({540, 960})).size(), 3u) << "a disabled group does not filter";
}

// Built in code, a group may come before the rect that its graphic adds.
TEST_F(UiFixture, AGroupAddedBeforeItsRectStillFiltersAndFades) {
    SceneObject* panel = SceneObject::Create("Panel", canvasObject_);
    GroupOpacity* group = panel->AddComponent<GroupOpacity>();
    group->SetAlpha(0.5f);
    group->SetBlocksRaycasts(false);
    panel->AddComponent<Picture>();

    // Blocking is off, so the cast is empty, yet the picture is still collected for drawing below:
    // the flag affects casts and not drawing.
    EXPECT_EQ(HitNames(Screen({540, 960})), Names{});
    DrawList list;
    CollectDrawItems(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
}

TEST_F(UiFixture, RayCastFollowsRotationAndScale) {
    Picture* bar = MakePicture("Bar", nullptr, {0, 0}, {200, 20});
    EXPECT_EQ(HitNames(Screen({540 + 90, 960})), (Names{"Bar"}));
    EXPECT_EQ(HitNames(Screen({540, 960 + 90})), Names{});
    // The half extents are 100 by 10, so 90 to the right hits and 90 up misses; a quarter turn
    // swaps the two.
    bar->GetRect()->SetRotation(90);
    EXPECT_EQ(HitNames(Screen({540 + 90, 960})), Names{});
    EXPECT_EQ(HitNames(Screen({540, 960 + 90})), (Names{"Bar"}));
    // Scales the bar's own long axis, which now runs vertically: its half length drops from 100 to
    // 50, so 90 up misses and 45 up hits.
    bar->GetRect()->SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(HitNames(Screen({540, 960 + 90})), Names{});
    EXPECT_EQ(HitNames(Screen({540, 960 + 45})), (Names{"Bar"}));
}

// Casts keep a flattened tree between calls: every change of the tree between two casts shows in the
// second, whatever made it.
TEST_F(UiFixture, RayCastFollowsEveryChangeOfTheTreeBetweenCasts) {
    Picture* a = MakePicture("A", nullptr, {0, 0}, {100, 100});
    Picture* b = MakePicture("B", nullptr, {0, 0}, {100, 100});
    const Vec2 at = Screen({540, 960});
    ASSERT_EQ(HitNames(at), (Names{"B", "A"}));

    MakePicture("Added", &a->GameObject(), {0, 0}, {10, 10});
    EXPECT_EQ(HitNames(at), (Names{"B", "Added", "A"}));
    a->GameObject().SetAsLastSibling();
    EXPECT_EQ(HitNames(at), (Names{"Added", "A", "B"}));
    // B becomes A's last child, which puts it in front of the older child Added.
    b->GameObject().SetParent(&a->GameObject());
    EXPECT_EQ(HitNames(at), (Names{"B", "Added", "A"}));
    SceneObject::Destroy(b);  // the component alone: its object stays, without a graphic
    EXPECT_EQ(HitNames(at), (Names{"Added", "A"}));
    SceneObject::Destroy(a->GameObject().Find("Added"));
    EXPECT_EQ(HitNames(at), (Names{"A"}));
    // The casts just before this had to leave out what was destroyed but not yet freed; the next
    // one checks that freeing it changes nothing.
    engine_->StepFrames(1);  // frees what was destroyed
    EXPECT_EQ(HitNames(at), (Names{"A"}));

    // A picture added while its object is inactive joins its rect only when the object wakes.
    SceneObject* late = SceneObject::Create("Late", canvasObject_);
    late->AddComponent<Rect>()->SetSizeDelta({100, 100});
    late->SetActive(false);
    late->AddComponent<Picture>();
    EXPECT_EQ(HitNames(at), (Names{"A"}));
    late->SetActive(true);
    EXPECT_EQ(HitNames(at), (Names{"Late", "A"}));
    // Late is 100 wide, so at 500 it covers 450 to 550 from the centre and no longer reaches the
    // cast point.
    Rect::Of(*late)->SetAnchoredPosition({500, 0});
    EXPECT_EQ(HitNames(at), (Names{"A"}));
}

// A hit filter that destroys a target the cast has not reached yet.
class Destroyer : public MeshGraphic {
  public:
    SceneObject* victim = nullptr;
    bool HitTest(Vec2) const override {
        SceneObject::Destroy(victim);
        return true;
    }
};

TEST_F(UiFixture, ACastSkipsWhatAHitFilterDestroysDuringIt) {
    MakePicture("Back", nullptr, {0, 0}, {100, 100});
    Destroyer* destroyer =
        MakeRect("Destroyer", nullptr, {0, 0}, {100, 100})->GameObject().AddComponent<Destroyer>();
    // Being a later sibling than Destroyer, Victim would be listed between Front and Destroyer if
    // its destruction went unnoticed.
    destroyer->victim = &MakePicture("Victim", nullptr, {0, 0}, {100, 100})->GameObject();
    MakePicture("Front", nullptr, {0, 0}, {100, 100});
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Front", "Destroyer", "Back"}));
}

// Blocks every point outside a hole, like an overlay that lets touches reach one control.
class HoleMask : public MeshGraphic {
  public:
    // Given in the mask's local space, whose origin is the pivot at the rect's middle.
    RectArea hole;
    bool HitTest(Vec2 local) const override { return !hole.Contains(local); }
};

TEST_F(UiFixture, MeshHitFilterDecidesWhichPointsHit) {
    MakePicture("Control", nullptr, {0, 0}, {100, 100});
    HoleMask* mask = MakeRect("Mask", nullptr, {0, 0}, {1080, 1920})->GameObject().AddComponent<HoleMask>();
    // Covers 300 to 310 on both axes, away from the centre, so the mask still blocks there.
    mask->hole = {300, 300, 10, 10};
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Mask", "Control"}));
    // Inside the hole the mask lets the point through.
    mask->hole = {-10, -10, 20, 20};
    // The hole now spans -10 to 10: 30 to the right is outside it and hits the mask, while 5 is
    // inside and reaches Control alone.
    EXPECT_EQ(HitNames(Screen({540 + 30, 960})), (Names{"Mask", "Control"}));
    EXPECT_EQ(HitNames(Screen({540 + 5, 960})), (Names{"Control"}));
}

TEST_F(UiFixture, NestedCanvasDrawsInlineUnlessItOverridesSorting) {
    Picture* panel = MakePicture("Panel", nullptr, {0, 0}, {300, 300});
    Rect* nested = MakeRect("Nested", &panel->GameObject(), {0, 0}, {300, 300});
    Canvas* nestedCanvas = nested->GameObject().AddComponent<Canvas>();
    MakePicture("InNested", &nested->GameObject(), {0, 0}, {50, 50});
    MakePicture("Later", nullptr, {0, 0}, {100, 100});
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"Later", "InNested", "Panel"}));
    // Until now the nested canvas takes its place in the tree, behind Later. With its own order of
    // 1 it sorts ahead of the root canvas's contents, Later included.
    nestedCanvas->SetOverrideSorting(true);
    nestedCanvas->SetSortOrder(1);
    EXPECT_EQ(HitNames(Screen({540, 960})), (Names{"InNested", "Later", "Panel"}));
}

}  // namespace
