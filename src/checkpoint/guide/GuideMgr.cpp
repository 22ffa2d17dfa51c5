#include "checkpoint/guide/GuideMgr.h"

#include <algorithm>
#include <string>

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/services/Effects.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewSetters.h"

namespace {

constexpr const char* kFirstTimeKey = "FirstTime";

// One step of the walkthrough: point at a control (a hole in the dimmed overlay), say a comparison
// line that closes by itself, only clear the overlay, or end.
struct WalkStep {
    enum Kind { Hole, Line, OverlayOnly, End } kind;
    int rect = -1;
    const char* text = "";
    enum Marker { None, ShowBlue, HideBlue, ShowRed, HideRed } marker = None;
};

constexpr WalkStep kSteps[GuideMgr::kLastStep] = {
    {WalkStep::Hole, rect_Todays, "查看人物是否在每日名单上"},
    {WalkStep::Line, -1, "查看名单信息"},
    {WalkStep::Hole, rect_TodaysClose, "点击关闭名单"},
    {WalkStep::Hole, rect_Floors, "查看人物登记的正确信息"},
    {WalkStep::Line, -1, "人物正确信息如下"},
    {WalkStep::Hole, rect_FloorsClose, "点击关闭文件夹"},
    {WalkStep::Line, -1, "对比人物形象....................正确", WalkStep::ShowBlue},
    {WalkStep::Hole, rect_ID, "查看人物身份证件", WalkStep::HideBlue},
    {WalkStep::Line, -1, "对比人物身份证件信息....................正确"},
    {WalkStep::Hole, rect_IDClose, "点击关闭身份证件"},
    {WalkStep::Hole, rect_Request, "查看人物出入请求书"},
    {WalkStep::Line, -1, "对比人物信息....................正确"},
    {WalkStep::Hole, rect_RequestClose, "点击关闭出入请求书"},
    {WalkStep::Hole, rect_Door, "人物信息均正确，开门放行"},
    {WalkStep::OverlayOnly},
    {WalkStep::Hole, rect_Todays, "查看人物是否在每日名单上"},
    {WalkStep::Line, -1, "查看名单信息"},
    {WalkStep::Hole, rect_TodaysClose, "点击关闭名单"},
    {WalkStep::Hole, rect_Floors, "查看人物登记的正确信息"},
    {WalkStep::Line, -1, "人物正确信息如下"},
    {WalkStep::Hole, rect_FloorsClose, "点击关闭文件夹"},
    {WalkStep::Line, -1, "对比人物形象....................容貌错误", WalkStep::ShowRed},
    {WalkStep::Hole, rect_ID, "查看人物身份证件", WalkStep::HideRed},
    {WalkStep::Line, -1, "对比人物身份证件信息....................姓名/ID错误"},
    {WalkStep::Hole, rect_IDClose, "点击关闭身份证件"},
    {WalkStep::Hole, rect_Request, "查看人物出入请求书"},
    {WalkStep::Line, -1, "对比人物信息....................姓名错误"},
    {WalkStep::Hole, rect_RequestClose, "点击关闭出入请求书"},
    {WalkStep::Hole, rect_Panic, "人物信息出现错误，判断为伪人，报警!"},
    {WalkStep::End},
};

void ShowDeskView(bool viewShown) {
    GameCanvas* desk = GameCanvas::Instance.Get();
    if (!desk) return;
    ShowIf(desk->obj_Today, !viewShown);
    ShowIf(desk->view_Todays, viewShown);
}

// The pointing hand's rotations about its fingertip, in the order of preference.
constexpr float kHandPoses[] = {0.0f, 180.0f, -45.0f, 45.0f, -90.0f, 90.0f, -135.0f, 135.0f};

// How far the rect reaches past the screen's edges (0 when it lies wholly on it).
float OffScreen(const plat::Rect& rect) {
    float past = 0;
    for (const plat::Vec2 corner : rect.WorldCorners()) {
        past = std::max({past, -corner.x, -corner.y, corner.x - plat::Canvas::kReferenceSize.x,
                         corner.y - plat::Canvas::kReferenceSize.y});
    }
    return past;
}

// Where the box stands for a walkthrough line: clear of the desk's view while one is open (the player
// reads it: the register fills the screen down to the door controls, the others leave the top free),
// below the window while the visitor's face is compared, else where it was authored.
BoxPlace PlaceFor(const WalkStep& step) {
    if (const GameCanvas* desk = GameCanvas::Instance.Get()) {
        if (desk->view_Info && desk->view_Info->ActiveSelf()) return BoxPlace::Bottom;
        for (const auto* view : {&desk->view_Todays, &desk->view_ID, &desk->view_Request}) {
            if (*view && (*view)->ActiveSelf()) return BoxPlace::Top;
        }
    }
    if (step.marker == WalkStep::ShowBlue || step.marker == WalkStep::ShowRed) return BoxPlace::Bottom;
    return BoxPlace::Authored;
}

}  // namespace

