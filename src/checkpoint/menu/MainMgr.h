#pragma once
#include <string>

#include "checkpoint/desk/PhotosItem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// The checkpoint game's menu: "Play" leads through the loading screen to the film, the settings panel
// holds the two volume sliders (tenths) and the sound switch, and the album shows the earned photos.
// Its buttons are named "Btn" + the name they pass to ButtonClick.
class MainMgr : public plat::Component {
  public:
    void ButtonClick(const std::string& name);
    void PlaySound();
    void Changed_Sound();
    void Changed_Music();

    void Start() override;
    static void RegisterType();

    plat::Handle<plat::Animator> settingAnimator;
    plat::Handle<plat::Slider> soundSlider;
    plat::Handle<plat::Slider> musicSlider;
    plat::Handle<PhotosItem> photos;
};
