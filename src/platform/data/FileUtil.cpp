/*
 * Reads files whole, replaces them in a way that survives a crash, and turns text into positions
 * and file names. WriteFileDurably goes through a fixed order: a new temporary file, its content,
 * fsync, close, rename, then SyncFolder, which also runs the installed hook. The temporary names
 * it makes are the ones IsLeftoverDurableWriteTempFile takes apart, so the two must change
 * together. Failures come back as a false or empty result with the reason in `error`.
 */
#include "platform/data/FileUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/core/Utf8.h"

namespace plat {

namespace {
std::string ErrnoText(const std::string& what) {
    // Read before the message is put together, since the allocations there may change errno.
    const int code = errno;
    return what + ": " + std::strerror(code);
}

// Closes the descriptor on every path out of WriteFileDurably.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        // A negative number means the open failed or the owner has already closed the descriptor
        // itself.
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// write may take fewer bytes than it is given, so this goes on from where the last call stopped. A
// call interrupted by a signal before it wrote anything is repeated.
bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}
}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::string& error,
                                         size_t maxBytes) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        error = ErrnoText("cannot open");
        return std::nullopt;
    }
    std::string content;
    char buffer[1 << 14];
    while (content.size() < maxBytes) {
        // Asks for no more than the limit still allows: with maxBytes 20000, a first full read of
        // 16384 bytes leaves at most 3616 for the next.
        ssize_t got = ::read(in.fd, buffer, std::min(sizeof buffer, maxBytes - content.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read");
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

std::string TextPosition(std::string_view text, size_t offset) {
    // An offset past the end gives the position just after the last character.
    offset = std::min(offset, text.size());
    const size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    int line = 1, column = 1;
    // Counts what lies before the offset. In "{\n  x" the x is at offset 4: the brace moves to
    // column 2, the line break to 2:1 and the two blanks to 2:3.
    for (size_t i = begin; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // UTF-8 continuation bytes do not start a new character
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string SafeFileName(std::string_view text, std::string_view fallback, size_t maxBytes) {
    constexpr std::string_view kRefused = "/\\:*?\"<>|";
    std::string name;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::string_view piece = text.substr(i, 1);
        if (lead >= 0x80) {
            // The lead byte gives the expected length. A stray continuation byte also gets 2 here,
            // but then fails the UTF-8 check and counts as one bad byte.
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            const std::string_view character = text.substr(i, length);
            // C1 controls (U+0080 ... U+009F) are as invisible as the ASCII ones.
            const bool control =
                lead == 0xC2 && character.size() == 2 && static_cast<unsigned char>(character[1]) < 0xA0;
            const bool whole = character.size() == length && IsValidUtf8(character);
            piece = whole && !control ? character : std::string_view("_");
            // A bad byte is stepped over alone, so a good character right after it is kept. A C1
            // control is skipped whole and leaves a single "_".
            i += whole ? length : 1;
        } else {
            ++i;
            if (lead < 0x20 || lead == 0x7F || kRefused.find(char(lead)) != std::string_view::npos)
                piece = "_";
            // Drops a dot that follows a dot, so "a..b" becomes "a.b".
            if (lead == '.' && !name.empty() && name.back() == '.') continue;
        }
        // Pieces are added whole or not at all, which keeps the cut from splitting a character.
        if (name.size() + piece.size() > maxBytes) break;
        name += piece;
    }
    // Trimmed after the cut, because the cut itself may leave a dot or blank at the end. The text
    // ".." has become "." by now and ends as the fallback.
    const size_t first = name.find_first_not_of(". ");
    if (first == std::string::npos) return std::string(fallback);
    name.erase(0, first);
    name.erase(name.find_last_not_of(". ") + 1);
    return name;
}

bool IsLeftoverDurableWriteTempFile(const std::filesystem::path& file,
                                    const std::filesystem::path& candidate) {
    const std::string prefix = file.filename().string() + ".tmp";
    const std::string name = candidate.filename().string();
    if (candidate.parent_path() != file.parent_path() || !name.starts_with(prefix)) return false;
    // "NAME.tmp-PID-N"; any other name after the prefix (an older version's "NAME.tmp") has no writer.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    if (rest.size() < 2 || rest[0] != '-') return true;
    // For "-123-4" this reads 123 and stops at the second dash. A number of zero or below is
    // turned away as well, since kill would take it for a process group.
    const auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() + rest.size() || *end != '-' || pid <= 0) return true;
    // Signal 0 sends nothing and just tests whether the process exists. Other errors, such as a
    // lack of permission, mean that it does, so ESRCH alone marks a leftover.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool WriteFileDurably(const std::filesystem::path& file, std::string_view content, std::string& error) {
    // Named by process and write, and created only if new: no other writer can truncate it between
    // the write and the rename.
    static unsigned long writes = 0;
    // Counts this process's writes, so two writes of one file get different temporary names.
    std::filesystem::path temp;
    int fd = -1;
    do {  // a leftover of an earlier process of the same number is skipped
        temp = file;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EEXIST);
    {
        FileDescriptor out(fd);
        if (out.fd < 0) {
            error = ErrnoText("cannot create " + temp.string());
            return false;
        }
        // Synced before the rename; otherwise a crash could leave the final name pointing at
        // content that never reached the disk.
        if (!WriteAll(out.fd, content) || ::fsync(out.fd) != 0) {
            error = ErrnoText("cannot write " + temp.string());
            ::unlink(temp.c_str());
            return false;
        }
        // Closed by hand because close can still report a write error. The -1 afterwards keeps the
        // destructor from closing a number that may by then belong to another file.
        int closed = ::close(out.fd);
        out.fd = -1;
        if (closed != 0) {
            error = ErrnoText("cannot write " + temp.string());
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = ErrnoText("cannot rename " + temp.string() + " to " + file.string());
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path, so the current folder is synced. If this step fails the
    // result is false although `file` already has the new content.
    return SyncFolder(folder.empty() ? "." : folder, error);
}

namespace {
std::function<void(const std::filesystem::path&)>& FolderSyncedHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}
}  // namespace

void SetFolderSyncedHook(std::function<void(const std::filesystem::path& folder)> hook) {
    FolderSyncedHook() = std::move(hook);
}

bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
        error = ErrnoText("cannot sync folder " + folder.string());
        return false;
    }
    // Reached only after a successful sync; WriteFileDurably gets here too, so each completed
    // write runs the hook.
    if (FolderSyncedHook()) FolderSyncedHook()(folder);
    return true;
}

}  // namespace plat
