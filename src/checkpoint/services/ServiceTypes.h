#pragma once

// Makes the player data, sound, sound switch and operation calls known to the registry (layouts, dump,
// delayed calls).
void RegisterServiceTypes();
