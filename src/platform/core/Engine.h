#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Task.h"

namespace plat {

class Component;
class SceneObject;

// The frame loop. Each frame, in order: input, event dispatch, Start of new components, fixed
// steps, Update, tasks, delayed calls, tweens, animators, destruction, scene switch, render, audio.
// Only one engine exists at a time; Engine::Current() reaches it.
class Engine {
  public:
    enum class Phase { Input, Dispatch, Tweens, Animators, LateUpdate, Render, Audio };

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    // Advances one frame by realDeltaSeconds of real time.
    void Step(double realDeltaSeconds);
    // Headless runs: n frames of 1/60 s each.
    void StepFrames(int frames, double frameSeconds = 1.0 / 60.0);
    void StepSeconds(double seconds, double frameSeconds = 1.0 / 60.0);

    int AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // Asks the loop that runs the engine (a window, a script) to end the run with `code`, for a failure
    // the player cannot even be shown; what went wrong is in the log.
    void RequestExit(int code) { exitCode_ = code; }
    bool ExitRequested() const { return exitCode_.has_value(); }
    int ExitCode() const { return exitCode_.value_or(0); }

    // --- scenes
    // A scene name is registered once: a second registration is refused, with an error naming both
    // (each by where it comes from: the file and line of the call, or the origin given, such as a
    // layout file), and the first stays. A test that swaps a scene for its own says so with
    // ReplaceScene.
    bool RegisterScene(std::string name, SceneBuilder builder, const char* callFile = __builtin_FILE(),
                       int callLine = __builtin_LINE());
    bool RegisterSceneFrom(std::string origin, std::string name, SceneBuilder builder);
    void ReplaceScene(std::string name, SceneBuilder builder, const char* callFile = __builtin_FILE(),
                      int callLine = __builtin_LINE());
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // Replaces the active scene at the end of this frame. Unknown names are logged and ignored.
    void LoadScene(std::string name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name);
    // How much of a scene's content is here, from 0 to 1. A load waits, frame after frame, until its
    // scene's content is all here (the browser fetches a game's data when the game is first opened);
    // a background load reports that fraction as its progress. Without a gate every scene is ready.
    using SceneArrival = std::function<float(const std::string& scene)>;
    void SetSceneArrival(SceneArrival arrival) { sceneArrival_ = std::move(arrival); }
    float SceneArrived(const std::string& scene) const { return sceneArrival_ ? sceneArrival_(scene) : 1.0f; }
    // The scene a load is about to switch to, or empty.
    const std::string& PendingSceneName() const;
    Scene& ActiveScene() { return *active_; }
    const std::string& ActiveSceneName() const { return active_->Name(); }
    // Scenes switched in so far. A step that raises it ends on a scene whose components have not
    // started yet (they start at the next step), so a window need not show that frame.
    std::uint64_t SceneSwitches() const { return sceneSwitches_; }
    Scene& SurvivingScene() { return *surviving_; }
    // Hooks that run once per launch, right after the first scene has loaded. Register before running.
    static void AddAfterFirstSceneLoad(std::function<void()> hook);
    // The same for this engine only (a launch's own start-up step), after the process-wide hooks. A hook
    // added once the first scene has loaded never runs.
    void AfterThisFirstSceneLoad(std::function<void()> hook);
    // Code or layout templates for SceneObject::Instantiate; the loader is asked for unknown paths.
    void RegisterTemplate(std::string path, std::function<SceneObject*(SceneObject* parent)> make);
    void SetTemplateLoader(std::function<SceneObject*(std::string_view path, SceneObject* parent)> loader);
    SceneObject* MakeFromTemplate(std::string_view path, SceneObject* parent);

    // --- finding, across the active and the surviving scene
    // "a/b/c" is a path from a root; a plain name finds the first active object of that name.
    SceneObject* Find(std::string_view nameOrPath) const;
    void ForEachRoot(const std::function<void(SceneObject&)>& fn) const;
    template <class T>
    T* FindComponent() const;

    TaskScheduler& Tasks() { return tasks_; }

    // Per-engine services (tween runner, UI system, mixer...) made on first use, gone with the engine.
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

  private:
    friend class SceneObject;
    friend class Component;

    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    struct DelayedCall {
        Component* target;
        std::shared_ptr<Liveness> life;
        std::string operation;
        double due;
        bool cancelled = false;
    };

    void RunHooks(Phase phase);
    void DropRemovedHooks();
    void CollectComponents();
    void RunDelayedCalls();
    void SweepDestroyed();
    void SwitchSceneIfDue();
    void SwitchTo(const std::string& name);
    void DestroyScene(Scene& scene);
    void QueueDestroy(Object* target);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> surviving_;
    struct SceneEntry {
        SceneBuilder builder;
        std::string origin;
    };
    std::unordered_map<std::string, SceneEntry> scenes_;
    std::optional<int> exitCode_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingAsync_;
    SceneArrival sceneArrival_;
    std::int64_t asyncRequestedFrame_ = 0;
    bool firstSceneLoaded_ = false;
    std::uint64_t sceneSwitches_ = 0;
    std::vector<std::function<void()>> firstSceneHooks_;

    std::unordered_map<std::string, std::function<SceneObject*(SceneObject*)>> templates_;
    std::function<SceneObject*(std::string_view, SceneObject*)> templateLoader_;

    // Boxed: a hook may add or remove hooks (a service made on first use) while it runs.
    std::vector<std::unique_ptr<Hook>> hooks_;
    int hookDepth_ = 0;
    int nextHookId_ = 1;

    std::vector<Component*> frameComponents_;
    // Those of frameComponents_ whose Start has not run yet, in the same order.
    std::vector<Component*> notStarted_;
    // What the frame's component list was collected from.
    struct CollectedState {
        std::uint64_t structure = ~std::uint64_t(0);
        std::uint64_t activation = ~std::uint64_t(0);
        const Scene* scene = nullptr;
        friend bool operator==(const CollectedState&, const CollectedState&) = default;
    };
    CollectedState collected_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> destroyBatch_;
    std::vector<DelayedCall> delayed_;
    double fixedAccumulator_ = 0;
    TaskScheduler tasks_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

template <class T>
T& Engine::Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    auto made = std::make_shared<T>(*this);
    services_.emplace(std::type_index(typeid(T)), made);
    serviceOrder_.push_back(made);
    return *made;
}

template <class T>
T* Engine::FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace plat

#include "platform/core/SceneObject.h"

namespace plat {
template <class T>
T* Engine::FindComponent() const {
    T* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
        if (!found) found = root.GetComponentInChildren<T>(true);
    });
    return found;
}
}  // namespace plat
