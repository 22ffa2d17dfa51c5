#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Engine;
class Label;
class SceneObject;
}  // namespace plat

// The start-up screen "health": the health notice with the rights holder's name, shown for three seconds
// of game time where the channel wants it, then the next scene.
class Health : public plat::Component {
  public:
    static constexpr const char* kSceneName = "health";
    // "著作权人：" followed by the holder's name, in the current language.
    static constexpr const char* kHolderKey = "shell.health.agency";
    static constexpr float kNoticeSeconds = 3;

    // Once per launch, after the first scene has loaded: anything but "health" gives way to it.
    static void Initialize();
    // Makes Initialize run after the engine's first scene (a player's launch; a scene opened alone skips it).
    static void InstallStartUp(plat::Engine& engine);
    // The channels that show no notice: "none", "overseas" and "hwedu".
    static bool ShowsNotice(std::string_view channel);

    void DownHealth();

    void Awake() override;
    void Start() override;
    static void RegisterType();

    plat::Handle<plat::SceneObject> health;
    std::string NextScene;
    plat::Handle<plat::Label> AgencyText;
};
