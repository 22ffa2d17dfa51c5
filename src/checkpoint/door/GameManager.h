#pragma once
#include <cstdint>
#include <string>

#include "checkpoint/day/DayModel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/data/Sprite.h"

namespace plat {
class Animator;
}
class GuideMgr;
class DoorControl;
class IDItem;
class TodaylistItem;
class RequestItem;
class ChecklistItem;
class PhotosItem;

// The day's front-end in the scene: opens the day, hands the visitor's papers to the desk views,
// brings the first visitor and shows the end of the day with its grade. The rules and the four
// counters are the day model's; the class-wide counters read and write them.
class GameManager : public plat::Component, public plat::SingleInstance<GameManager> {
  public:
    static inline std::int32_t& capture_Count = DayModel::current.capture_Count;
    static inline std::int32_t& escape_Count = DayModel::current.escape_Count;
    static inline std::int32_t& wrong_Count = DayModel::current.wrong_Count;
    static inline std::int32_t& passes_Count = DayModel::current.passes_Count;

    plat::Handle<GuideMgr> guide;
    plat::Handle<DoorControl> door;
    plat::Handle<plat::Animator> ddd;
    plat::Handle<IDItem> id;
    plat::Handle<TodaylistItem> todaylist;
    plat::Handle<RequestItem> request;
    plat::Handle<ChecklistItem> checklist;
    plat::Handle<PhotosItem> photos;

    using Grade = DayModel::Grade;
    static Grade GradeFor(int escapes, int wrongArrests) { return DayModel::GradeFor(escapes, wrongArrests); }

    void Awake() override;
    void Start() override;

    void Game_Guide();
    void Game_Start();
    void Set_ID(const plat::SpritePtr& img, const std::string& nameStr, const std::string& idStr,
                const std::string& dateStr);
    void Set_Request(bool really, const plat::SpritePtr& img, const std::string& nameStr,
                     const std::string& apartmentStr, const std::string& reasonStr);
    void Game_Over();

    static void RegisterType();

  private:
    void ListenToTheDay();
};
