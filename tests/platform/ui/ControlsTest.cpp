/*
 * Drives buttons, toggles, sliders and a grid layout the way a player would, with pointer presses
 * and releases on a canvas from the shared fixture. Pointer feeds a control, whose callbacks
 * record what happened, and the tests compare those records with the visible state: tints,
 * checkmarks and fill anchors. The grid has no pointer input; it places its children when Step
 * runs a frame.
 */
#include "UiFixture.h"

using namespace plat;

namespace {

TEST_F(UiFixture, ButtonClicksOnlyWhileInteractableAndTintsWhilePressed) {
    Picture* face = MakePicture("Button", nullptr, {0, 0}, {200, 100});
    Button* button = face->GameObject().AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&] { ++clicks; });
    // Positions are in a 1080 by 1920 design space, whose centre this is; Screen turns them into
    // the pixels that Pointer takes.
    const Vec2 at = Screen({540, 960});

    Pointer(at, true);
    EXPECT_EQ(face->StateTint(), Selectable::kPressedTint);
    Pointer(at, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face->StateTint(), Color::White());

    // A group above switches it off, and shows it.
    GroupOpacity* group = canvasObject_->AddComponent<GroupOpacity>();
    group->SetInteractable(false);
    EXPECT_EQ(face->StateTint(), Selectable::kDisabledTint);
    Pointer(at, true);
    Pointer(at, false);
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    // With the group back on, the button's own switch alone must block the click: both have to
    // allow it.
    button->SetInteractable(false);
    Pointer(at, true);
    Pointer(at, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsCheckmark) {
    Picture* box = MakePicture("Toggle", nullptr, {0, 0}, {100, 100});
    Picture* mark = MakePicture("Check", &box->GameObject(), {0, 0}, {50, 50});
    Toggle* toggle = box->GameObject().AddComponent<Toggle>();
    toggle->SetCheckmark(mark);
    std::vector<bool> changes;
    toggle->OnValueChanged().Add([&](bool on) { changes.push_back(on); });
    EXPECT_FALSE(mark->Enabled());

    const Vec2 at = Screen({540, 960});
    Pointer(at, true);
    Pointer(at, false);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->Enabled());
    toggle->SetIsOn(true);  // no change, no call
    // Moves the checkmark but skips the callback, so changes holds just the click's true.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->Enabled());
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(UiFixture, SliderWithWholeNumbersRoundsClampsAndFollowsTheDrag) {
    Picture* track = MakePicture("Slider", nullptr, {0, 0}, {1000, 40});
    Slider* slider = track->GameObject().AddComponent<Slider>();
    Rect* fill = MakeRect("Fill", &track->GameObject(), {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    slider->SetFillRect(fill);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> changes;
    slider->OnValueChanged().Add([&](float v) { changes.push_back(v); });

    struct Case {
        float set, expected;
    };
    // Rounding goes to the nearest whole number, and the range from 0 to 10 clamps: 12 gives 10.
    // Neighbouring results differ, so the five sets make five calls.
    for (Case c : {Case{3.4f, 3}, Case{3.6f, 4}, Case{-2, 0}, Case{12, 10}, Case{7.5f, 8}}) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{3, 4, 0, 10, 8}));
    EXPECT_NEAR(fill->AnchorMax().x, 0.8f, 1e-6f);

    // Press at 21% of the track, drag to 69%.
    changes.clear();
    // The track is 1000 wide around 540, so it starts at 40. 210 / 1000 * 10 = 2.1 rounds to 2,
    // and 6.9 to 7; the release at the same place adds no change.
    Pointer(Screen({40 + 210, 960}), true);
    Pointer(Screen({40 + 690, 960}), true);
    Pointer(Screen({40 + 690, 960}), false);
    EXPECT_EQ(changes, (std::vector<float>{2, 7}));
    EXPECT_EQ(slider->Value(), 7);
}

TEST_F(UiFixture, GridPlacesActiveChildrenWhileEnabledAndKeepsThemWhenOff) {
    Rect* palette = MakeRect("Palette", nullptr, {0, 0}, {400, 400});
    GridLayout* grid = palette->GameObject().AddComponent<GridLayout>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 20});
    grid->SetColumnCount(3);
    std::vector<Rect*> cells;
    for (const char* name : {"A", "B", "Hidden", "C", "D"})
        cells.push_back(MakeRect(name, &palette->GameObject(), {0, 0}, {5, 5}));
    cells[2]->GameObject().SetActive(false);

    Step();
    // Palette top-left in world: (340, 1160); cell centres follow in rows of three.
    ExpectNear(cells[0]->WorldPosition(), {340 + 50, 1160 - 25});
    // Columns are 100 + 10 apart and rows 50 + 20. Hidden takes no cell, so C is third and D opens
    // the second row.
    ExpectNear(cells[1]->WorldPosition(), {340 + 160, 1160 - 25});
    ExpectNear(cells[3]->WorldPosition(), {340 + 270, 1160 - 25});
    ExpectNear(cells[4]->WorldPosition(), {340 + 50, 1160 - 95});
    ExpectNear(cells[4]->Size(), {100, 50});

    // Switched off, it leaves the children where they are; LayOutNow still places them.
    grid->SetEnabled(false);
    cells[0]->SetAnchoredPosition({0, 0});
    Step();
    ExpectNear(cells[0]->AnchoredPosition(), {0, 0});
    grid->LayOutNow();
    ExpectNear(cells[0]->WorldPosition(), {340 + 50, 1160 - 25});

    // Switched back on, a newly shown child takes its place in the order.
    grid->SetEnabled(true);
    cells[2]->GameObject().SetActive(true);
    Step();
    // Hidden now takes the third cell by its place among the children and pushes C into the second
    // row.
    ExpectNear(cells[2]->WorldPosition(), {340 + 270, 1160 - 25});
    ExpectNear(cells[3]->WorldPosition(), {340 + 50, 1160 - 95});
}

}  // namespace
