/*
 * Registers the component types of a playing day, each through its class's own RegisterType.
 * CheckpointGame::Register calls this before it registers its scenes, so the types are known when
 * a day's layout is built. A new type of the day needs its call added here.
 */
#include "checkpoint/DayTypes.h"

#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/door/ControlButton.h"
#include "checkpoint/door/DDD.h"
#include "checkpoint/door/DoorControl.h"
#include "checkpoint/door/GameManager.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"

void RegisterDayTypes() {
    CharacterMgr::RegisterType();
    Character::RegisterType();
    ControlButton::RegisterType();
    DoorControl::RegisterType();
    DDD::RegisterType();
    GameManager::RegisterType();
    GuideMgr::RegisterType();
    DialogMgr::RegisterType();
    GameCanvas::RegisterType();
    IDItem::RegisterType();
    RequestItem::RegisterType();
    TodayItem::RegisterType();
    TodaylistItem::RegisterType();
    ChecklistItem::RegisterType();
}
