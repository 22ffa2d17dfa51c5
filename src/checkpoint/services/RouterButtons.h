#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

// Controls that pass a name to a router (the menu's ButtonClick, the desk's Button_Click) are
// buttons named "Btn" + that name. Binds every such button below `root`, shown or hidden, to call
// `route` with its name while `router` lives.
void BindRouterButtons(plat::SceneObject& root, const plat::Component& router,
                       std::function<void(const std::string& name)> route);

inline constexpr std::string_view kRouterButtonPrefix = "Btn";
