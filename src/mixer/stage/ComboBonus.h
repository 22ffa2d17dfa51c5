#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class AudioSource;
class Label;
class Picture;
}  // namespace plat

namespace Beatloom {

class ComboSystem;
class RoleController;
class GameModel;
class RhythmSystem;
struct SecretCombo;

// Watches the stage for secret combos. When every role of one of the variant's combos has been heard
// (playing, not muted) through one whole loop, the combo's bonus plays from the next boundary: its
// scene over the stage, its loop on the band, for one loop; then the stage again. The combo is kept as
// found. A combo held on plays its bonus once; it plays again only after it was broken and formed anew.
//
// Sits on an object that stays active beside "Stage" (the roles), with an AudioSource and a hidden child
// "Scene" (a Picture, with its caption "Scene/Caption").
class ComboBonus : public plat::Component {
  public:
    plat::Handle<plat::SceneObject> mStage;
    plat::Handle<plat::SceneObject> mScene;
    plat::Handle<plat::Picture> mScenePicture;
    plat::Handle<plat::Label> mCaption;
    plat::Handle<plat::AudioSource> mAudioSource;
    // The combo whose bonus shows; empty when none does.
    std::string mPlayingCombo;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    // The names of the stage's roles that sing and are heard now.
    const std::vector<std::string>& HeardRoles();
    // This frame schedules the zero that ends the loop: a combo heard through it plays its bonus there.
    void OnLoopEnd(std::int64_t zero);
    void PlayBonus(const SecretCombo& combo, bool firstFind, std::int64_t zero);
    void StopBonus();
    void ShowSceneFrame();

    GameModel* mGameModel = nullptr;
    RhythmSystem* mRhythmSystem = nullptr;
    ComboSystem* mComboSystem = nullptr;
    std::vector<plat::SpritePtr> mFrames;
    std::vector<RoleController*> mRoles;
    std::vector<std::string> mHeardNow;
    // Where the loop being heard began, and the roles heard at every frame since.
    std::int64_t mLoopStart = -1;
    std::vector<std::string> mHeardThroughLoop;
    // The loop just ended: the next frame starts the count of the next one.
    bool mFreshLoop = false;
    // A role was muted, paused or given back since the stage was last looked at.
    bool mStageChanged = false;
    // The combo the last whole loop formed, so that holding it on does not replay it.
    std::string mFormedCombo;
};

}  // namespace Beatloom
