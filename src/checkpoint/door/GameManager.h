#pragma once
#include <cstdint>
#include <string>

#include "checkpoint/services/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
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

// The day: its four counters, its opening, its first visitor and its end with the grade.
class GameManager : public plat::Component, public SingleInstance<GameManager> {
  public:
    static inline std::int32_t capture_Count = 0;
    static inline std::int32_t escape_Count = 0;
    static inline std::int32_t wrong_Count = 0;
    static inline std::int32_t passes_Count = 0;

    plat::Handle<GuideMgr> guide;
    plat::Handle<DoorControl> door;
    plat::Handle<plat::Animator> ddd;
    plat::Handle<IDItem> id;
    plat::Handle<TodaylistItem> todaylist;
    plat::Handle<RequestItem> request;
    plat::Handle<ChecklistItem> checklist;
    plat::Handle<PhotosItem> photos;

    struct Grade {
        std::string grade;
        int points = 0;
    };
    // The letter and album points of a day with this many doppelgangers let in and neighbours arrested.
    static Grade GradeFor(int escapes, int wrongArrests);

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
};
