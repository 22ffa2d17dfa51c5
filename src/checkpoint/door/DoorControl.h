#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"

namespace plat {
class Animator;
class Label;
class Toggle;
}  // namespace plat
class ControlButton;

// The door and its panel: lock and unlock buttons, the panic switch that raises the alarm and has the
// visitor at the window arrested, the alarm light and the guard window's shutter.
class DoorControl : public plat::Component, public plat::SingleInstance<DoorControl> {
  public:
    static constexpr float kArrestDelay = 0.5f;     // alarm -> Arrest
    static constexpr float kArrestingDelay = 1.0f;  // Arrest -> Arrseting
    static constexpr float kPanicLockSeconds = 0.5f;
    static constexpr float kOutcomeDelay = 0.5f;  // door reset -> outcome tip (real time)
    static constexpr const char* kWrongArrestText = "你误抓了一名邻居，请认真工作!";
    static constexpr const char* kCaptureText = "成功抓捕到一名伪人，你可以继续工作了";

    plat::Handle<plat::Label> goal;
    bool locked = true;
    plat::Handle<plat::Toggle> toggle_Panic;
    plat::Handle<plat::SceneObject> alarm_Light;
    plat::Handle<plat::Animator> window_Animator;
    plat::Handle<ControlButton> button_Lock;
    plat::Handle<ControlButton> button_Unlock;
    bool panic_Disable = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Lock();
    void Click_Lock();
    void Click_Unlock();
    void Click_Panic();
    void Click_Panic(bool Jswitch, bool j);
    void Panic_Enable();
    void Panic_Disable();
    void Arrest();
    void Arrseting();
    void Renew(bool really);

    static void RegisterType();

  private:
    plat::Task Renewing(bool really);
    void ListenToTheDay();
    void SetLocked(bool isLocked);
    void ShowLocked(bool isLocked);
    void ShowGoal();
    void Window(const char* trigger);
};
