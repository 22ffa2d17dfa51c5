#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Task.h"
#include "platform/ui/Graphics.h"

namespace Beatloom::UI {

using PanelCallback = std::function<void()>;

// Base of the mixer's panels: a layout whose group opacity fades in when shown and out when hidden,
// on real time so a paused game (time scale 0) still fades.
class BasicPanel : public plat::Component {
  public:
    static constexpr const char* kFadeTask = "Fade";

    // Takes the group opacity (adding one if missing), then Init.
    void Awake() override;
    virtual void Init() {}
    // Activates the panel and fades it in from transparent; the callback runs on the first frame it is
    // opaque.
    virtual void ShowPanel(PanelCallback callback = {});
    // Fades the panel out from opaque; the callback runs on the first frame it is transparent, then
    // the panel's object is destroyed.
    virtual void HidePanel(PanelCallback callback = {});

    float Alpha() const;

    plat::Handle<plat::GroupOpacity> m_canvasGroup;
    // Opacity units per second of real time.
    float mAlphaSpeed = 10;

    // Adds the fields every panel shares to a panel type's registration.
    template <class T>
    static plat::TypeBuilder<T>& RegisterPanelFields(plat::TypeBuilder<T>& type) {
        return type
            .Field("m_canvasGroup",
                   static_cast<plat::Handle<plat::GroupOpacity> T::*>(&BasicPanel::m_canvasGroup))
            .Field("mAlphaSpeed", static_cast<float T::*>(&BasicPanel::mAlphaSpeed))
            .ReadOnly("alpha", [](const T& panel) { return panel.Alpha(); });
    }

  private:
    plat::Task Fade(float target, PanelCallback callback, bool destroyAtEnd);
    void SetAlpha(float alpha);
};

}  // namespace Beatloom::UI
