#pragma once
#include <functional>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace plat {

// Makes every call of `handlers` (a control's clicks or value changes) run `call` while `owner` lives:
// a control that outlives the component that bound it (the component removed, the control kept) runs
// nothing.
template <class... Args>
void BindWhileAlive(HandlerList<Args...>& handlers, const Object& owner,
                    std::type_identity_t<std::function<void(Args...)>> call) {
    handlers.Add([life = owner.LifeToken(), call = std::move(call)](Args... args) {
        if (life->alive) call(args...);
    });
}

inline void BindClick(Button& button, const Object& owner, std::function<void()> click) {
    BindWhileAlive(button.OnClick(), owner, std::move(click));
}

// The same for the button on `object`; an object that is missing or has no button binds nothing.
inline bool BindClick(SceneObject* object, const Object& owner, std::function<void()> click) {
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) return false;
    BindClick(*button, owner, std::move(click));
    return true;
}

}  // namespace plat
