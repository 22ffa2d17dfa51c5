#pragma once

namespace Beatloom {

// Makes the mixer's panel and scene component types known to the registry.
void RegisterMixerUiTypes();

}  // namespace Beatloom
