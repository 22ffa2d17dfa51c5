#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"
#include "platform/ui/Graphics.h"

// The loading screen between two checkpoint scenes. It loads the scene stored under "Scene" in the
// background with activation held, cycles its label every 0.2 s of real time for at least
// `delayTime`, then lets the new scene in.
class LoadScene : public plat::Component {
  public:
    static constexpr float kLabelStep = 0.2f;
    static constexpr float kSettle = 0.1f;

    void SetLoading();

    void Start() override;
    static void RegisterType();

    float delayTime = 2;
    plat::Handle<plat::Label> loading;
    int loadIndex = 0;
    std::string sceneName = "Main";

  private:
    plat::Task Loading();
    std::shared_ptr<plat::SceneLoad> operation_;
};
