#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// A few worker threads that run independent jobs of one batch beside the calling thread, which waits
// for the whole batch. In a build without threads (the browser's) the calling thread runs every job.
class RasterPool {
  public:
    // `workers` threads beside the caller; none runs every job on the caller.
    explicit RasterPool(int workers);
    ~RasterPool();
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    // Workers for this machine: one core left for the caller's own work, a few at most.
    static int WorkersForThisMachine();
    int Workers() const { return int(threads_.size()); }

    // Calls job(0) .. job(count - 1), each once, and returns when all have returned.
    void RunBatch(std::size_t count, const std::function<void(std::size_t)>& job);

  private:
    void Work();
    // Runs jobs of the current batch until none is left; called with the lock held.
    void RunJobs(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t next_ = 0, count_ = 0, running_ = 0;
    bool stopping_ = false;
};

}  // namespace plat
