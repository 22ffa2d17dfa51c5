#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class Button;
class Label;
class Picture;
}  // namespace plat

namespace Beatloom {

class RecordSystem;

// The game panel's record button, beside the pause button. A press arms a recording (it starts on the
// next loop boundary) or ends the running one at the end of its loop. Armed, the dot blinks; recording,
// it stays red and the child "Time" (a badge with its label "Text") counts the time recorded. A recording
// stopped by a failure says so in the child "Notice" for a few seconds. Leaving the game scene ends the
// recording.
class RecordBtn : public plat::Component {
  public:
    static constexpr float kNoticeSeconds = 4;
    static constexpr float kBlinkSeconds = 0.4f;

    plat::Handle<plat::Button> mButton;
    plat::Handle<plat::Picture> mIconImg;
    // The time recorded so far, on a badge below the button and clear of the bar's edge.
    plat::Handle<plat::SceneObject> mTimeBadge;
    plat::Handle<plat::Label> mTimeLabel;
    plat::Handle<plat::Label> mNoticeLabel;
    plat::SpritePtr mIdleIcon;
    plat::SpritePtr mRecordingIcon;
    RecordSystem* mRecordSystem = nullptr;

    // "m:ss" for a time in seconds.
    static std::string TimeText(double seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    void ShowNotice(const std::string& text);

    int mClickHandler = 0;
    float mNoticeLeft = 0;
};

}  // namespace Beatloom
