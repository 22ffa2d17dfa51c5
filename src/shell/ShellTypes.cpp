/*
 * Gathers the type registration of the shell's screens, sound, language, health and reward classes
 * into one call, so a caller needs none of these headers itself.
 */
#include "shell/Ambience.h"
#include "shell/ButtonMgr.h"
#include "shell/ButtonScaleEff.h"
#include "shell/Constant.h"
#include "shell/Health.h"
#include "shell/LevelGrades.h"
#include "shell/LevelSelectBtn.h"
#include "shell/Localization.h"
#include "shell/ModeSelect.h"
#include "shell/ProjectData.h"
#include "shell/RewardNode.h"
#include "shell/Rewards.h"

// Runs the calls in the order written. A new shell type is registered here only once its own line
// joins the list.
void RegisterShellTypes() {
    Constant::RegisterType();
    Ambience::RegisterType();
    AmbiencePlayer::RegisterType();
    RewardNode::RegisterType();
    LocalizationManager::RegisterType();
    LocalizationText::RegisterType();
    LocalizationImage::RegisterType();
    Health::RegisterType();
    ProjectData::RegisterType();
    SelectSceneBtn::RegisterType();
    ModeGameHandle::RegisterType();
    ButtonMgr::RegisterType();
    LevelSelectBtn::RegisterType();
    LevelStars::RegisterType();
    ButtonScaleEff::RegisterType();
    GameReward::RegisterType();
    RewardController::RegisterType();
}
