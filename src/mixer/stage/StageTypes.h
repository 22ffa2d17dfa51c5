#pragma once

namespace Beatloom {

// Makes the stage and palette component types known to the registry (layouts, the driver's dump).
void RegisterStageTypes();

}  // namespace Beatloom
