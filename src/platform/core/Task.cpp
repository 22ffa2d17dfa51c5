#include "platform/core/Task.h"

#include <algorithm>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace plat {

namespace {
// Orders the clock queues as min-heaps: the task that wakes first on top.
constexpr auto WakesLater = [](const auto& a, const auto& b) { return a.until > b.until; };

void SuspendOn(Task::promise_type& p, Task::WaitKind kind) {
    p.wait = kind;
    p.suspendedOnFrame = Time::FrameCount();
}
}  // namespace

coro::suspend_always Task::promise_type::await_transform(WaitFrame) {
    SuspendOn(*this, WaitKind::Frame);
    return {};
}
coro::suspend_always Task::promise_type::await_transform(WaitSeconds w) {
    SuspendOn(*this, WaitKind::GameTime);
    until = Time::Now() + w.seconds;
    return {};
}
coro::suspend_always Task::promise_type::await_transform(WaitRealSeconds w) {
    SuspendOn(*this, WaitKind::RealTime);
    until = Time::RealNow() + w.seconds;
    return {};
}
coro::suspend_always Task::promise_type::await_transform(WaitUntil w) {
    SuspendOn(*this, WaitKind::Condition);
    condition = std::move(w.condition);
    return {};
}
coro::suspend_always Task::promise_type::await_transform(Task&& childTask) {
    SuspendOn(*this, WaitKind::Child);
    child = childTask.Release();
    return {};
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

namespace {
void DestroyChain(Task::Handle h) {
    while (h) {
        Task::Handle child = h.promise().child;
        h.promise().child = {};
        h.destroy();
        h = child;
    }
}
}  // namespace

TaskScheduler::~TaskScheduler() {
    StopAll();
}

TaskHandle TaskScheduler::Start(Task task, Component* owner, std::string name) {
    Task::Handle h = task.Release();
    if (!h) return {};
    const std::size_t capacity = entries_.capacity();
    entries_.push_back(Entry{nextId_++, h, owner, owner ? owner->LifeToken() : nullptr, std::move(name)});
    if (entries_.capacity() != capacity) ReserveQueues();
    if (owner) {
        ++owner->taskCount_;
        byOwner_[owner].push_back(entries_.back().id);
    }
    TaskHandle result{entries_.back().id};
    // The first step runs inside the starting call, children it awaits included. Counted as stepping so
    // that tasks it starts do not compact the list under this entry's index.
    std::size_t index = entries_.size() - 1;
    entries_[index].running = true;
    ++stepping_;
    const bool finished = ResumeAndFollow(h);
    --stepping_;
    AfterStep(index, h, finished);
    if (stepping_ == 0) Compact();
    return result;
}

namespace {
bool WaitIsOver(const Task::promise_type& p) {
    // Never in the frame that suspended it.
    if (p.suspendedOnFrame >= Time::FrameCount()) return false;
    switch (p.wait) {
        case Task::WaitKind::GameTime:
            return Time::Now() + kTimeTolerance >= p.until;
        case Task::WaitKind::RealTime:
            return Time::RealNow() + kTimeTolerance >= p.until;
        case Task::WaitKind::Condition:
            return !p.condition || p.condition();
        case Task::WaitKind::Frame:
        case Task::WaitKind::None:
        case Task::WaitKind::Child:
            return true;
    }
    return true;
}
}  // namespace

// Resumes h; if it then waits on a freshly attached child, runs that child until it waits too.
bool TaskScheduler::ResumeAndFollow(Task::Handle h) {
    Task::promise_type& p = h.promise();
    p.wait = Task::WaitKind::None;
    p.condition = nullptr;
    h.resume();
    if (h.done() || p.error) return true;
    return p.wait == Task::WaitKind::Child && StepChain(h);
}

// Steps the innermost waiting task of h's chain; a finished child resumes its parent at once.
// Returns true when h itself has finished (or failed).
bool TaskScheduler::StepChain(Task::Handle h) {
    Task::promise_type& p = h.promise();
    if (p.wait == Task::WaitKind::Child && p.child) {
        Task::Handle child = p.child;
        bool childFinished =
            child.promise().wait == Task::WaitKind::None ? ResumeAndFollow(child) : StepChain(child);
        if (!childFinished) return false;
        if (child.promise().error) p.error = child.promise().error;
        DestroyChain(child);
        p.child = {};
        if (p.error) return true;
        return ResumeAndFollow(h);
    }
    return WaitIsOver(p) && ResumeAndFollow(h);
}

void TaskScheduler::Finish(Entry& entry) {
    if (entry.queue == Queue::GameClock || entry.queue == Queue::RealClock) ++finishedSleepers_;
    entry.queue = Queue::None;
    if (entry.handle) {
        DestroyChain(entry.handle);
        entry.handle = {};
    }
    if (!entry.stopped) MarkStopped(entry);
    needsCompact_ = true;
}

void TaskScheduler::MarkStopped(Entry& entry) {
    entry.stopped = true;
    if (entry.ownerLife && entry.ownerLife->alive) --entry.owner->taskCount_;
    if (!entry.owner) return;
    auto owned = byOwner_.find(entry.owner);
    if (owned == byOwner_.end()) return;
    std::vector<std::uint64_t>& ids = owned->second;
    if (auto it = std::find(ids.begin(), ids.end(), entry.id); it != ids.end()) {
        *it = ids.back();
        ids.pop_back();
    }
    if (ids.empty()) byOwner_.erase(owned);
}

TaskScheduler::Entry* TaskScheduler::Find(TaskHandle handle) {
    return const_cast<Entry*>(std::as_const(*this).Find(handle));
}

const TaskScheduler::Entry* TaskScheduler::Find(TaskHandle handle) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), handle.id,
                               [](const Entry& e, std::uint64_t id) { return e.id < id; });
    return it != entries_.end() && it->id == handle.id ? &*it : nullptr;
}

