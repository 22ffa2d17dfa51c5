#include "mixer/stage/ComboBonus.h"

#include <algorithm>
#include <cmath>

#include "mixer/model/BeatloomProj.h"
#include "mixer/model/ComboSystem.h"
#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/RhythmSystem.h"
#include "mixer/stage/RoleController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"
#include "shell/Localization.h"

namespace Beatloom {

void ComboBonus::Awake() {
    BeatloomProj& proj = BeatloomProj::Interface();
    mGameModel = proj.GetModel<GameModel>();
    mRhythmSystem = proj.GetSystem<RhythmSystem>();
    mComboSystem = proj.GetSystem<ComboSystem>();
    plat::SceneObject& self = GameObject();
    if (plat::SceneObject* parent = self.Parent()) mStage = parent->Find("Stage");
    mScene = self.Find("Scene");
    if (mScene) mScenePicture = mScene->GetComponent<plat::Picture>();
    if (plat::SceneObject* caption = self.Find("Scene/Caption"))
        mCaption = caption->GetComponent<plat::Label>();
    mAudioSource = GetComponent<plat::AudioSource>();
    if (!mStage || !mScenePicture || !mAudioSource)
        plat::Log::Warning("ComboBonus: " + self.Path() +
                           " needs a sibling \"Stage\", a child \"Scene\" with a "
                           "Picture and an AudioSource");
    if (mScene) mScene->SetActive(false);
}

void ComboBonus::Start() {
    BeatloomProj& proj = BeatloomProj::Interface();
    proj.RegisterEvent<PauseRhythmEvent>([this](const PauseRhythmEvent&) {
            mStageChanged = true;
            if (mAudioSource) mAudioSource->Pause();
        })
        .UnRegisterWhenDestroyed(*this);
    // A role muted, or given back (it is still on stage while it says so: the next frame looks).
    proj.RegisterEvent<StageMuteChangeEvent>([this](const StageMuteChangeEvent&) { mStageChanged = true; })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<ShowRhythmItemEvent>([this](const ShowRhythmItemEvent&) { mStageChanged = true; })
        .UnRegisterWhenDestroyed(*this);
    proj.RegisterEvent<ResumeRhythmEvent>([this](const ResumeRhythmEvent&) {
            if (mAudioSource) mAudioSource->Resume();
        })
        .UnRegisterWhenDestroyed(*this);
    // The band changes wholesale: the bonus belongs to the one that was.
    proj.RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent&) { StopBonus(); })
        .UnRegisterWhenDestroyed(*this);
}

void ComboBonus::OnDestroy() {
    StopBonus();
}

const std::vector<std::string>& ComboBonus::HeardRoles() {
    // Kept between frames, so a frame allocates nothing once the stage has been full.
    mHeardNow.clear();
    if (!mStage) return mHeardNow;
    mRoles.clear();
    mStage->GetComponentsInChildren<RoleController>(mRoles, false);
    for (const RoleController* role : mRoles)
        if (role->mRoleState == RoleState::Playing && !role->IsSilenced())
            mHeardNow.push_back(role->mRhythmName);
    return mHeardNow;
}

void ComboBonus::Update() {
    if (!mRhythmSystem) return;
    if (!mPlayingCombo.empty()) ShowSceneFrame();
    // A zero the clock did not come to by counting down (its start, or a start after a stop) begins a
    // loop; so does each zero this component saw coming. Between them only a change on the stage can
    // take a role out of what the loop has heard, so the roles are looked at only then.
    const bool fresh = mFreshLoop || mRhythmSystem->ZeroSample() != mLoopStart;
    if (fresh || mStageChanged) {
        const std::vector<std::string>& heard = HeardRoles();
        if (fresh) {
            mLoopStart = mRhythmSystem->ZeroSample();
            mHeardThroughLoop = heard;
            mFreshLoop = false;
        } else {
            std::erase_if(mHeardThroughLoop, [&](const std::string& name) {
                return std::find(heard.begin(), heard.end(), name) == heard.end();
            });
        }
        mStageChanged = false;
        // The stage was cleared under the bonus.
        if (!mPlayingCombo.empty() && heard.empty() && !mRhythmSystem->IsPaused()) StopBonus();
    }
    // The clock schedules a zero on the last frame before it: the bonus starts on that very sample.
    const std::int64_t zero = mRhythmSystem->NextZeroSample();
    if (mRhythmSystem->IsRunning() && zero < plat::Mixer::Main().NextFrameSample()) OnLoopEnd(zero);
}

