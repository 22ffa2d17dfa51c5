/*
 * Runs the game one frame at a time and owns what outlives a frame: two scenes, tasks, delayed
 * calls, hooks and services. Step advances the clock, runs the hooks phase by phase and walks a
 * cached list of components for Start, FixedUpdate and Update. Requests made meanwhile are only
 * recorded: destroyed objects wait in pendingDestroy_, a scene load in pendingScene_ or
 * pendingAsync_, until SweepDestroyed and SwitchSceneIfDue act on them after those walks. A scene
 * must be registered by name before a load can ask for it.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace plat {

namespace {
Engine* g_current = nullptr;
// A long stall (a breakpoint, a dragged window) must not fast-forward the game by seconds.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

// A function-local static is built on first use, so hooks can be added even during static
// initialisation. The list is never emptied: a later engine in the same process runs these hooks
// again after its own first scene.
std::vector<std::function<void()>>& AfterFirstSceneHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

Engine::Engine()
    : active_(std::make_unique<Scene>("")), surviving_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    if (g_current) Log::Error("A second engine was created while one exists; the newest one is current");
    g_current = this;
    Time::Mutable() = Time::State{};
    Faults::Forget();
    frameComponents_.reserve(1024);
}

// Scenes go first, while tasks, services and Current() still work for their OnDestroy callbacks.
// Clearing the services_ map frees no service by itself, because serviceOrder_ holds a second
// reference to each; popping that from the back then sets the order.
Engine::~Engine() {
    DestroyScene(*active_);
    DestroyScene(*surviving_);
    tasks_.StopAll();
    // Services go last, newest first, so that an older one outlives those built on it.
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    return *g_current;
}
bool Engine::Exists() {
    return g_current != nullptr;
}

void Engine::StepFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Engine::StepSeconds(double seconds, double frameSeconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient of 59.9999 gives
    // 60 frames, not 59.
    int frames = static_cast<int>(seconds / frameSeconds + 0.5);
    StepFrames(frames, frameSeconds);
}

int Engine::AddHook(Phase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_.push_back(std::make_unique<Hook>(Hook{id, phase, std::move(hook)}));
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& hook : hooks_) {
        if (hook->id == id) hook->removed = true;
    }
    // While hooks run, the entry is only marked, since the one being removed may be the very
    // function now executing; RunHooks erases it once the outermost pass ends.
    if (hookDepth_ == 0) DropRemovedHooks();
}

void Engine::DropRemovedHooks() {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const auto& h) { return h->removed; }),
                 hooks_.end());
}

void Engine::RunHooks(Phase phase) {
    ++hookDepth_;
    // The size is read again each turn, so a hook added during the pass for the same phase still
    // runs in it. The reference below survives the vector's growth because each Hook is boxed.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        Hook& hook = *hooks_[i];
        if (hook.phase == phase && !hook.removed) hook.fn();
    }
    if (--hookDepth_ == 0) DropRemovedHooks();
}

void Engine::CollectComponents() {
    // The list holds until an object or component is made, destroyed, moved, freed, activated or
    // enabled; the frame's own checks cover what changes while it runs.
    const CollectedState state{SceneObject::StructureRevision(), SceneObject::ActivationRevision(),
                               active_.get()};
    // The first call always collects, as collected_ starts with a null scene and active_ is never
    // null here. On an early return notStarted_ keeps the components still waiting for Start.
    if (state == collected_) return;
    collected_ = state;
    frameComponents_.clear();
    notStarted_.clear();
    auto collect = [this](SceneObject& root) {
        root.Visit([this](SceneObject& obj) {
            if (!obj.ActiveInHierarchy()) return false;
            for (const auto& c : obj.Components()) {
                if (!c->IsAlive() || !c->Enabled()) continue;
                frameComponents_.push_back(c.get());
                if (!c->started_) notStarted_.push_back(c.get());
            }
            return true;
        });
    };
    // This order is the order of the callbacks: components of the active scene run before those of
    // the surviving one.
    for (const auto& root : active_->roots_) collect(*root);
    for (const auto& root : surviving_->roots_) collect(*root);
}

void Engine::Step(double realDeltaSeconds) {
    Time::State& t = Time::Mutable();
    // A delta of 2 s counts as a third of a second, and a negative one as 0, so time never runs
    // backwards.
    double real = std::clamp(realDeltaSeconds, 0.0, kMaxFrameSeconds);
    t.frameCount += 1;
    t.realDelta = static_cast<float>(real);
    t.realTime += real;
    // With timeScale at 0, game time and fixed steps stand still while real time goes on; Update
    // is still called, with a gameDelta of 0.
    t.gameDelta = static_cast<float>(real * t.timeScale);
    t.gameTime += real * t.timeScale;

    // These two phases come before the collection, so a component they create or enable can get
    // its Start and first Update in this same frame.
    RunHooks(Phase::Input);
    RunHooks(Phase::Dispatch);

    CollectComponents();
    // Objects and components may be destroyed or deactivated by any callback below, so each call
    // checks that its component is still alive, enabled and on an active object, and started. While
    // nothing was made, destroyed, moved, activated or enabled since the list was collected, all of
    // that holds for every component on it (the Start pass started each one), and the checks, which
    // reach into three other blocks of memory per component, are skipped.
    auto unchanged = [this] {
        return SceneObject::StructureRevision() == collected_.structure &&
               SceneObject::ActivationRevision() == collected_.activation;
    };
    // The raw pointers can still be asked here because destroyed components are freed in
    // SweepDestroyed, after these walks.
    auto live = [](Component* c) {
        return c->IsAlive() && c->Enabled() && c->GameObject().ActiveInHierarchy();
    };
    // A component disabled before its Start and enabled again during an Update is live but not
    // started; the started_ test keeps it from being updated too early.
    auto usable = [&](Component* c) { return unchanged() || (c->started_ && live(c)); };
    if (!notStarted_.empty()) {
        for (std::size_t i = 0; i < notStarted_.size(); ++i) {
            Component* c = notStarted_[i];
            if (!c->started_ && (unchanged() || live(c))) {
                // Set before the call, so that Start is not entered twice. Components that Start
                // creates are not on this frame's list and wait for the next collection.
                c->started_ = true;
                c->Start();
            }
        }
        // Those switched off before their turn stay, for a later frame.
        std::erase_if(notStarted_, [](Component* c) { return c->started_; });
    }

    fixedAccumulator_ += t.gameDelta;
    // Whole steps are taken out and the rest carries over: with a fixedDelta of 0.02, a gameDelta
    // of 0.05 gives two steps and leaves 0.01 for the next frame. fixedDelta must be above zero,
    // or the loop would not end.
    while (fixedAccumulator_ >= t.fixedDelta) {
        fixedAccumulator_ -= t.fixedDelta;
        t.fixedTime += t.fixedDelta;
        for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
            Component* c = frameComponents_[i];
            PrefetchAhead(frameComponents_, i);
            if (usable(c)) c->FixedUpdate();
        }
    }

    for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        PrefetchAhead(frameComponents_, i);
        if (usable(c)) c->Update();
    }

    tasks_.StepAll();
    RunDelayedCalls();
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Animators);
    RunHooks(Phase::LateUpdate);
    // From here the component lists may hold freed pointers; nothing reads them until the next
    // CollectComponents, which rebuilds them because the revision has changed.
    SweepDestroyed();
    SwitchSceneIfDue();
    RunHooks(Phase::Render);
    RunHooks(Phase::Audio);
}

// ---- delayed calls

void Engine::RunDelayedCalls() {
    if (delayed_.empty()) return;
    double now = Time::Now();
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        DelayedCall& call = delayed_[i];
        // Liveness is asked through the shared life record, not through target, which may already
        // be freed.
        if (call.cancelled || !call.life->alive || now + kTimeTolerance < call.due) continue;
        // Marked as used and copied out before the operation runs: it may add delayed calls, which
        // can move the vector's elements and leave `call` dangling. If the object is inactive when
        // the call falls due, the call is dropped, not postponed.
        call.cancelled = true;
        Component* target = call.target;
        std::string operation = std::move(call.operation);
        if (target->GameObject().ActiveInHierarchy()) Registry::Get().CallOperation(*target, operation);
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const DelayedCall& c) { return c.cancelled || !c.life->alive; }),
                   delayed_.end());
}

// ---- destruction

void Engine::QueueDestroy(Object* target) {
    pendingDestroy_.push_back(target);
}

void Engine::SweepDestroyed() {
    if (pendingDestroy_.empty()) return;
    // OnDisable/OnDestroy may destroy more; run until nothing new is queued, then free in one sweep.
    while (!pendingDestroy_.empty()) {
        // The swap lets callbacks queue further objects into pendingDestroy_ without disturbing
        // the batch being walked; the outer loop then picks those up.
        destroyBatch_.swap(pendingDestroy_);
        for (Object* target : destroyBatch_) {
            if (auto* obj = dynamic_cast<SceneObject*>(target)) {
                obj->RunDestroyCallbacks();
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                // A component of an object being destroyed is covered by its object.
                if (!c->owner_->pendingDestroy_) c->RunDestroyCallbacks();
            }
        }
        destroyBatch_.clear();
    }
    auto sweepScene = [](Scene& scene) {
        auto& roots = scene.roots_;
        // Living roots are searched for dead descendants; dead roots are erased whole below.
        for (auto& root : roots) {
            if (root->IsAlive()) root->SweepDead();
        }
        roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto& r) { return !r->IsAlive(); }),
                    roots.end());
    };
    sweepScene(*active_);
    sweepScene(*surviving_);
}

// Sweeps at once instead of waiting for the end of the frame, so the destroyed roots have had
// their callbacks and are gone on return.
void Engine::DestroyScene(Scene& scene) {
    for (auto& root : scene.roots_) SceneObject::Destroy(root.get());
    SweepDestroyed();
}

// ---- scenes

namespace {
// "file:line" of a call, from the project's top folder down (the build machine's path left out).
std::string OriginOf(std::string_view file, int line) {
    for (std::string_view top : {"/src/", "/tests/", "/bench/", "/fuzz/"}) {
        if (const std::size_t at = file.rfind(top); at != std::string_view::npos) {
            file.remove_prefix(at + 1);
            break;
        }
    }
    return std::string(file) + ":" + std::to_string(line);
}
}  // namespace

bool Engine::RegisterScene(std::string name, SceneBuilder builder, const char* callFile, int callLine) {
    return RegisterSceneFrom(OriginOf(callFile, callLine), std::move(name), std::move(builder));
}

bool Engine::RegisterSceneFrom(std::string origin, std::string name, SceneBuilder builder) {
    if (auto taken = scenes_.find(name); taken != scenes_.end()) {
        Log::Error("Engine: the scene \"" + name + "\" is registered twice, by " + taken->second.origin +
                   " and by " + origin + "; the first one stays");
        return false;
    }
    scenes_.emplace(std::move(name), SceneEntry{std::move(builder), std::move(origin)});
    return true;
}

void Engine::ReplaceScene(std::string name, SceneBuilder builder, const char* callFile, int callLine) {
    scenes_.insert_or_assign(std::move(name), SceneEntry{std::move(builder), OriginOf(callFile, callLine)});
}

bool Engine::HasScene(std::string_view name) const {
    return scenes_.count(std::string(name)) > 0;
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_) names.push_back(name);
    // The map has no defined order, so sorting keeps the result the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

void Engine::LoadScene(std::string name) {
    if (!HasScene(name)) {
        // Scenes come with the packaged data: one missing would leave the screen empty without a word.
        Faults::Report("Scene '" + name + "' is not registered; it cannot be loaded");
        return;
    }
    // Only one load is pending at a time: this request replaces an earlier one of either kind, as
    // LoadSceneAsync does in turn.
    pendingScene_ = std::move(name);
    pendingAsync_.reset();
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    if (!HasScene(name)) {
        Faults::Report("Scene '" + name + "' is not registered; it cannot be loaded");
        // Marked done although nothing loads, so a caller waiting on isDone does not wait forever.
        load->isDone = true;
        return load;
    }
    pendingScene_.clear();
    pendingAsync_ = load;
    asyncRequestedFrame_ = Time::FrameCount();
    return load;
}

const std::string& Engine::PendingSceneName() const {
    return pendingAsync_ ? pendingAsync_->sceneName : pendingScene_;
}

void Engine::AddAfterFirstSceneLoad(std::function<void()> hook) {
    AfterFirstSceneHooks().push_back(std::move(hook));
}

void Engine::AfterThisFirstSceneLoad(std::function<void()> hook) {
    if (firstSceneLoaded_) {
        Log::Error("A start-up hook was added after the first scene had loaded; it does not run");
        return;
    }
    firstSceneHooks_.push_back(std::move(hook));
}

void Engine::SwitchSceneIfDue() {
    std::string next;
    if (!pendingScene_.empty()) {
        // The request stays pending and is tried again next frame.
        if (SceneArrived(pendingScene_) < 1) return;
        next = std::move(pendingScene_);
        pendingScene_.clear();
    } else if (pendingAsync_) {
        // A background load takes at least one frame and its content's arrival, then waits for
        // permission at 90 %.
        const float arrived = SceneArrived(pendingAsync_->sceneName);
        // Half the content arrived reads as 0.45, all of it as 0.9; only the finished switch sets
        // 1. A load requested in frame 10 can switch in frame 11 at the earliest.
        pendingAsync_->progress = 0.9f * std::clamp(arrived, 0.0f, 1.0f);
        if (arrived < 1 || Time::FrameCount() <= asyncRequestedFrame_ || !pendingAsync_->allowSceneActivation)
            return;
        next = pendingAsync_->sceneName;
    } else {
        return;
    }
    // Both requests are cleared before the switch, so a load asked for by an OnDestroy callback or
    // the scene's builder stays pending for a later frame instead of being wiped.
    std::shared_ptr<SceneLoad> async = std::move(pendingAsync_);
    pendingAsync_.reset();
    SwitchTo(next);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        for (const auto& hook : AfterFirstSceneHooks()) hook();
        for (const auto& hook : std::exchange(firstSceneHooks_, {})) hook();
    }
}

void Engine::SwitchTo(const std::string& name) {
    DestroyScene(*active_);
    active_ = std::make_unique<Scene>(name);
    ++sceneSwitches_;
    // The builder is copied because it may call ReplaceScene for its own name, which would
    // otherwise destroy the function while it runs.
    SceneBuilder builder = scenes_.at(name).builder;
    builder(*active_);
}

// ---- templates

void Engine::RegisterTemplate(std::string path, std::function<SceneObject*(SceneObject*)> make) {
    templates_[std::move(path)] = std::move(make);
}

void Engine::SetTemplateLoader(std::function<SceneObject*(std::string_view, SceneObject*)> loader) {
    templateLoader_ = std::move(loader);
}

SceneObject* Engine::MakeFromTemplate(std::string_view path, SceneObject* parent) {
    if (auto it = templates_.find(std::string(path)); it != templates_.end()) return it->second(parent);
    // Once a loader is set, its answer is final, null included; the error below is for engines
    // without one.
    if (templateLoader_) return templateLoader_(path, parent);
    Log::Error("Template '" + std::string(path) + "' is not known");
    return nullptr;
}

// ---- finding

void Engine::ForEachRoot(const std::function<void(SceneObject&)>& fn) const {
    for (const auto& root : active_->roots_) {
        if (root->IsAlive()) fn(*root);
    }
    for (const auto& root : surviving_->roots_) {
        if (root->IsAlive()) fn(*root);
    }
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    while (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    std::size_t slash = nameOrPath.find('/');
    SceneObject* found = nullptr;
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        // "/Canvas/Panel/Title" looks for "Panel/Title" under a root named "Canvas". If that root
        // has no match, the next root of the same name is tried.
        ForEachRoot([&](SceneObject& root) {
            if (!found && root.Name() == rootName) found = root.Find(rest);
        });
        return found;
    }
    ForEachRoot([&](SceneObject& root) {
        // ForEachRoot cannot stop early, so the remaining roots are passed over here once there is
        // a match.
        if (found) return;
        root.Visit([&](SceneObject& obj) {
            if (found || !obj.ActiveInHierarchy()) return false;
            if (obj.Name() == nameOrPath) found = &obj;
            return !found;
        });
    });
    return found;
}

}  // namespace plat
