#include "platform/host/DesktopHost.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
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

// Removes its object once it has been shown for its time (real time: a paused game still reads it).
class Expiry : public Component {
  public:
    explicit Expiry(float seconds) : seconds_(seconds) {}
    void Update() override {
        seconds_ -= Time::RealDelta();
        if (seconds_ <= 0) SceneObject::Destroy(&GameObject());
    }

  private:
    float seconds_;
};

}  // namespace

DesktopHost::~DesktopHost() {
    CloseVideoOverlay();
    if (SceneObject* tip = tip_.Get(); tip && Engine::Exists()) SceneObject::Destroy(tip);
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
    } else if (method == "showTip") {
        Log::Info("Host: " + described);
        if (!args.empty() && std::holds_alternative<std::string>(args.front()))
            ShowTip(std::get<std::string>(args.front()));
    } else if (method == "changeState" || method == "moreGame" || method == "clickYS" ||
               method == "openDialog") {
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

void DesktopHost::ShowTip(const std::string& text) {
    if (!Engine::Exists()) return;
    // A new tip replaces the one showing, as a phone's toast does.
    if (SceneObject* old = tip_.Get()) SceneObject::Destroy(old);
    SceneObject* root = SceneObject::Create(kTipName);
    root->MarkSurviveLoads();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(kOverlaySortOrder);
    canvas->SetOverrideSorting(true);
    root->AddComponent<Expiry>(kTipSeconds);
    SceneObject* plate = SceneObject::Create("Plate", root);
    Picture* face = plate->AddComponent<Picture>();
    face->SetColor({0.12f, 0.14f, 0.2f, 0.88f});
    face->SetRaycastTarget(false);  // a tip never takes a tap
    Place(*plate, {0.5f, 0}, {0.5f, 0}, {0, 300}, {820, 110});
    AddLabel(*plate, "Text", text, 46)->SetColor(Color::White());
    tip_ = root;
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