const std::array<const char*, 9> GuideMgr::guides = {
    "欢迎并祝贺你的新工作",
    "你的任务是验证你所在大楼的邻居出入情况",
    "每天都会有一份请求进入大楼的人员名单",
    "可能有人请求进入但不在名单上",
    "在这种情况下，你需要在清单上标记，并继续询问这些人",
    "另外，你必须验证ID和请求是否正确，并具有相应的标志",
    "不要忘记检查ID的有效期，记住今天是1955年2月",
    "如果感觉遇到伪装者，请及时按下报警按钮",
    "祝你好运!",
};

void GuideMgr::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    if (plat::SceneObject* overlay = guide.Get()) {
        guideMask = overlay->GetComponent<plat::Picture>();
        // The overlay takes every touch during a line: a tap on it is a tap on the line typing.
        plat::BindClick(overlay, *this, [] {
            if (DialogMgr* dialog = DialogMgr::Instance.Get()) dialog->Click_Box();
        });
    }
    DayModel& day = DayModel::current;
    day.Listen<GuideStepEvent>(*this, [this](const GuideStepEvent&) { Guide_Step(); });
    // The step after a check is run on the visitor: it is dropped if he is gone before it is due.
    day.Listen<GuidedCheckStartedEvent>(*this, [this](const GuidedCheckStartedEvent& e) {
        e.visitor.StartTask(Delay_StepStart(), "Delay_StepStart");
    });
}

void GuideMgr::Start() {
    // The dialog box's guide buttons are the guide's; the box itself knows nothing of the guide.
    DialogMgr* dialog = DialogMgr::Instance.Get();
    plat::SceneObject* buttons = dialog ? dialog->guideBtns.Get() : nullptr;
    if (!buttons) return;
    plat::BindClick(buttons->FindDeep("Next"), *this, [this] { Click_Next(); });
    plat::BindClick(buttons->FindDeep("Skip"), *this, [this] { Clikc_Skip(); });
}

void GuideMgr::ShowText() {
    if (DialogMgr* dialog = DialogMgr::Instance.Get())
        dialog->ShowDialog(Dialog_Type::Guide, guides[static_cast<std::size_t>(guide_Index)], true);
}

void GuideMgr::ShowOverlay(bool shown) {
    ShowIf(guide, shown);
    if (plat::Picture* blocker = guideMask.Get()) blocker->SetEnabled(shown);
}

void GuideMgr::Guide_Init() {
    guide_Index = 0;
    ShowIf(ddd, true);
    ShowIf(highlight_Blue, false);
    ShowIf(highlight_Red, false);
    if (plat::Animator* window = window_Animator.Get()) window->SetTrigger("Hide");
    ShowIf(guide, false);
    ShowIf(hand, false);
    ShowMask(false);
    PlayEffect(SoundClips::Window);
    StartTask(ShowFirstText(), "ShowFirstText");
}

plat::Task GuideMgr::ShowFirstText() {
    co_await plat::WaitFrame{};
    ShowText();
}

void GuideMgr::Click_Next() {
    if (guide_Index < kLastText) {
        ++guide_Index;
        if (guide_Index == 2) ShowDeskView(true);
        if (guide_Index == 4) ShowDeskView(false);
        ShowText();
    } else {
        StartCompletion();
    }
    PlayEffect(SoundClips::Select);
}

void GuideMgr::Clikc_Skip() {
    StartCompletion();
    PlayEffect(SoundClips::Select);
}

void GuideMgr::StartCompletion() {
    // A skip that comes before the first text shows must not let that text appear over the day.
    StopTask("ShowFirstText");
    StopTask(kComplete);
    StartTask(Guide_Complete(), kComplete);
}

plat::Task GuideMgr::Guide_Complete() {
    if (DialogMgr* dialog = DialogMgr::Instance.Get()) dialog->HideDialog();
    PlayVoice(false);
    if (plat::Animator* window = window_Animator.Get()) window->SetTrigger("Show");
    ShowDeskView(false);
    PlayEffect(SoundClips::Window);
    guiding = plat::Prefs::Get().GetInt(kFirstTimeKey, 1) == 1;
    ShowOverlay(guiding);
    guide_Index = 0;
    waitSecond = kOpeningStepSeconds;
    co_await plat::WaitRealSeconds{kOpeningStepSeconds};
    ShowIf(ddd, false);
    co_await plat::WaitRealSeconds{kOpeningStepSeconds};
    co_await plat::WaitRealSeconds{kOpeningStepSeconds};
    if (plat::Animator* window = window_Animator.Get()) window->SetTrigger("Hide");
    PlayEffect(SoundClips::Window);
    co_await plat::WaitRealSeconds{kOpeningStepSeconds};
    DayModel::current.Send(OpeningOverEvent{});
}

