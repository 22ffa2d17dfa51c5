#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace doorbeat {

// A button of the test scene that plays its sound: a one-shot restarts on every tap; a toggling button
// pauses and resumes a looped sound. The counter label tells what happened.
class SoundButton : public plat::Component {
  public:
    static void RegisterType();

    int Taps() const { return taps_; }
    void Start() override;
    void OnDestroy() override;

  private:
    void Clicked();

    // The button it listens to, so a button that outlives it stops calling it.
    plat::Handle<plat::Button> button_;
    int clickHandler_ = 0;

    plat::Handle<plat::AudioSource> source_;
    plat::Handle<plat::Label> counter_;
    bool toggles_ = false;
    int taps_ = 0;
};

// Registers the test scene's own component types.
void RegisterTestSceneTypes();

}  // namespace doorbeat
