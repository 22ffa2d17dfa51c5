#pragma once

namespace plat {

class Engine;

// The interface, sound and animation component types, and animation tracks bound to interface rects
// and pictures. Safe to repeat.
void RegisterPlatformTypes();

// Everything an engine needs from the platform before a game registers its own types: the types above,
// the layout template loader and the layout scenes of the "Scenes" resource folder. Both backends' runs
// call it.
void RegisterPlatform(Engine& engine);

}  // namespace plat
