#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

// Held by the desktop game for as long as it runs on a data folder, so that a second copy started on
// the same folder is refused instead of both saving over each other. The lock is an advisory lock on a
// file in the folder: the system drops it when the process ends, however it ends, so a crash leaves
// nothing to clean up. Builds whose storage has no second process (the browser's) do not take one.
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "doorbeat.lock";

    // The lock on `folder` (created if missing), or nothing with `error` saying why: held by another
    // copy of the game (naming its process where known), or the lock file cannot be made.
    static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace plat
