#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "checkpoint/day/DayModel.h"
#include "checkpoint/guide/GuideMask.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"

namespace plat {
class Animator;
class Picture;
class Rect;
}  // namespace plat

// The ten controls the walkthrough points at, in this order.
enum GuideRect {
    rect_Todays,
    rect_TodaysClose,
    rect_Floors,
    rect_FloorsClose,
    rect_ID,
    rect_IDClose,
    rect_Request,
    rect_RequestClose,
    rect_Door,
    rect_Panic,
    kGuideRectCount
};

// Opens every day with the nine guide texts and the opening sequence that brings the first visitor;
// on the first day it then walks the player through two visitors step by step.
class GuideMgr : public plat::Component, public plat::SingleInstance<GuideMgr> {
  public:
    static constexpr const char* kComplete = "Guide_Complete";
    static constexpr int kLastText = 8;
    static constexpr int kLastStep = 30;
    static constexpr float kOpeningStepSeconds = 0.5f;
    static constexpr float kStepStartSeconds = 0.75f;
    static constexpr float kStepSeconds = 1.25f;
    // The nine guide texts of the opening.
    static const std::array<const char*, 9> guides;

    // Kept across scene loads, in the day model: the walkthrough runs, and the index of the text or step.
    static inline bool& guiding = DayModel::current.guiding;
    static inline std::int32_t& guide_Index = DayModel::current.guide_Index;

    plat::Handle<plat::SceneObject> ddd;
    plat::Handle<plat::Animator> window_Animator;
    std::vector<plat::Handle<plat::Rect>> rects;  // indexed by GuideRect
    plat::Handle<plat::SceneObject> guide;
    plat::Handle<GuideMask> mask;
    plat::Handle<plat::SceneObject> hand;
    plat::Handle<plat::SceneObject> highlight_Blue;
    plat::Handle<plat::SceneObject> highlight_Red;
    plat::Handle<plat::Picture> guideMask;
    float waitSecond = 0;
    std::array<plat::Vec2, 4> corners{};

    void Awake() override;
    void Start() override;

    void Guide_Init();
    void Click_Next();
    void Clikc_Skip();
    void Guide_Step();
    // 0.75 s of real time, then the next step; the visitor runs it when his check begins.
    plat::Task Delay_StepStart();
    plat::Task Delay_Step();
    void Set_GuideMask(plat::Rect* rect, bool handState);
    void Hide_GuideMask();
    plat::Vec2 Get_CornerScreenPos(const plat::Rect& rt);

    static void RegisterType();

  private:
    plat::Task Guide_Complete();
    plat::Task ShowFirstText();
    void StartCompletion();
    void ShowText();
    void ShowOverlay(bool shown);
    void ShowMask(bool shown);
};