void GuideMgr::Guide_Step() {
    ++guide_Index;
    if (guide_Index < 1 || guide_Index > kLastStep) return;
    const WalkStep& step = kSteps[guide_Index - 1];
    switch (step.marker) {
        case WalkStep::ShowBlue:
        case WalkStep::HideBlue:
            ShowIf(highlight_Blue, step.marker == WalkStep::ShowBlue);
            break;
        case WalkStep::ShowRed:
        case WalkStep::HideRed:
            ShowIf(highlight_Red, step.marker == WalkStep::ShowRed);
            break;
        case WalkStep::None:
            break;
    }
    DialogMgr* dialog = DialogMgr::Instance.Get();
    switch (step.kind) {
        case WalkStep::Hole: {
            plat::Rect* target =
                step.rect < static_cast<int>(rects.size()) ? rects[step.rect].Get() : nullptr;
            Set_GuideMask(target, true);
            if (dialog) {
                dialog->PlaceBox(PlaceFor(step));
                dialog->ShowDialog(Dialog_Type::Dialogue, step.text, false);
            }
            break;
        }
        case WalkStep::Line:
            Hide_GuideMask();
            if (dialog) {
                dialog->SetAction([] {
                    if (GuideMgr* self = Instance.Get()) self->StartTask(self->Delay_Step(), "Delay_Step");
                });
                dialog->PlaceBox(PlaceFor(step));
                dialog->ShowDialog(Dialog_Type::Dialogue, step.text, false);
            }
            break;
        case WalkStep::OverlayOnly:
            Hide_GuideMask();
            break;
        case WalkStep::End:
            guiding = false;
            plat::Prefs::Get().SetInt(kFirstTimeKey, 0);
            ShowOverlay(false);
            break;
    }
}

plat::Task GuideMgr::Delay_StepStart() {
    // Run on the visitor: the guide may be gone by the time the wait is over.
    const plat::Handle<GuideMgr> self(this);
    waitSecond = kStepStartSeconds;
    co_await plat::WaitRealSeconds{kStepStartSeconds};
    if (GuideMgr* guide = self.Get()) guide->Guide_Step();
}

plat::Task GuideMgr::Delay_Step() {
    waitSecond = kStepSeconds;
    co_await plat::WaitRealSeconds{kStepSeconds};
    Guide_Step();
}

void GuideMgr::Set_GuideMask(plat::Rect* rect, bool handState) {
    ShowIf(hand, handState);
    if (rect) {
        if (plat::Rect* handRect = hand ? plat::Rect::Of(*hand) : nullptr) {
            // The hand's pivot is its fingertip. It hangs below the point, or takes the first other pose
            // that keeps it all on the screen (from above, or leaning in from a side).
            handRect->SetWorldPosition(Get_CornerScreenPos(*rect));
            float best = kHandPoses[0], bestPast = -1;
            for (float degrees : kHandPoses) {
                handRect->SetRotation(degrees);
                const float past = OffScreen(*handRect);
                if (bestPast < 0 || past < bestPast) best = degrees, bestPast = past;
                if (past <= 0) break;
            }
            handRect->SetRotation(best);
        }
    }
    if (plat::Picture* blocker = guideMask.Get()) blocker->SetEnabled(false);
    ShowMask(true);
    if (GuideMask* holed = mask.Get()) holed->SetTarget(rect);
}

void GuideMgr::Hide_GuideMask() {
    ShowIf(hand, false);
    if (plat::Picture* blocker = guideMask.Get()) blocker->SetEnabled(true);
    ShowMask(false);
}

void GuideMgr::ShowMask(bool shown) {
    if (GuideMask* holed = mask.Get()) holed->GameObject().SetActive(shown);
}

plat::Vec2 GuideMgr::Get_CornerScreenPos(const plat::Rect& rt) {
    // The interface draws straight to the screen (no camera), so the world corner is the point.
    corners = rt.WorldCorners();
    return corners[3];
}

void GuideMgr::RegisterType() {
    plat::Registry::Get()
        .Register<GuideMgr>("GuideMgr")
        .Field("ddd", &GuideMgr::ddd)
        .Field("window_Animator", &GuideMgr::window_Animator)
        .Field("rects", &GuideMgr::rects)
        .Field("guide", &GuideMgr::guide)
        .Field("mask", &GuideMgr::mask)
        .Field("hand", &GuideMgr::hand)
        .Field("highlight_Blue", &GuideMgr::highlight_Blue)
        .Field("highlight_Red", &GuideMgr::highlight_Red)
        .Field("guideMask", &GuideMgr::guideMask)
        .Field("waitSecond", &GuideMgr::waitSecond)
        .ReadOnly("guiding", [](const GuideMgr&) { return guiding; })
        .ReadOnly("guide_Index", [](const GuideMgr&) { return guide_Index; })
        .Operation("Guide_Init", &GuideMgr::Guide_Init)
        .Operation("Click_Next", &GuideMgr::Click_Next)
        .Operation("Clikc_Skip", &GuideMgr::Clikc_Skip)
        .Operation("Guide_Step", &GuideMgr::Guide_Step)
        .Operation("Hide_GuideMask", &GuideMgr::Hide_GuideMask);
}
