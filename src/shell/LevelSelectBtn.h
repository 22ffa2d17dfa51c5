#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Label;
class SceneObject;
}  // namespace plat

// A level button: loads the scene named by its level number once the level is unlocked. The next locked
// level can be unlocked by a rewarded video where the channel offers rewards; otherwise a tip says why
// the level stays shut. The lock shows exactly while the level is locked.
class LevelSelectBtn : public plat::Component {
  public:
    static constexpr const char* kUnlockKey = "UnlockLevel";
    static constexpr const char* kCurrentKey = "Current_Level";
    static constexpr const char* kUnlockedLog = "解锁新关卡";

    void LoadSelectScene();
    // The highest unlocked level; level 1 is always open, whatever the store holds.
    static int UnlockedLevel();

    void Start() override;
    void FixedUpdate() override;
    static void RegisterType();

    std::int32_t levelName = 1;
    plat::Handle<plat::SceneObject> lockImg;
    plat::Handle<plat::Label> buttonNum;

  private:
    void ShowLock();
};