void TaskScheduler::ReportFailure(const Entry& entry, std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string owner = "no component";
    if (entry.owner && entry.ownerLife && entry.ownerLife->alive) {
        owner = Registry::Get().TypeNameOf(*entry.owner) + " on '" + entry.owner->GameObject().Name() + "'";
    }
    Log::Error("Task '" + entry.name + "' of " + owner + " failed and was stopped: " + what);
}

void TaskScheduler::Stop(TaskHandle handle) {
    Entry* e = Find(handle);
    if (!e || e->stopped) return;
    if (e->running) {
        // Stopping itself: the frame is destroyed once it suspends.
        MarkStopped(*e);
        needsCompact_ = true;
    } else {
        Finish(*e);
    }
}

void TaskScheduler::StopByName(const Component* owner, std::string_view name) {
    // Each stop takes the task off its owner's list, so the search starts over after it.
    for (;;) {
        auto owned = byOwner_.find(owner);
        if (owned == byOwner_.end()) return;
        const std::vector<std::uint64_t>& ids = owned->second;
        auto named = std::find_if(ids.begin(), ids.end(), [&](std::uint64_t id) {
            const Entry* e = Find(TaskHandle{id});
            return e && e->name == name;
        });
        if (named == ids.end()) return;
        Stop(TaskHandle{*named});
    }
}

void TaskScheduler::StopAllOf(const Component* owner) {
    if (owner->taskCount_ == 0) return;
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    std::vector<std::uint64_t> ids = std::move(owned->second);
    byOwner_.erase(owned);
    // In the order they were started, as a scan of every task would stop them.
    std::sort(ids.begin(), ids.end());
    for (std::uint64_t id : ids) Stop(TaskHandle{id});
}

void TaskScheduler::StopAll() {
    for (Entry& e : entries_) {
        if (!e.stopped || e.handle) {
            e.running = false;
            Finish(e);
        }
    }
    if (stepping_ == 0) Compact();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    const Entry* e = Find(handle);
    return e && !e->stopped;
}

