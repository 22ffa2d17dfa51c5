#include "checkpoint/DeskTypes.h"

#include "checkpoint/desk/DayCountItem.h"
#include "checkpoint/desk/FloorInfoItem.h"
#include "checkpoint/desk/Highlight.h"
#include "checkpoint/guide/GuideMask.h"

void RegisterDeskTypes() {
    GuideMask::RegisterType();
    Highlight::RegisterType();
    ResidentItem::RegisterType();
    FloorInfoItem::RegisterType();
    DayCountItem::RegisterType();
}
