#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Picture;
}

namespace Beatloom {

// The mixer's loading scene: shows its bar filling, then opens the main scene.
class LoadingSceneController : public plat::Component {
  public:
    static constexpr float kSeconds = 3;
    void Start() override;
    void Update() override;

    // Optional: a horizontally filled picture that shows the wait.
    plat::Handle<plat::Picture> progressBar;

  private:
    plat::Task LoadMainLater();
    double mStartedAt = 0;
};

// "BeatloomMain": opens the main menu.
class MainSceneController : public plat::Component {
  public:
    void Start() override;
};

// "BeatloomGame": opens the game panel and, until it has been seen once, the tutorial.
class GameSceneController : public plat::Component {
  public:
    static constexpr const char* kTutorialKey = "LearnTutorial";
    void Start() override;
    // Space prints the clock's roles to the log.
    void Update() override;
};

}  // namespace Beatloom
