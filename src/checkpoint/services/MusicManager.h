#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The global sound switch: the stored key "music" (1 on, 0 off) sets the master volume of every
// sound, whatever the effect and music volumes. Read each frame, so a switch anywhere shows at once;
// any other stored value changes nothing. `music_on` shows while on (pressing it switches off),
// `music_off` while off (pressing it switches on).
class MusicManager : public plat::Component {
  public:
    static constexpr const char* kKey = "music";

    // Bound to the on and off buttons.
    void setMusic(int num);

    void Awake() override;
    void Start() override;
    void Update() override;
    static void RegisterType();

    plat::Handle<plat::SceneObject> music_on;
    plat::Handle<plat::SceneObject> music_off;
};
