#pragma once

namespace plat {

class Engine;

// Everything an engine needs from the platform before a game registers its own types: the interface,
// sound and animation types, animation tracks bound to interface rects and pictures, the layout
// template loader and the layout scenes of the "Scenes" resource folder. Both backends' runs call it.
void RegisterPlatform(Engine& engine);

}  // namespace plat
