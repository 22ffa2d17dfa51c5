#pragma once
#include <functional>

#include "mixer/model/RhythmTheme.h"
#include "mixer/ui/BasicPanel.h"
#include "platform/arch/EventBus.h"
#include "platform/core/Object.h"

namespace plat {
class Button;
class Label;
class Picture;
}  // namespace plat

namespace Beatloom {
class GameModel;
class ResSystem;
class RhythmSystem;
}  // namespace Beatloom

namespace Beatloom::UI {

// The mixer's screens. Each finds its parts by path in its own layout when created, takes the model and
// systems from the process-wide mixer, and wires its buttons and event handlers at its first frame.

class MainMenuPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "MainMenuPanel";
    void Init() override;
    void Start() override;
    // Fades in and tells the channel the main menu is up.
    void ShowPanel(PanelCallback callback = {}) override;

    plat::Handle<plat::Picture> mBackground;
    plat::Handle<plat::Button> mStartBtn;
    plat::Handle<plat::Button> mMixesBtn;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;
};

// The theme screen: the current theme's splash, with the theme list open above it.
class ThemePanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "ThemePanel";
    void Init() override;
    void Start() override;
    void ShowSplash();

    plat::Handle<plat::Picture> mBackground;
    plat::Handle<plat::Button> mHomeBtn;
    plat::Handle<plat::Button> mThemeBtn;
    plat::Handle<plat::Button> mStartBtn;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;
};

// The list of visible themes, one button each, built once per opening.
class MiniThemePanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "MiniThemePanel";
    static constexpr const char* kButtonTemplate = "UI/MiniThemeBtn";
    void Init() override;
    void Start() override;
    // Fades in and tells the channel the theme list is up.
    void ShowPanel(PanelCallback callback = {}) override;
    // "Secret combos: 3/8 found" at the foot of the list.
    void ShowFoundCombos();

    plat::Handle<plat::SceneObject> gridTransform;
    plat::Handle<plat::Button> mCloseBtn;
    GameModel* mGameModel = nullptr;
};

// One button of the theme list.
class GameThemeItem : public plat::Component {
  public:
    void Awake() override;
    void Start() override;

    const RhythmTheme* Theme() const { return mTheme; }
    // Shows the theme's icon (current colour) and name.
    void SetTheme(const RhythmTheme& theme);

    plat::Handle<plat::Picture> mIconImg;
    plat::Handle<plat::Button> mButton;
    plat::Handle<plat::Label> mThemeNameTxt;
    const RhythmTheme* mTheme = nullptr;
    // Runs with the theme command, while the transition fades in.
    std::function<void()> callback;
};

// The game screen's frame: background, bars and the home, theme, clear and pause buttons.
class GamePanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "GamePanel";
    void Init() override;
    void Start() override;
    // Bars tinted for the current colour, the current variant's background.
    void ShowCurrentLook();
    // The same for the given colour. A colour change swaps the background too: a theme change arrives
    // while the old colour is still current, and only the colour that follows names the right variant.
    void ShowLook(const std::string& color);

    void Click_Home();
    void Click_Theme();
    void Click_Remove();
    void Click_Pause();

    plat::Handle<plat::Picture> mContent;
    plat::Handle<plat::Picture> mTop;
    plat::Handle<plat::Picture> mBottom;
    plat::Handle<plat::Button> mHomeBtn;
    plat::Handle<plat::Button> mThemeBtn;
    plat::Handle<plat::Button> mRemoveBtn;
    plat::Handle<plat::Button> mPauseBtn;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;
    RhythmSystem* mRhythmSystem = nullptr;
};

// A banner inside another layout that starts the special theme, which the list does not show.
class SuperGlimboPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "SuperGlimboPanel";
    static constexpr const char* kThemeId = "SuperGlimbo";
    void Init() override;
    void Click_Start();

    plat::Handle<plat::Button> mStartBtn;
};

// Two pages of first-use help over the game screen.
class TutorialPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "TutorialPanel";
    void Init() override;

    void Click_Next();
    void Click_Prev();
    void Click_Agree();

    plat::Handle<plat::SceneObject> mPage1;
    plat::Handle<plat::SceneObject> mPage2;
};

}  // namespace Beatloom::UI
