#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/StdCompat.h"

namespace plat {

class Component;

// What a suspended task waits for.
struct WaitFrame {};
struct WaitSeconds {  // game time
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

// A resumable task: a coroutine returning Task, started with Component::StartTask. It runs at once,
// inside the starting call, until its first wait; afterwards the scheduler resumes it once per frame
// when its wait is over. `co_await` another Task runs it to its end before going on.
class Task {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, GameTime, RealTime, Condition, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::int64_t suspendedOnFrame = 0;
        std::function<bool()> condition;
        Handle child;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitFrame);
        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitRealSeconds w);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(Task&& child);
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    ~Task();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

// Resumes each running task in the frame its wait is over, in the order the tasks were started. A task
// asleep on game or real time waits in a queue ordered by wake time and costs a frame nothing until it
// is due; tasks on a condition or the next frame are looked at every frame. Owned by the engine.
class TaskScheduler {
  public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskHandle Start(Task task, Component* owner, std::string name);
    void Stop(TaskHandle handle);
    void StopByName(const Component* owner, std::string_view name);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(TaskHandle handle) const;
    std::size_t RunningCount() const;

    void StepAll();

  private:
    // Where a suspended task waits to be looked at again.
    enum class Queue : std::uint8_t { None, EveryFrame, GameClock, RealClock };
    struct Entry {
        std::uint64_t id;
        Task::Handle handle;
        Component* owner;
        std::shared_ptr<Liveness> ownerLife;
        std::string name;
        bool stopped = false;
        bool running = false;
        Queue queue = Queue::None;
    };
    struct Sleeper {
        double until;
        std::uint64_t id;
    };

    Entry* Find(TaskHandle handle);
    const Entry* Find(TaskHandle handle) const;
    // Marks a running entry stopped and drops it from its owner's list.
    void MarkStopped(Entry& entry);
    bool StepChain(Task::Handle h);
    bool ResumeAndFollow(Task::Handle h);
    void AfterStep(std::size_t index, Task::Handle h, bool finished);
    // Files a suspended task where the wait of the innermost task of its chain is looked at.
    void Enqueue(Entry& entry);
    // This frame's tasks to look at, in start order: those looked at every frame and the sleepers due.
    void CollectDue();
    void ReserveQueues();
    // Drops the queue places of finished sleepers once they outnumber the live ones.
    void PurgeSleepers();
    void Finish(Entry& entry);
    void Compact();
    void ReportFailure(const Entry& entry, std::exception_ptr error);

    // In the order started, so ids ascend and a task is found by binary search.
    std::vector<Entry> entries_;
    // The ids of each owner's running tasks, so destroying a component costs only its own tasks.
    std::unordered_map<const Component*, std::vector<std::uint64_t>> byOwner_;
    // Min-heaps on wake time. A finished task's place stays until it comes up or is purged.
    std::vector<Sleeper> gameSleepers_;
    std::vector<Sleeper> realSleepers_;
    std::size_t finishedSleepers_ = 0;
    // Ids of tasks looked at every frame; in start order except for those filed during a walk.
    std::vector<std::uint64_t> everyFrame_;
    // Reused storage of one walk.
    std::vector<std::uint64_t> woken_;
    std::vector<std::uint64_t> due_;
    std::uint64_t nextId_ = 1;
    int stepping_ = 0;
    bool needsCompact_ = false;
};

}  // namespace plat
