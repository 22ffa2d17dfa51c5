#pragma once

// Makes the player data, sound and sound switch known to the registry (layouts, dump, delayed calls).
void RegisterServiceTypes();
