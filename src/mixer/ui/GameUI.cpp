/*
 * Opens panels from layouts and keeps a handle to the newest one per type name. Instance finds or
 * builds the manager, ShowPanel instantiates a layout under it, records the panel and starts its
 * fade, and HidePanel drops the record and fades the panel out. The panels destroy themselves
 * after fading, so the map holds handles and does not own them.
 */
#include "mixer/ui/GameUI.h"

#include "platform/core/Engine.h"
#include "platform/core/Fault.h"
#include "platform/core/KnownInstance.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Beatloom::UI {

GameUI* GameUI::Instance() {
    if (GameUI* known = plat::FindKnown(sInstance)) return known;
    if (!plat::Engine::Exists()) return nullptr;
    plat::SceneObject* object = plat::SceneObject::Instantiate(kTemplate);
    // The layout loader has reported a layout that is missing or broken.
    if (!object) return nullptr;
    object->SetName(kObjectName);
    GameUI* made = object->GetComponent<GameUI>();
    if (!made) {
        plat::Faults::Report(std::string(kTemplate) + ".json: the layout holds no GameUI component");
        plat::SceneObject::Destroy(object);
        return nullptr;
    }
    sInstance = made;
    return made;
}

void GameUI::Awake() {
    // Keeps the first manager; a later one does not displace it.
    if (!sInstance) sInstance = this;
}

BasicPanel* GameUI::ShowPanel(std::string_view typeName, PanelCallback callback) {
    const std::string path = kTemplatePrefix + std::string(typeName);
    plat::SceneObject* object = plat::SceneObject::Instantiate(path, &GameObject());
    // The layout loader has reported a layout that is missing or broken.
    if (!object) return nullptr;
    BasicPanel* panel = object->GetComponent<BasicPanel>();
    if (!panel) {
        plat::Faults::Report(path + ".json: the layout holds no panel");
        plat::SceneObject::Destroy(object);
        return nullptr;
    }
    // Replaces an older entry of the same type, so later lookups reach the new panel.
    panelDic.insert_or_assign(std::string(typeName), plat::Handle<BasicPanel>(panel));
    panel->ShowPanel(std::move(callback));
    return panel;
}

void GameUI::HidePanel(std::string_view typeName, PanelCallback callback) {
    auto it = panelDic.find(typeName);
    if (it == panelDic.end()) return;
    plat::Handle<BasicPanel> panel = it->second;
    // The entry goes before the fade starts: while the panel fades, GetPanel gives null and a
    // second HidePanel does nothing.
    panelDic.erase(it);
    // A panel that already went away by itself has nothing left to fade.
    if (BasicPanel* live = panel.Get()) live->HidePanel(std::move(callback));
}

BasicPanel* GameUI::GetPanel(std::string_view typeName) const {
    auto it = panelDic.find(typeName);
    // An entry can outlast its panel; its handle then yields null, the same answer as no entry.
    return it == panelDic.end() ? nullptr : it->second.Get();
}

std::vector<std::string> GameUI::OpenPanelNames() const {
    std::vector<std::string> names;
    for (const auto& [name, panel] : panelDic) names.push_back(name);
    return names;
}

}  // namespace Beatloom::UI
