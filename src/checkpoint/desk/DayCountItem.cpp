/*
 * Writes three of the day's counters into labels, each as a translated caption followed by the
 * number, reading them straight from the current DayModel.
 */
#include "checkpoint/desk/DayCountItem.h"

#include <string>

#include "checkpoint/day/DayModel.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

void DayCountItem::Refresh() {
    // The caption is translated without its number, so one text entry serves every count.
    SetText(capture, GameText::Translated("抓获伪人：") + std::to_string(DayModel::current.capture_Count));
    SetText(wrong, GameText::Translated("误抓邻居：") + std::to_string(DayModel::current.wrong_Count));
    SetText(passes, GameText::Translated("抓捕次数：") + std::to_string(DayModel::current.passes_Count));
}

void DayCountItem::RegisterType() {
    plat::Registry::Get()
        .Register<DayCountItem>("DayCountItem")
        .Field("capture", &DayCountItem::capture)
        .Field("wrong", &DayCountItem::wrong)
        .Field("passes", &DayCountItem::passes)
        .Operation("Refresh", &DayCountItem::Refresh);
}
