#pragma once
#include <string>

#include "platform/data/Sprite.h"

namespace plat {
class Picture;
class SceneObject;
}  // namespace plat

namespace Beatloom {

// Shows the sprite; a missing one hides the picture instead of drawing a plain box.
void ShowSpriteOrNothing(plat::Picture& picture, plat::SpritePtr sprite);

// The key under which an object's tasks run in the keyed runner: its instance id as decimal text.
std::string TaskKeyOf(const plat::SceneObject& object);

// The named child's picture, or null (with a warning naming the missing part).
plat::Picture* ChildPicture(const plat::SceneObject& owner, const char* path, const char* component);

}  // namespace Beatloom
