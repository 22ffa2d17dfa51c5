/*
 * Provides a button that loads the scene it names when clicked, and a tile that finds its pictures
 * and tints its background. The two work independently. The tile looks up its pictures in Awake
 * and applies its colour in Start, and needs that order, because tinting does nothing while no
 * background is known.
 */
#include "shell/ModeSelect.h"

#include "platform/core/Engine.h"
#include "platform/core/HtmlColor.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

void SelectSceneBtn::Start() {
    if (auto* button = GetComponent<plat::Button>()) {
        plat::BindClick(*button, *this, [this] { LoadSelectedScene(); });
    } else {
        plat::Log::Warning("SelectSceneBtn on '" + GameObject().Path() + "' has no Button");
    }
}

void SelectSceneBtn::LoadSelectedScene() {
    // The name is read at the click, so a change made after Start still counts.
    plat::Engine::Current().LoadScene(mSceneName);
}

void SelectSceneBtn::RegisterType() {
    plat::Registry::Get()
        .Register<SelectSceneBtn>("SelectSceneBtn")
        .Field("mSceneName", &SelectSceneBtn::mSceneName)
        .Operation("LoadSelectedScene", &SelectSceneBtn::LoadSelectedScene);
}

void ModeGameHandle::Awake() {
    // A picture assigned beforehand wins; the object's own one is only the fallback.
    if (!mBackgroundImg) mBackgroundImg = GetComponent<plat::Picture>();
    if (plat::SceneObject* icon = GameObject().Find("Icon"); icon && !mIconImg)
        mIconImg = icon->GetComponent<plat::Picture>();
}

void ModeGameHandle::Start() {
    // An empty text leaves the background with the colour its picture already has.
    if (!mColor.empty()) SetBackgroundColor(std::string_view(mColor));
}

plat::Color ModeGameHandle::BackgroundColor() const {
    const plat::Picture* background = mBackgroundImg.Get();
    return background ? background->GetColor() : plat::Color::White();
}

void ModeGameHandle::SetBackgroundColor(plat::Color color) {
    if (plat::Picture* background = mBackgroundImg.Get()) background->SetColor(color);
}

void ModeGameHandle::SetBackgroundColor(std::string_view color) {
    // A successful parse goes on to the Color overload, which does the check for a missing
    // background; a failed one leaves the current tint.
    if (std::optional<plat::Color> parsed = plat::ParseHtmlColor(color)) SetBackgroundColor(*parsed);
}

void ModeGameHandle::RegisterType() {
    plat::Registry::Get()
        .Register<ModeGameHandle>("ModeGameHandle")
        .Field("mBackgroundImg", &ModeGameHandle::mBackgroundImg)
        .Field("mIconImg", &ModeGameHandle::mIconImg)
        .Field("mColor", &ModeGameHandle::mColor)
        .ReadOnly("BackgroundColor", [](const ModeGameHandle& tile) { return tile.BackgroundColor(); });
}
