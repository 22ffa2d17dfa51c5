/*
 * Shares a batch of jobs between the calling thread and workers that sleep in between. Each thread
 * takes the next index under mutex_, which guards all the batch state, and runs the job unlocked.
 */
#include "platform/backend/sdl/RasterPool.h"

#include <algorithm>

namespace plat {

RasterPool::RasterPool(int workers) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)workers;  // a build without threads: the caller runs every job
#else
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
#endif
}

RasterPool::~RasterPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

int RasterPool::WorkersForThisMachine() {
    const int cores = int(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0, and 0 - 1 clamps to no workers; 8 cores give 3.
    return std::clamp(cores - 1, 0, 3);
}

void RasterPool::RunBatch(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0) return;
    std::unique_lock lock(mutex_);
    // Only the address is kept, which holds because RunBatch waits for every job before returning.
    job_ = &job;
    next_ = 0;
    count_ = count;
    wake_.notify_all();
    RunJobs(lock);
    // Running out of indices is not enough: workers may still be inside their last jobs.
    done_.wait(lock, [this] { return running_ == 0 && next_ >= count_; });
    job_ = nullptr;
}

void RasterPool::RunJobs(std::unique_lock<std::mutex>& lock) {
    while (job_ && next_ < count_) {
        const std::size_t index = next_++;
        const auto* job = job_;
        ++running_;
        lock.unlock();
        (*job)(index);
        lock.lock();
        --running_;
    }
    if (running_ == 0) done_.notify_all();
}

void RasterPool::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || (job_ && next_ < count_); });
        if (stopping_) return;
        RunJobs(lock);
    }
}

}  // namespace plat
