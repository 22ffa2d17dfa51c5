/*
 * Wires the mixer's panels to its model and systems: panels find their layout parts by path, and
 * button clicks open or close panels through GameUI, send commands, load scenes or drive
 * RhythmSystem. Init runs from BasicPanel's Awake and gathers the parts and systems, so Start can
 * rely on them when it attaches clicks and events. Going between the main menu and ThemePanel is
 * chained by callbacks, the next panel opening when the old one has faded out. Theme choices go
 * out as ChangeThemeCommand, while ThemePanel and GamePanel redraw on ThemeChangeEvent.
 */
#include "mixer/ui/MixerPanels.h"

#include <string>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/ComboSystem.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/MixesPanel.h"
#include "mixer/ui/SceneController.h"
#include "mixer/ui/ThemeCommands.h"
#include "mixer/ui/ThemeText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"
#include "shell/Localization.h"

namespace Beatloom::UI {
namespace {

// A part of a panel's layout by path; a missing one is named in the log and stays empty.
template <class T>
T* Part(const plat::Component& owner, const char* path) {
    plat::SceneObject* object = owner.GameObject().Find(path);
    T* part = object ? object->GetComponent<T>() : nullptr;
    if (!part) {
        // The wording tells the two failures apart: no child at that path, or a child without a
        // component of type T.
        plat::Log::Warning(owner.GameObject().Name() + ": no " +
                           (object ? "component of the right kind on " : "") + "child '" + path + "'");
    }
    return part;
}

plat::SceneObject* Child(const plat::Component& owner, const char* path) {
    plat::SceneObject* object = owner.GameObject().Find(path);
    if (!object) plat::Log::Warning(owner.GameObject().Name() + ": no child '" + path + "'");
    return object;
}

void OnClick(const plat::Handle<plat::Button>& button, std::function<void()> action) {
    // A part the layout lacks leaves an empty handle, so its button goes without an action and the
    // rest of the panel still works.
    if (plat::Button* live = button.Get()) live->OnClick().Add(std::move(action));
}

void ShowSprite(const plat::Handle<plat::Picture>& picture, plat::SpritePtr sprite) {
    if (plat::Picture* live = picture.Get()) live->SetSprite(std::move(sprite));
}

template <class T>
void Open(PanelCallback callback = {}) {
    if (GameUI* ui = GameUI::Instance()) ui->ShowPanel<T>(std::move(callback));
}

template <class T>
void Close(PanelCallback callback = {}) {
    // With no open panel of type T the callback is dropped, so an Open chained in it does not
    // happen either.
    if (GameUI* ui = GameUI::Instance()) ui->HidePanel<T>(std::move(callback));
}

BeatloomProj& Mixer() {
    return BeatloomProj::Interface();
}

}  // namespace

// ---- MainMenuPanel

void MainMenuPanel::Init() {
    mBackground = Part<plat::Picture>(*this, "Panel");
    mStartBtn = Part<plat::Button>(*this, "Panel/StartBtn");
    mMixesBtn = Part<plat::Button>(*this, "Panel/MixesBtn");
    mGameModel = Mixer().GetModel<GameModel>();
    mResSystem = Mixer().GetSystem<ResSystem>();
}

void MainMenuPanel::Start() {
    // The inner callback runs at the end of the fade, just before this panel is destroyed. It
    // captures nothing and reaches GameUI afresh, so it does not depend on the panel.
    OnClick(mStartBtn, [] { Close<MainMenuPanel>([] { Open<ThemePanel>(); }); });
    OnClick(mMixesBtn, [] { Open<MixesPanel>(); });
}

void MainMenuPanel::ShowPanel(PanelCallback callback) {
    BasicPanel::ShowPanel(std::move(callback));
    Constant::Instance().changeState(1);
}

// ---- ThemePanel

void ThemePanel::Init() {
    mBackground = Part<plat::Picture>(*this, "Panel");
    mHomeBtn = Part<plat::Button>(*this, "Panel/HomeBtn");
    mThemeBtn = Part<plat::Button>(*this, "Panel/ThemeBtn");
    mStartBtn = Part<plat::Button>(*this, "Panel/StartBtn");
    mGameModel = Mixer().GetModel<GameModel>();
    mResSystem = Mixer().GetSystem<ResSystem>();
}

void ThemePanel::Start() {
    OnClick(mHomeBtn, [] { Close<ThemePanel>([] { Open<MainMenuPanel>(); }); });
    OnClick(mThemeBtn, [] { Open<MiniThemePanel>(); });
    OnClick(mStartBtn, [] {
        Constant::Instance().changeState(2);
        SceneController::LoadScene(SceneController::kGameScene);
    });
    // The handler captures this, so its registration must end with the panel; otherwise a later
    // theme change would call into a destroyed object.
    Mixer()
        .RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { ShowSplash(); })
        .UnRegisterWhenDestroyed(*this);
    // The event tells only of later changes, so the current theme is drawn once here.
    ShowSplash();
    Open<MiniThemePanel>();
}

