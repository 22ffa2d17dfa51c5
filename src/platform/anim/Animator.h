#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {

class Engine;

// Plays the clips of a controller resource on its object: one state at a time, changed by named
// triggers, by Play, or by a finished clip's next state. Clip events call named operations of the
// object's components. Stepped in the animator phase of the frame on game or real time; a disabled
// animator holds where it is. Without a valid controller it stays idle.
class Animator : public Component {
  public:
    static void RegisterType();

    // Loads (cached) the controller resource and restarts at its entry state; false when it is missing
    // or malformed (the animator is then idle).
    bool SetController(std::string_view resourcePath);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // A trigger stays set until a transition of the current state (or of any state) takes it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Switches to the state at once; its first frame shows in this frame's animator phase.
    void Play(std::string_view stateName);

    // Empty while idle.
    const std::string& CurrentStateName() const;
    double StateTime() const { return time_; }
    bool IsPlaying() const { return state_ >= 0 && !ended_; }

    void SetUpdateMode(bool realTime) { realTime_ = realTime; }
    bool UsesRealTime() const { return realTime_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AnimatorSystem;

    struct Binding {
        Handle<SceneObject> target;
        int shownKey = -1;  // for pictures and visibility: only a new key is applied
    };

    void Step(float gameDelta, float realDelta);
    bool EnsureController();
    void Assign(std::shared_ptr<const AnimatorController> controller);
    void Enter(int state);
    bool TakeTransition();
    void Advance(double delta, int chainDepth);
    void Apply(double clipTime);
    // Fires events in (from, to]; false once the animator died or changed state meanwhile.
    bool FireEvents(const AnimationState& state, double from, double to);
    void CallOperation(const AnimationState& state, const std::string& operation);
    std::string Describe() const;

    std::string controllerPath_;  // authored in layouts
    std::string loadedPath_;
    std::shared_ptr<const AnimatorController> controller_;
    bool realTime_ = false;

    int state_ = -1;
    double time_ = 0;
    bool fresh_ = false;  // entered: the next step shows time 0 and fires events at 0
    bool ended_ = false;
    std::uint64_t serial_ = 0;
    std::vector<std::string> triggers_;
    std::vector<Binding> bindings_;
};

// Steps every enabled animator of one engine on the animator phase.
class AnimatorSystem {
  public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Step();

  private:
    Engine& engine_;
    int hookId_;
    std::vector<Animator*> animators_;  // null: removed while stepping
    bool stepping_ = false;
    bool holes_ = false;
};

// Registers the module's component types with the registry.
void RegisterAnimTypes();

}  // namespace plat
