/*
 * Awake makes the copies of the layout under its own object and uses one index across three
 * parallel lists for name, position and scale.
 */
#include "mixer/ui/StageSlots.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Rect.h"

namespace Beatloom {

void StageSlots::Awake() {
    if (mSlotNames.size() != mPositions.size()) {
        plat::Log::Error("StageSlots on " + GameObject().Path() + ": " + std::to_string(mSlotNames.size()) +
                         " names but " + std::to_string(mPositions.size()) +
                         " positions; extra ones are ignored");
    }
    // The shorter list decides: 7 names with 6 positions make 6 slots.
    const std::size_t count = std::min(mSlotNames.size(), mPositions.size());
    for (std::size_t i = 0; i < count; ++i) {
        plat::SceneObject* slot = plat::SceneObject::Instantiate(mTemplate, &GameObject());
        if (!slot) {
            plat::Log::Error("StageSlots on " + GameObject().Path() + ": no layout " + mTemplate);
            // Each slot uses the same layout, so one failure ends the loop.
            return;
        }
        slot->SetName(mSlotNames[i]);
        if (plat::Rect* rect = plat::Rect::Of(*slot)) {
            rect->SetAnchoredPosition(mPositions[i]);
            if (i < mScales.size()) rect->SetLocalScale({mScales[i].x, mScales[i].y, 1});
        }
    }
}

}  // namespace Beatloom
