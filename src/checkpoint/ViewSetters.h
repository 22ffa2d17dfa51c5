#pragma once
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

// Writes to the parts of a view that its layout names; a part the layout leaves out is skipped, so a
// view with fewer parts still works.
inline void ShowIf(const plat::Handle<plat::SceneObject>& object, bool shown) {
    if (plat::SceneObject* o = object.Get()) o->SetActive(shown);
}
inline void SetText(const plat::Handle<plat::Label>& label, std::string_view text) {
    if (plat::Label* l = label.Get()) l->SetText(text);
}
inline void SetPicture(const plat::Handle<plat::Picture>& picture, const plat::SpritePtr& sprite) {
    if (plat::Picture* p = picture.Get()) p->SetSprite(sprite);
}
