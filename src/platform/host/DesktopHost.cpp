#include "platform/host/DesktopHost.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat {
namespace {

// Above every game canvas.
constexpr int kOverlaySortOrder = 32000;

Rect* Place(SceneObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 sizeDelta) {
    Rect* rect = Rect::Of(object);
    if (!rect) rect = object.AddComponent<Rect>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(sizeDelta);
    return rect;
}

Label* AddLabel(SceneObject& parent, const char* name, const std::string& text, float size) {
    SceneObject* object = SceneObject::Create(name, &parent);
    Label* label = object->AddComponent<Label>();
    Place(*object, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(TextAlign::MiddleCenter);
    label->SetWrap(false);
    return label;
}

Button* AddButton(SceneObject& parent, const char* name, const char* text, Vec2 position, Color color) {
    SceneObject* object = SceneObject::Create(name, &parent);
    Picture* face = object->AddComponent<Picture>();
    face->SetColor(color);
    Place(*object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {560, 150});
    Button* button = object->AddComponent<Button>();
    AddLabel(*object, "Text", text, 64);
    return button;
}

}  // namespace

DesktopHost::~DesktopHost() {
    CloseVideoOverlay();
}

std::string DesktopHost::CallString(std::string_view method) {
    if (method == "getChannel") return settings_.channel;
    if (method == "getRuanZhu") return settings_.rightsHolder;
    Log::Warning("Host: no text method '" + std::string(method) + "'");
    return {};
}

bool DesktopHost::CallBool(std::string_view method) {
    if (method == "getReward") return settings_.reward;
    Log::Warning("Host: no flag method '" + std::string(method) + "'");
    return false;
}

int DesktopHost::CallInt(std::string_view method) {
    if (method == "getAge") return settings_.age;
    Log::Warning("Host: no number method '" + std::string(method) + "'");
    return 0;
}

void DesktopHost::Call(std::string_view method, std::vector<HostArg> args) {
    const std::string described = DescribeHostCall(method, args);
    if (method == "openVideo") {
        Log::Info("Host: " + described);
        ShowVideoOverlay();
    } else if (method == "exit") {
        Log::Info("Host: " + described);
        if (onExit_) onExit_();
    } else if (method == "changeState" || method == "showTip" || method == "moreGame" ||
               method == "clickYS" || method == "openDialog") {
        // A phone's host shows these; on the desktop the log is where they become visible.
        Log::Info("Host: " + described);
    } else {
        Log::Warning("Host: no method '" + std::string(method) + "' for " + described);
    }
}

void DesktopHost::FinishVideo() {
    CloseVideoOverlay();
    ReportRewardSuccess();
}

void DesktopHost::SkipVideo() {
    CloseVideoOverlay();
}

void DesktopHost::ShowVideoOverlay() {
    if (overlay_) return;  // one video at a time; the game's latest request is the one rewarded
    if (!Engine::Exists()) {
        Log::Warning("Host: a rewarded video was asked for before the game runs; nothing is shown");
        return;
    }
    SceneObject* root = SceneObject::Create(kOverlayName);
    root->MarkSurviveLoads();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(kOverlaySortOrder);
    canvas->SetOverrideSorting(true);

    // The dimmed panel takes every press, so nothing under the video can be touched.
    SceneObject* dim = SceneObject::Create("Dim", root);
    dim->AddComponent<Picture>()->SetColor({0, 0, 0, 0.75f});
    Place(*dim, {0, 0}, {1, 1}, {0, 0}, {0, 0});

    SceneObject* caption = SceneObject::Create("Caption", dim);
    Place(*caption, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 320}, {1000, 120});
    AddLabel(*caption, "Text", "激励视频 · Rewarded video", 56);

    AddButton(*dim, "Finish", kFinishText, {0, 60}, {0.20f, 0.62f, 0.35f, 1})->OnClick().Add([this] {
        FinishVideo();
    });
    AddButton(*dim, "Skip", kSkipText, {0, -160}, {0.45f, 0.45f, 0.48f, 1})->OnClick().Add([this] {
        SkipVideo();
    });
    overlay_ = root;
}

void DesktopHost::CloseVideoOverlay() {
    if (SceneObject* overlay = overlay_.Get(); overlay && Engine::Exists()) SceneObject::Destroy(overlay);
    overlay_.Reset();
}

}  // namespace plat
