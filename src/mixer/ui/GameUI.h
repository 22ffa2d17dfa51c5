#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/ui/BasicPanel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Beatloom::UI {

// The scene's panel manager: opens panels by type from the layouts "UI/" + type name, as children of
// its own object, and remembers the newest open panel of each type. Each panel type names itself with
// a static kTypeName, the same name it is registered under.
class GameUI : public plat::Component {
  public:
    static constexpr const char* kTemplate = "UI/GameUI";
    static constexpr const char* kObjectName = "GameUI";
    static constexpr const char* kTemplatePrefix = "UI/";

    // The known live manager, else the first one among the loaded objects, else one made from
    // kTemplate; null when there is none and the layout is missing.
    static GameUI* Instance();

    // Opens a new panel of the type and shows it; an earlier one of the same type stays on screen but
    // is no longer reachable here. Null (with an error logged) when the layout is missing or holds no
    // such panel.
    template <class T>
    T* ShowPanel(PanelCallback callback = {}) {
        return dynamic_cast<T*>(ShowPanel(T::kTypeName, std::move(callback)));
    }
    // Hides the open panel of the type; nothing happens (the callback does not run) when none is open.
    template <class T>
    void HidePanel(PanelCallback callback = {}) {
        HidePanel(T::kTypeName, std::move(callback));
    }
    template <class T>
    T* GetPanel() const {
        return dynamic_cast<T*>(GetPanel(T::kTypeName));
    }

    BasicPanel* ShowPanel(std::string_view typeName, PanelCallback callback);
    void HidePanel(std::string_view typeName, PanelCallback callback);
    BasicPanel* GetPanel(std::string_view typeName) const;
    // Type names with an entry, for the inspector.
    std::vector<std::string> OpenPanelNames() const;

    void Awake() override;

    std::map<std::string, plat::Handle<BasicPanel>, std::less<>> panelDic;

  private:
    static inline plat::Handle<GameUI> sInstance;
};

}  // namespace Beatloom::UI
