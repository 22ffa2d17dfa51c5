/*
 * Takes an exclusive flock on a file in the data folder and ties it to an object's lifetime.
 * Acquire opens the file, locks it without waiting and writes the process number into it; a caller
 * that is refused reads that number for its message. The open descriptor carries the lock, so
 * moving the object hands the lock on and closing the descriptor lets it go.
 */
#include "platform/data/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plat {

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                      std::string& error) {
    std::error_code ec;
    // A failure is not checked here: the open below then fails too and gives the reason.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, because pread and close may change errno.
        const int code = errno;
        char holder[32] = {};
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (code == EWOULDBLOCK) {
            // The holder may have the lock but not have written its number yet, so the text is
            // named only when it consists of digits.
            const std::string pid = got > 0 ? std::string(holder, std::size_t(got)) : std::string();
            error = "another copy of the game" +
                    (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos
                         ? std::string()
                         : " (process " + pid + ")") +
                    " is running on the data folder " + folder.string() + "; close it first";
        } else {
            error = "cannot lock " + file.string() + ": " + std::strerror(code);
        }
        return std::nullopt;
    }
    // Who holds it, for the message a second copy gives. The lock itself is what counts, so a failed
    // write only costs that message the process number.
    const std::string pid = std::to_string(::getpid());
    // Emptied first, as writing 678 over 12345 would otherwise leave 67845.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return DataFolderLock(fd);
}

// -1 marks an object without a lock, so the one moved from closes nothing.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
