#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace plat {
class Picture;
}

// A button that loads the scene `mSceneName`.
class SelectSceneBtn : public plat::Component {
  public:
    void Start() override;
    void LoadSelectedScene();
    static void RegisterType();

    std::string mSceneName;
};

// A tile of the mode selection: its own picture is the background, the picture of its child "Icon" the
// game's art. `mColor` (HTML colour text) tints the background at the first frame.
class ModeGameHandle : public plat::Component {
  public:
    plat::Color BackgroundColor() const;
    void SetBackgroundColor(plat::Color color);
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a CSS colour name; anything else is ignored.
    void SetBackgroundColor(std::string_view color);

    void Awake() override;
    void Start() override;
    static void RegisterType();

    plat::Handle<plat::Picture> mBackgroundImg;
    plat::Handle<plat::Picture> mIconImg;
    std::string mColor;
};
