#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Controls.h"

// Makes every click of `button` call `action` on `owner` while the owner lives: a button that outlives
// the component (the component removed, the button kept) calls nothing.
template <class C>
void CallOnClick(plat::Button& button, C& owner, void (C::*action)()) {
    button.OnClick().Add([target = plat::Handle<C>(&owner), action] {
        if (C* live = target.Get()) (live->*action)();
    });
}
