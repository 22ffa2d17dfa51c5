#pragma once
#include <functional>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace plat {

// Makes every click of `button` run `click` while `owner` lives: a button that outlives the component
// that bound it (the component removed, the button kept) runs nothing.
inline void BindClick(Button& button, const Object& owner, std::function<void()> click) {
    button.OnClick().Add([life = owner.LifeToken(), click = std::move(click)] {
        if (life->alive) click();
    });
}

// The same for the button on `object`; an object that is missing or has no button binds nothing.
inline bool BindClick(SceneObject* object, const Object& owner, std::function<void()> click) {
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) return false;
    BindClick(*button, owner, std::move(click));
    return true;
}

}  // namespace plat
