#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Label;
class Picture;
class SceneObject;
}  // namespace plat

namespace Beatloom {

// The mixer's loading scene: starts the mixer and shows its bar filling, then opens the main scene.
// When the mixer cannot start (a broken table), it stays here and shows why instead.
class LoadingSceneController : public plat::Component {
  public:
    static constexpr float kSeconds = 3;
    void Start() override;
    void Update() override;

    // Optional: a horizontally filled picture that shows the wait.
    plat::Handle<plat::Picture> progressBar;
    // Optional: what shows while loading (hidden on an error), and the error notice (shown on an
    // error) with the label that receives the technical reason.
    plat::Handle<plat::SceneObject> loadingView;
    plat::Handle<plat::SceneObject> errorView;
    plat::Handle<plat::Label> errorDetail;

  private:
    plat::Task LoadMainLater();
    void ShowStartupError(const std::string& reason);
    double mStartedAt = 0;
    bool mFailed = false;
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
