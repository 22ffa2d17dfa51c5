/*
 * Registers further desk views and the guide's mask through each class's own RegisterType.
 * CheckpointGame::Register calls it right after RegisterDayTypes, still ahead of the game's
 * scenes, so layouts built later can use these types.
 */
#include "checkpoint/DeskTypes.h"

#include "checkpoint/desk/AnswersCard.h"
#include "checkpoint/desk/ChallengeTitle.h"
#include "checkpoint/desk/DayCountItem.h"
#include "checkpoint/desk/FloorInfoItem.h"
#include "checkpoint/desk/FoldingNote.h"
#include "checkpoint/desk/Highlight.h"
#include "checkpoint/desk/NightReview.h"
#include "checkpoint/desk/PhotoCompare.h"
#include "checkpoint/guide/GuideMask.h"

void RegisterDeskTypes() {
    GuideMask::RegisterType();
    Highlight::RegisterType();
    ResidentItem::RegisterType();
    FloorInfoItem::RegisterType();
    DayCountItem::RegisterType();
    FoldingNote::RegisterType();
    AnswersCard::RegisterType();
    PhotoCompare::RegisterType();
    ChallengeTitle::RegisterType();
    NightReview::RegisterType();
}
