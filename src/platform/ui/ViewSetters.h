#pragma once
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

namespace plat {

// Writes to the parts of a view that its layout names; a part the layout leaves out is skipped, so a
// view with fewer parts still works.
inline void ShowIf(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}
inline void SetText(const Handle<Label>& label, std::string_view text) {
    if (Label* l = label.Get()) l->SetText(text);
}
inline void SetPicture(const Handle<Picture>& picture, const SpritePtr& sprite) {
    if (Picture* p = picture.Get()) p->SetSprite(sprite);
}

}  // namespace plat
