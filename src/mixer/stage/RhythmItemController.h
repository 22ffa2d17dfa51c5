#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class GridLayout;
}

namespace Beatloom {

class GameModel;

// The palette: a grid of icons, one per row of the role table for the current theme and colour,
// rebuilt on every theme or colour change. Sound rows become copies of "UI/RhythmItem", command rows
// copies of "UI/CommandItem"; reward rows appear only while the channel offers rewards.
//
// The palette object carries this component and a GridLayout; the grid places the icons once after
// each rebuild and is then switched off, so a dragged icon is not pulled back into its cell.
//
// What the game scene provides around it: the palette sits on the game panel's bottom bar, an object
// named "Bottom" over which drops are refused; the stage roles (copies of the layout "UI/StageRole",
// named "Role1" ... "Role7" under "Stage") share one canvas tree with the palette, because an icon
// looks for its target by a ray cast into its outermost canvas. Each icon template's root is a grid
// cell; the icon itself sits centred in it, so its home is the cell's authored position (0, 0).
class RhythmItemController : public plat::Component {
  public:
    static constexpr const char* kRhythmItemTemplate = "UI/RhythmItem";
    static constexpr const char* kCommandItemTemplate = "UI/CommandItem";

    GameModel* mGameModel = nullptr;
    plat::Handle<plat::GridLayout> mGridLayoutGroup;

    void GenerateRhythmItem();

    void Awake() override;
    void Start() override;

    static void RegisterType();

  private:
    plat::Task SwitchGridOffNextFrame();
};

}  // namespace Beatloom