void ThemePanel::ShowSplash() {
    if (const RhythmTheme* theme = mGameModel->CurrentTheme()) {
        ShowSprite(mBackground, mResSystem->GetSlpash(*theme, mGameModel->CurrentColor()));
    }
}

// ---- MiniThemePanel

void MiniThemePanel::Init() {
    mCloseBtn = Part<plat::Button>(*this, "Panel/Background/CloseBtn");
    mGameModel = Mixer().GetModel<GameModel>();
}

void MiniThemePanel::ShowPanel(PanelCallback callback) {
    BasicPanel::ShowPanel(std::move(callback));
    Constant::Instance().changeState(5);
}

void MiniThemePanel::Start() {
    OnClick(mCloseBtn, [] { Close<MiniThemePanel>(); });
    // Comes ahead of the early returns below, so a missing grid or button layout does not cost the
    // panel its combo count.
    ShowFoundCombos();
    plat::SceneObject* grid = gridTransform.Get();
    if (!grid) {
        plat::Log::Warning(GameObject().Name() + ": gridTransform is not set; the theme list stays empty");
        return;
    }
    for (const RhythmTheme& theme : mGameModel->Themes()) {
        if (theme.IsHide) continue;
        plat::SceneObject* button = plat::SceneObject::Instantiate(kButtonTemplate, grid);
        GameThemeItem* item = button ? button->GetComponent<GameThemeItem>() : nullptr;
        if (!item) {
            plat::Log::Error(std::string("MiniThemePanel: the layout ") + kButtonTemplate +
                             " is missing or holds no GameThemeItem");
            // A button made without the needed component is removed so that it does not stay in
            // the grid. The loop then ends, because the remaining themes would use the same
            // layout.
            if (button) plat::SceneObject::Destroy(button);
            return;
        }
        item->SetTheme(theme);
        // Setting this after Instantiate is in time, because the item's click handler reads the
        // field when clicked.
        item->callback = [] { Close<MiniThemePanel>(); };
    }
}

void MiniThemePanel::ShowFoundCombos() {
    // How many there are and how many are found; never what a combo needs.
    const ComboSystem* combos = Mixer().GetSystem<ComboSystem>();
    plat::SceneObject* found = GameObject().Find("Panel/Background/Combos");
    plat::Label* label = found ? found->GetComponent<plat::Label>() : nullptr;
    if (!label || !combos) return;
    const int total = combos->TotalCount();
    // With no combos at all the label is hidden. With 3 found of 12, the text inserted below is
    // "3/12".
    found->SetActive(total > 0);
    label->SetText(LocalizationManager::GetInstance().Format(
        "mixer.combos.found", std::to_string(combos->FoundCount()) + "/" + std::to_string(total)));
}

// ---- GameThemeItem

void GameThemeItem::Awake() {
    mIconImg = GetComponent<plat::Picture>();
    mButton = GetComponent<plat::Button>();
    mThemeNameTxt = Part<plat::Label>(*this, "ThemeName");
}

void GameThemeItem::SetTheme(const RhythmTheme& theme) {
    // Keeps the address and not a copy, so the theme passed in must outlive this item.
    mTheme = &theme;
    GameModel* model = Mixer().GetModel<GameModel>();
    ShowSprite(mIconImg, Mixer().GetSystem<ResSystem>()->GetThemeIcon(theme, model->CurrentColor()));
    if (plat::Label* label = mThemeNameTxt.Get()) ShowThemeName(*label, theme);
}

void GameThemeItem::Start() {
    // Both mTheme and callback are read at the click, so SetTheme and the callback may be set
    // before or after Start.
    OnClick(mButton, [this] { Mixer().SendCommand(ChangeThemeCommand(mTheme, callback)); });
}

// ---- GamePanel

