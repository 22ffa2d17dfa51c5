/*
 * Finds buttons under a root by the prefix of their object names and, on a click, forwards the
 * rest of the name to one shared callback.
 */
#include "checkpoint/services/RouterButtons.h"

#include <memory>
#include <vector>

#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

void BindRouterButtons(plat::SceneObject& root, const plat::Component& router,
                       std::function<void(const std::string& name)> route) {
    // Shared so that the click handlers hold one callable between them instead of a copy each.
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(route));
    std::vector<plat::Button*> buttons;
    root.GetComponentsInChildren(buttons, true);
    for (plat::Button* button : buttons) {
        const std::string& objectName = button->GameObject().Name();
        // The size test skips a button named just "Btn", which would route an empty name;
        // "BtnHome" routes "Home".
        if (!objectName.starts_with(kRouterButtonPrefix) || objectName.size() == kRouterButtonPrefix.size()) {
            continue;
        }
        std::string name = objectName.substr(kRouterButtonPrefix.size());
        plat::BindClick(*button, router, [shared, name = std::move(name)] { (*shared)(name); });
    }
}
