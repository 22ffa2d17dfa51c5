#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Beatloom {

// Fills its object with copies of one layout, one per slot, named and placed as authored; the game
// panel's stage gets its characters this way instead of seven pasted copies of the character layout.
class StageSlots : public plat::Component {
  public:
    void Awake() override;

    std::string mTemplate;
    std::vector<std::string> mSlotNames;
    std::vector<plat::Vec2> mPositions;
    std::vector<plat::Vec2> mScales;  // optional, per slot; 1 when missing
};

}  // namespace Beatloom
