/*
 * Decides once, in Start, from the scene's name whether the challenge plate, banner and story are
 * shown, and fills in their texts. The story also needs a night in the roster, so that must be set
 * before Start runs. The banner is then hidden by a task, while the plate stays.
 */
#include "checkpoint/desk/ChallengeTitle.h"

#include <string>

#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/GameText.h"
#include "checkpoint/services/SceneFlow.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

void ChallengeTitle::Start() {
    const std::string& day = GameObject().GetScene()->Name();
    const bool challenge = SceneFlow::IsChallengeDay(day);
    ShowIf(plate, challenge);
    ShowIf(banner, challenge);
    const CharacterMgr* roster = CharacterMgr::Instance.Get();
    const bool told = challenge && roster && roster->night;
    // The night is read only when `told` holds, which already covers a missing roster or night.
    if (told) SetText(storyText, GameText::Translated(roster->night->note));
    ShowIf(story, told);
    if (!challenge) return;
    const std::string title = GameText::Label("door.challenge.title") + " " + day;
    SetText(plateText, title);
    SetText(bannerText, title);
    StartTask(HideBanner(), "HideBanner");
}

plat::Task ChallengeTitle::HideBanner() {
    // Real seconds are awaited, so a change of game speed does not stretch or shorten the banner.
    co_await plat::WaitRealSeconds{kBannerSeconds};
    ShowIf(banner, false);
}

void ChallengeTitle::RegisterType() {
    plat::Registry::Get()
        .Register<ChallengeTitle>("ChallengeTitle")
        .Field("plate", &ChallengeTitle::plate)
        .Field("plateText", &ChallengeTitle::plateText)
        .Field("banner", &ChallengeTitle::banner)
        .Field("bannerText", &ChallengeTitle::bannerText)
        .Field("story", &ChallengeTitle::story)
        .Field("storyText", &ChallengeTitle::storyText);
}
