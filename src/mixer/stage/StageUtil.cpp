/*
 * Small helpers shared by stage components for showing sprites, naming tasks and finding child
 * pictures.
 */
#include "mixer/stage/StageUtil.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

namespace Beatloom {

void ShowSpriteOrNothing(plat::Picture& picture, plat::SpritePtr sprite) {
    // The null test has to come before the move below, which may leave the pointer empty and would
    // then disable a picture that has a sprite.
    picture.SetEnabled(sprite != nullptr);
    picture.SetSprite(std::move(sprite));
}

std::string TaskKeyOf(const plat::SceneObject& object) {
    return std::to_string(object.InstanceId());
}

plat::Picture* ChildPicture(const plat::SceneObject& owner, const char* path, const char* component) {
    plat::SceneObject* child = owner.Find(path);
    plat::Picture* picture = child ? child->GetComponent<plat::Picture>() : nullptr;
    if (!picture) {
        plat::Log::Warning(std::string(component) + ": " + owner.Path() + " has no picture \"" + path + "\"");
    }
    return picture;
}

}  // namespace Beatloom
