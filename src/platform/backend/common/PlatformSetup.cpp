#include "platform/backend/common/PlatformSetup.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/core/Engine.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat {
namespace {

// Animator tracks reach UI rects and pictures through these setters; the anim layer sits beside the UI.
void BindAnimationsToUi() {
    AnimationBindings& bindings = AnimationBindings::Get();
    bindings.position = [](SceneObject& obj, Vec3 p) {
        if (auto* rect = obj.GetComponent<Rect>()) rect->SetAnchoredPosition(p.xy());
    };
    bindings.scale = [](SceneObject& obj, Vec3 s) {
        if (auto* rect = obj.GetComponent<Rect>()) rect->SetLocalScale(s);
    };
    bindings.picture = [](SceneObject& obj, const SpritePtr& sprite) {
        if (auto* picture = obj.GetComponent<Picture>()) picture->SetSprite(sprite);
    };
}

}  // namespace

void RegisterPlatformTypes() {
    BindAnimationsToUi();
    RegisterUiTypes();
    AudioSource::RegisterType();
    RegisterAnimTypes();
}

void RegisterPlatform(Engine& engine) {
    RegisterPlatformTypes();
    // Sounds queued for decoding ahead get a slice of each frame.
    ClipPreloader::Get().Clear();
    engine.AddHook(Engine::Phase::LateUpdate, [] { ClipPreloader::Get().Continue(); });
    Layout::InstallTemplateLoader(engine);
    Layout::RegisterScenes(engine, "Scenes");
}

}  // namespace plat