void ComboBonus::OnLoopEnd(std::int64_t zero) {
    const std::int64_t loop =
        std::llround(double(mRhythmSystem->CountdownGap()) * plat::Mixer::Main().OutputRate());
    // Only a loop heard whole counts: not one the clock started in the middle of, nor one a pause cut.
    const bool whole = loop > 0 && zero - mLoopStart == loop;
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    const SecretCombo* combo =
        whole && theme && mComboSystem
            ? mComboSystem->Match(VariantOf(*theme, mGameModel->CurrentColor()), mHeardThroughLoop)
            : nullptr;
    const std::string formed = combo ? combo->id : std::string();
    if (combo && formed != mFormedCombo && mPlayingCombo.empty())
        PlayBonus(*combo, mComboSystem->MarkFound(*combo), zero);
    mFormedCombo = formed;
    mLoopStart = zero;
    mHeardThroughLoop.clear();
    mFreshLoop = true;
}

void ComboBonus::PlayBonus(const SecretCombo& combo, bool firstFind, std::int64_t zero) {
    plat::Log::Info("ComboBonus: " + combo.id + (firstFind ? " found" : " formed again"));
    mFrames = plat::Resources::Get().LoadSpriteSet(combo.frames);
    if (mAudioSource) {
        mAudioSource->SetClip(plat::AudioClip::Load(combo.sound));
        mAudioSource->SetLoop(false);
        mAudioSource->PlayAt(zero);
    }
    const LocalizationManager& text = LocalizationManager::GetInstance();
    if (mCaption)
        mCaption->SetText(
            text.Format(firstFind ? "mixer.combo.new" : "mixer.combo.again", text.GetValue(combo.name)));
    mPlayingCombo = combo.id;
    if (mScene) mScene->SetActive(true);
    ShowSceneFrame();
}

void ComboBonus::ShowSceneFrame() {
    // The scene follows the bonus loop's own clock: it stands while the loop is paused and ends with it.
    if (!mAudioSource || (!mAudioSource->IsPlaying() && !mAudioSource->IsPaused())) {
        StopBonus();
        return;
    }
    if (!mScenePicture || mFrames.empty() || !mAudioSource->Clip()) return;
    // The scene's pictures turn eight a second.
    const double seconds = double(mAudioSource->TimeSamples()) / plat::Mixer::Main().OutputRate();
    const auto frame = std::size_t(std::floor(seconds * 8)) % mFrames.size();
    if (mScenePicture->Sprite() != mFrames[frame]) mScenePicture->SetSprite(mFrames[frame]);
}

void ComboBonus::StopBonus() {
    if (mPlayingCombo.empty()) return;
    if (mAudioSource) mAudioSource->Stop();
    mPlayingCombo.clear();
    if (mScene) mScene->SetActive(false);
}

void ComboBonus::RegisterType() {
    plat::Registry::Get()
        .Register<ComboBonus>("ComboBonus")
        .Field("mStage", &ComboBonus::mStage)
        .Field("mScene", &ComboBonus::mScene)
        .Field("mScenePicture", &ComboBonus::mScenePicture)
        .Field("mCaption", &ComboBonus::mCaption)
        .Field("mAudioSource", &ComboBonus::mAudioSource)
        .Field("mPlayingCombo", &ComboBonus::mPlayingCombo);
}

}  // namespace Beatloom