void GamePanel::Init() {
    mContent = Part<plat::Picture>(*this, "Content");
    mTop = Part<plat::Picture>(*this, "Top");
    mBottom = Part<plat::Picture>(*this, "Bottom");
    mHomeBtn = Part<plat::Button>(*this, "Top/HomeBtn");
    mThemeBtn = Part<plat::Button>(*this, "Top/ThemeBtn");
    mRemoveBtn = Part<plat::Button>(*this, "Top/RemoveBtn");
    mPauseBtn = Part<plat::Button>(*this, "Top/PauseBtn");
    mGameModel = Mixer().GetModel<GameModel>();
    mResSystem = Mixer().GetSystem<ResSystem>();
    mRhythmSystem = Mixer().GetSystem<RhythmSystem>();
}

void GamePanel::Start() {
    // Draws the present theme and color at once; the two events below cover changes from then on.
    ShowCurrentLook();
    OnClick(mHomeBtn, [this] { Click_Home(); });
    OnClick(mThemeBtn, [this] { Click_Theme(); });
    OnClick(mRemoveBtn, [this] { Click_Remove(); });
    OnClick(mPauseBtn, [this] { Click_Pause(); });
    Mixer()
        .RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { ShowCurrentLook(); })
        .UnRegisterWhenDestroyed(*this);
    // Passes on the color the event carries, so the redraw does not depend on the model having
    // been updated already.
    Mixer()
        .RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent& e) { ShowLook(e.color); })
        .UnRegisterWhenDestroyed(*this);
}

void GamePanel::ShowCurrentLook() {
    ShowLook(mGameModel->CurrentColor());
}

void GamePanel::ShowLook(const std::string& color) {
    const RhythmTheme* theme = mGameModel->CurrentTheme();
    if (!theme) return;
    // The match is exact: any other string, an empty one included, takes the dark panel color.
    const plat::Color tint = color == "Light" ? theme->LightPanelColor : theme->DarkPanelColor;
    for (const auto& bar : {mTop, mBottom}) {
        if (plat::Picture* live = bar.Get()) live->SetColor(tint);
    }
    ShowSprite(mContent, mResSystem->GetGameBackground(*theme, color));
}

void GamePanel::Click_Home() {
    Constant::Instance().changeState(3);
    SceneController::LoadScene(SceneController::kMainScene);
}

void GamePanel::Click_Theme() {
    Open<MiniThemePanel>();
}

void GamePanel::Click_Remove() {
    mRhythmSystem->CleanAllRole(false);
}

void GamePanel::Click_Pause() {
    // Asks the system for its state at each click and keeps no flag here, so the button stays
    // right when something else pauses or resumes.
    if (mRhythmSystem->IsPaused()) {
        mRhythmSystem->Resume();
    } else {
        mRhythmSystem->Pause();
    }
}

// ---- SuperGlimboPanel

void SuperGlimboPanel::Init() {
    mStartBtn = Part<plat::Button>(*this, "Panel/StartBtn");
    OnClick(mStartBtn, [this] { Click_Start(); });
}

void SuperGlimboPanel::Click_Start() {
    const RhythmTheme* special = nullptr;
    // Looks through hidden themes too, unlike the theme list in MiniThemePanel, and stops at the
    // first with this ID.
    for (const RhythmTheme& theme : Mixer().GetModel<GameModel>()->Themes()) {
        if (theme.ID == kThemeId) {
            special = &theme;
            break;
        }
    }
    Mixer().SendCommand(ChangeThemeCommand(special));
}

// ---- TutorialPanel

void TutorialPanel::Init() {
    mPage1 = Child(*this, "Background/Page_1");
    mPage2 = Child(*this, "Background/Page_2");
    // The page buttons are needed only for wiring, so they are not kept in fields. A missing one
    // arrives as null and is skipped by OnClick.
    OnClick(Part<plat::Button>(*this, "Background/Page_1/NextBtn"), [this] { Click_Next(); });
    OnClick(Part<plat::Button>(*this, "Background/Page_2/PrevBtn"), [this] { Click_Prev(); });
    OnClick(Part<plat::Button>(*this, "Background/Page_2/AgreeBtn"), [this] { Click_Agree(); });
}

void TutorialPanel::Click_Next() {
    // The pages swap by activation alone, so both stay loaded and Click_Prev can reverse this;
    // each is checked separately in case the layout lacks one.
    if (mPage2) mPage2->SetActive(true);
    if (mPage1) mPage1->SetActive(false);
}

void TutorialPanel::Click_Prev() {
    if (mPage1) mPage1->SetActive(true);
    if (mPage2) mPage2->SetActive(false);
}

void TutorialPanel::Click_Agree() {
    // Fades this panel directly, not through GameUI, so an entry for it in panelDic would remain,
    // with a handle that yields null once the panel is destroyed.
    HidePanel();
}

}  // namespace Beatloom::UI
