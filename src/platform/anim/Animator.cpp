/*
 * Plays controller states on scene objects. AnimatorSystem runs once per animator phase and steps
 * its list; each step makes sure the controller is loaded, enters the entry state if none is
 * current, takes at most one triggered transition and then advances the clip. Advancing writes the
 * tracks first and fires the clip events after, and those events run component code that may
 * switch the state, destroy the animator or change the system's list. The serial number, the life
 * handle and the null entries in the list exist to survive that.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace plat {

namespace {
// A chain of clips that end at once (zero length, each naming the next) goes on next frame.
constexpr int kMaxChainPerFrame = 8;

const char* PropertyName(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Scale:
            return "scale";
        case TrackProperty::Picture:
            return "picture";
        case TrackProperty::Active:
            return "active";
    }
    return "?";
}

// Visibility needs no installed setter, because Apply calls SetActive on the target itself.
bool HasSetter(TrackProperty p) {
    const AnimationBindings& b = AnimationBindings::Get();
    switch (p) {
        case TrackProperty::Position:
            return static_cast<bool>(b.position);
        case TrackProperty::Scale:
            return static_cast<bool>(b.scale);
        case TrackProperty::Picture:
            return static_cast<bool>(b.picture);
        case TrackProperty::Active:
            return true;
    }
    return false;
}
}  // namespace

void Animator::RegisterType() {
    Registry::Get()
        .Register<Animator>("Animator")
        .Field("controller", &Animator::controllerPath_)
        .Field("realTime", &Animator::realTime_)
        .ReadOnly("state", [](const Animator& a) { return a.CurrentStateName(); });
}

void RegisterAnimTypes() {
    Animator::RegisterType();
}

std::string Animator::Describe() const {
    return "Animator on '" + GameObject().Path() + "'";
}

// ---- controller

bool Animator::SetController(std::string_view resourcePath) {
    controllerPath_ = std::string(resourcePath);
    return EnsureController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controllerPath_ = controller ? controller->ResourcePath() : std::string();
    // Marking the path as loaded keeps EnsureController from replacing this controller with one
    // read from the path.
    loadedPath_ = controllerPath_;
    Assign(std::move(controller));
}

// Loads only when the wanted path differs from the last one tried, so a path written through the
// registered field is picked up at the next call. The path is marked before loading, so a broken
// controller is reported once and not tried again each frame.
bool Animator::EnsureController() {
    if (controllerPath_ != loadedPath_) {
        loadedPath_ = controllerPath_;
        std::shared_ptr<const AnimatorController> loaded;
        if (!controllerPath_.empty()) {
            loaded = AnimatorController::Load(controllerPath_);
            if (!loaded)
                Log::Warning(Describe() + " stays idle: controller '" + controllerPath_ +
                             "' is missing or malformed");
        }
        Assign(std::move(loaded));
    }
    return controller_ != nullptr;
}

// Forgets everything tied to the old controller, including pending triggers. State -1 makes the
// next Step enter the new entry state.
void Animator::Assign(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    state_ = -1;
    time_ = 0;
    ended_ = false;
    triggers_.clear();
    bindings_.clear();
    if (!controller_) return;
    // Sized once, so entering states never allocates.
    bindings_.reserve(controller_->MaxTracks());
    for (const AnimationState& state : controller_->States()) {
        for (const AnimationTrack& track : state.tracks) {
            // Reported here, once per assignment, since Apply skips such a track silently on each
            // frame.
            if (!HasSetter(track.property)) {
                Log::Error("Animator controller " + controller_->Source() + ": state '" + state.name +
                           "' animates " + PropertyName(track.property) + ", but no " +
                           PropertyName(track.property) + " setter is installed; the track does nothing");
            }
        }
    }
}

// ---- parameters

void Animator::SetTrigger(std::string_view name) {
    if (IsTriggerSet(name)) return;
    // This must come before the trigger is stored, because loading a controller clears the trigger
    // list. An unknown trigger is stored all the same.
    if (EnsureController() && !controller_->UsesTrigger(name)) {
        Log::Warning(Describe() + ": controller " + controller_->Source() +
                     " has no transition on trigger '" + std::string(name) + "'");
    }
    triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(std::string_view stateName) {
    if (!EnsureController()) {
        Log::Warning(Describe() + " has no controller; it cannot play '" + std::string(stateName) + "'");
        return;
    }
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        Log::Error(Describe() + ": controller " + controller_->Source() + " has no state '" +
                   std::string(stateName) + "'");
        return;
    }
    Enter(index);
}

const std::string& Animator::CurrentStateName() const {
    // The function returns a reference, so the idle case needs a string that outlives the call.
    static const std::string none;
    return state_ >= 0 ? controller_->States()[state_].name : none;
}

// ---- playing

void Animator::Enter(int index) {
    state_ = index;
    time_ = 0;
    fresh_ = true;
    ended_ = false;
    // Counts entries rather than states, so FireEvents also notices when a handler re-enters the
    // state that is already playing.
    ++serial_;
    const AnimationState& state = controller_->States()[index];
    bindings_.resize(state.tracks.size());
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        const std::string& path = state.tracks[i].path;
        // An empty path means the animator's own object.
        SceneObject* target = path.empty() ? &GameObject() : GameObject().Find(path);
        if (!target) {
            Log::Warning(Describe() + ": state '" + state.name + "' of " + controller_->Source() +
                         " animates missing child '" + path + "'");
        }
        // Key -1 matches no real key, so the first picture or visibility key is applied after each
        // entry.
        bindings_[i] = Binding{Handle<SceneObject>(target), -1};
    }
}

// Takes the first listed transition whose trigger is set, looking at the current state before the
// any-state list. The order of the lists decides, not the order in which triggers were set. Only
// the trigger taken is used up: with "hit" and "stop" both set, one moves the state now and the
// other waits for a later step.
bool Animator::TakeTransition() {
    if (triggers_.empty()) return false;
    auto take = [this](const std::vector<AnimationTransition>& transitions) {
        for (const AnimationTransition& t : transitions) {
            auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
            if (it == triggers_.end()) continue;
            triggers_.erase(it);
            Enter(t.to);
            return true;
        }
        return false;
    };
    return take(controller_->States()[state_].transitions) || take(controller_->AnyState());
}

void Animator::Step(float gameDelta, float realDelta) {
    if (!EnsureController()) return;
    if (state_ < 0) Enter(controller_->Entry());
    // Transitions come before time moves, so a state entered here shows its time 0 in this same
    // step.
    TakeTransition();
    Advance(realTime_ ? realDelta : gameDelta, 0);
}

void Animator::Advance(double delta, int chainDepth) {
    const AnimationState& state = controller_->States()[state_];
    if (ended_) return;  // a finished clip holds its last frame and stops writing
    // Events fire when later than the start of the interval, so a fresh state starts from -1 to
    // include events at time 0.
    double from = fresh_ ? -1 : time_;
    if (!fresh_) time_ += delta;
    fresh_ = false;

    // A looping state of zero length is handled below instead, where it ends at once.
    if (state.loop && state.length > 0) {
        // Each pass closes one round of the clip. With length 1, time 0.9 and delta 0.3, time
        // becomes 1.2 and wraps to 0.2; events after 0.9 up to 1 fire here, then those from 0 to
        // 0.2 below. A delta spanning several rounds fires the events of each.
        while (time_ + kTimeTolerance >= state.length) {
            // The tolerance can end a round slightly early, which would leave a negative time
            // without the clamp.
            time_ = std::max(0.0, time_ - state.length);
            // A handler that entered another state has reset the time, so this call must not go on
            // writing with the old state.
            if (!FireEvents(state, from, state.length)) return;
            from = -1;
        }
        Apply(time_);
        FireEvents(state, from, time_);
        return;
    }

    const bool finished = time_ + kTimeTolerance >= state.length;
    // The overshoot is dropped: with length 1, a time of 1.2 becomes 1, and a following state
    // starts at 0, not at 0.2.
    if (finished) time_ = state.length;
    Apply(time_);
    // After a change of state the ended flag would belong to the new state, so it must not be set
    // here.
    if (!FireEvents(state, from, time_) || !finished) return;
    ended_ = true;
    if (state.next >= 0 && chainDepth < kMaxChainPerFrame) {
        Enter(state.next);
        // Shows the first frame of the next state in this same step.
        Advance(0, chainDepth + 1);
    }
}

void Animator::Apply(double clipTime) {
    const AnimationState& state = controller_->States()[state_];
    const AnimationBindings& setters = AnimationBindings::Get();
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        // A child that was not found on entry is skipped, while the other tracks still play.
        SceneObject* target = bindings_[i].target.Get();
        if (!target) continue;
        const AnimationTrack& track = state.tracks[i];
        const auto after =
            std::upper_bound(track.times.begin(), track.times.end(), static_cast<float>(clipTime));
        // Picks the last key at or before the clip time; a time before the first key gives key 0.
        // For keys at 0, 0.5 and 1 and time 0.6, the search stops at index 2, so the key is 1. Of
        // several keys at the same time the last one wins.
        const int key = std::max(0, static_cast<int>(after - track.times.begin()) - 1);
        switch (track.property) {
            case TrackProperty::Position:
            case TrackProperty::Scale: {
                const auto& set =
                    track.property == TrackProperty::Position ? setters.position : setters.scale;
                if (!set) break;
                Vec3 value = track.vectors[key];
                const std::size_t next = static_cast<std::size_t>(key) + 1;
                // Blends only between two keys: at 0.6 between 0.5 and 1, t is 0.2. Before the
                // first key and from the last key on, the value is held.
                if (next < track.times.size() && clipTime > track.times[key]) {
                    const float span = track.times[next] - track.times[key];
                    const float t =
                        span > 0 ? static_cast<float>((clipTime - track.times[key]) / span) : 1.0f;
                    value = Vec3::Lerp(track.vectors[key], track.vectors[next], std::clamp(t, 0.0f, 1.0f));
                }
                set(*target, value);
                break;
            }
            case TrackProperty::Picture:
                if (bindings_[i].shownKey != key && setters.picture)
                    setters.picture(*target, track.sprites[key]);
                bindings_[i].shownKey = key;
                break;
            case TrackProperty::Active:
                // Applied only when the key changes, so visibility set by other code stays until
                // the next key.
                if (bindings_[i].shownKey != key) target->SetActive(track.flags[key]);
                bindings_[i].shownKey = key;
                break;
        }
    }
}

bool Animator::FireEvents(const AnimationState& state, double from, double to) {
    const std::uint64_t serial = serial_;
    const Handle<Animator> self(this);
    for (std::size_t i = 0; i < state.events.size(); ++i) {
        const AnimationEvent& event = state.events[i];
        if (event.time <= from) continue;
        // Events are sorted by time, so the first one beyond the interval ends the search.
        if (event.time > to + kTimeTolerance) break;
        CallOperation(state, event.operation);
        // The handle is tested first because the member may be read only while the animator is
        // alive.
        if (!self || serial != serial_) return false;
    }
    return true;
}

// Calls the operation on each live component that has registered it, not just on the first one
// found.
void Animator::CallOperation(const AnimationState& state, const std::string& operation) {
    SceneObject& owner = GameObject();
    bool found = false;
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < owner.Components().size(); ++i) {
        Component* component = owner.Components()[i].get();
        if (!component->IsAlive()) continue;
        const TypeInfo* info = Registry::Get().FindFor(*component);
        if (!info) continue;
        auto it = info->operations.find(operation);
        if (it == info->operations.end()) continue;
        found = true;
        it->second(component);
        // The handler may have destroyed the animator, so the remaining components are left alone.
        if (!IsAlive()) return;
    }
    if (!found) {
        Log::Error(Describe() + ": no component has the operation '" + operation + "' called by state '" +
                   state.name + "' of " + controller_->Source());
    }
}

// ---- lifecycle

void Animator::OnEnable() {
    Engine::Current().Service<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    // Disabling accepts that the system does not exist, while enabling asks for it outright.
    if (auto* system = Engine::Current().FindService<AnimatorSystem>()) system->Remove(this);
}

void Animator::OnDestroy() {
    OnDisable();
}

// ---- system

AnimatorSystem::AnimatorSystem(Engine& engine)
    : engine_(engine), hookId_(engine.AddHook(Engine::Phase::Animators, [this] { Step(); })) {
    animators_.reserve(256);
}

AnimatorSystem::~AnimatorSystem() {
    // The hook captures this object, so it must not stay registered after the system is gone.
    engine_.RemoveHook(hookId_);
}

void AnimatorSystem::Add(Animator* animator) {
    // Adding an animator that is already listed changes nothing.
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
        animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    // Erasing during the loop would shift the later entries down and make it skip one, so the
    // entry is nulled and cleared out after the pass.
    if (stepping_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimatorSystem::Step() {
    stepping_ = true;
    const float game = Time::Delta();
    const float real = Time::RealDelta();
    // The size is read on each turn and entries are reached by index, because a step may add
    // animators and reallocate the list. Those added at the end are stepped in this same pass.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i];
        PrefetchAhead<16>(animators_, i);
        PrefetchAhead(animators_, i, [](const Animator* a) { return a ? &a->GameObject() : nullptr; });
        PrefetchAhead(animators_, i, [](const Animator* a) { return a ? a->LifeToken().get() : nullptr; });
        if (animator && animator->IsActiveAndEnabled()) animator->Step(game, real);
    }
    stepping_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

}  // namespace plat
