/*
 * Gathers the registration of the stage components in one call; each type describes its own fields
 * and operations in its RegisterType. A new stage component needs its include and its line here,
 * or this call will not make it known to the registry.
 */
#include "mixer/stage/StageTypes.h"

#include "mixer/stage/ComboBonus.h"
#include "mixer/stage/EffectPauseBtn.h"
#include "mixer/stage/RecordBtn.h"
#include "mixer/stage/RhythmItem.h"
#include "mixer/stage/RhythmItemController.h"
#include "mixer/stage/RoleBodyController.h"
#include "mixer/stage/RoleController.h"
#include "mixer/stage/RoleEyeController.h"
#include "mixer/stage/RoleProgressItem.h"

namespace Beatloom {

void RegisterStageTypes() {
    RoleController::RegisterType();
    RoleBodyController::RegisterType();
    RoleProgressItem::RegisterType();
    RoleEyeController::RegisterType();
    RealInput::RegisterType();
    RhythmItem::RegisterType();
    CommandItem::RegisterType();
    RhythmItemController::RegisterType();
    EffectPauseBtn::RegisterType();
    RecordBtn::RegisterType();
    ComboBonus::RegisterType();
}

}  // namespace Beatloom