std::size_t TaskScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void TaskScheduler::StepAll() {
    ++stepping_;
    CollectDue();
    // Both lists ascend by id, so each lookup starts where the last one ended. Tasks started while
    // stepping are appended; they already ran their first step this frame. By position: such a start
    // may move the lists.
    std::size_t index = 0;
    for (std::size_t due = 0; due < due_.size(); ++due) {
        const std::uint64_t id = due_[due];
        index = static_cast<std::size_t>(
            std::lower_bound(entries_.begin() + std::ptrdiff_t(index), entries_.end(), id,
                             [](const Entry& e, std::uint64_t wanted) { return e.id < wanted; }) -
            entries_.begin());
        if (index == entries_.size()) break;
        Entry& entry = entries_[index];
        // Finished since it was filed (a stopped task leaves its queue at once).
        if (entry.id != id || entry.queue == Queue::None) continue;
        entry.queue = Queue::None;
        if (entry.ownerLife && !entry.ownerLife->alive) {
            Finish(entry);
            continue;
        }
        entry.running = true;
        Task::Handle h = entry.handle;
        AfterStep(index, h, StepChain(h));
    }
    --stepping_;
    if (stepping_ == 0) Compact();
}

void TaskScheduler::CollectDue() {
    woken_.clear();
    // The same test as the wait itself makes, so no task is held back that would have been resumed.
    const auto wake = [&](std::vector<Sleeper>& sleepers, double now) {
        while (!sleepers.empty() && now + kTimeTolerance >= sleepers.front().until) {
            std::pop_heap(sleepers.begin(), sleepers.end(), WakesLater);
            woken_.push_back(sleepers.back().id);
            sleepers.pop_back();
        }
    };
    wake(gameSleepers_, Time::Now());
    wake(realSleepers_, Time::RealNow());
    std::sort(woken_.begin(), woken_.end());
    if (!std::is_sorted(everyFrame_.begin(), everyFrame_.end()))
        std::sort(everyFrame_.begin(), everyFrame_.end());
    due_.resize(everyFrame_.size() + woken_.size());
    std::merge(everyFrame_.begin(), everyFrame_.end(), woken_.begin(), woken_.end(), due_.begin());
    everyFrame_.clear();
}

void TaskScheduler::Enqueue(Entry& entry) {
    Task::Handle innermost = entry.handle;
    while (innermost.promise().wait == Task::WaitKind::Child && innermost.promise().child)
        innermost = innermost.promise().child;
    const Task::promise_type& p = innermost.promise();
    std::vector<Sleeper>* sleepers = nullptr;
    if (p.wait == Task::WaitKind::GameTime) {
        entry.queue = Queue::GameClock;
        sleepers = &gameSleepers_;
    } else if (p.wait == Task::WaitKind::RealTime) {
        entry.queue = Queue::RealClock;
        sleepers = &realSleepers_;
    } else {
        entry.queue = Queue::EveryFrame;
        everyFrame_.push_back(entry.id);
        return;
    }
    sleepers->push_back(Sleeper{p.until, entry.id});
    std::push_heap(sleepers->begin(), sleepers->end(), WakesLater);
}

// Sized with the task list, so filing and waking tasks costs a frame no allocation. The clock queues
// also hold the places of finished sleepers until a purge, at most about as many as the live ones.
void TaskScheduler::ReserveQueues() {
    const std::size_t tasks = entries_.capacity();
    everyFrame_.reserve(tasks);
    woken_.reserve(tasks);
    due_.reserve(tasks);
    gameSleepers_.reserve(2 * tasks);
    realSleepers_.reserve(2 * tasks);
}

void TaskScheduler::PurgeSleepers() {
    const std::size_t sleeping = gameSleepers_.size() + realSleepers_.size();
    if (finishedSleepers_ == 0 || finishedSleepers_ * 2 < sleeping) return;
    for (std::vector<Sleeper>* sleepers : {&gameSleepers_, &realSleepers_}) {
        std::erase_if(*sleepers, [this](const Sleeper& s) { return !IsRunning(TaskHandle{s.id}); });
        std::make_heap(sleepers->begin(), sleepers->end(), WakesLater);
    }
    finishedSleepers_ = 0;
}

// The entry is looked up by index again: the step may have grown the list.
void TaskScheduler::AfterStep(std::size_t index, Task::Handle h, bool finished) {
    Entry& entry = entries_[index];
    entry.running = false;
    if (h.promise().error) {
        ReportFailure(entry, h.promise().error);
        Finish(entry);
    } else if (finished || entry.stopped) {
        Finish(entry);
    } else {
        Enqueue(entry);
    }
}

void TaskScheduler::Compact() {
    if (!needsCompact_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.stopped && !e.handle; }),
                   entries_.end());
    needsCompact_ = false;
    PurgeSleepers();
}

}  // namespace plat
