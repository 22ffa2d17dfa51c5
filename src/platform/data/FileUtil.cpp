#include "platform/data/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
std::string ErrnoText(const std::string& what) {
    const int code = errno;
    return what + ": " + std::strerror(code);
}

// Closes the descriptor on every path out of WriteFileDurably.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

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
    offset = std::min(offset, text.size());
    const size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    int line = 1, column = 1;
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

std::filesystem::path DurableWriteTempFile(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    return temp;
}

bool WriteFileDurably(const std::filesystem::path& file, std::string_view content, std::string& error) {
    const std::filesystem::path temp = DurableWriteTempFile(file);
    {
        FileDescriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.fd < 0) {
            error = ErrnoText("cannot create " + temp.string());
            return false;
        }
        if (!WriteAll(out.fd, content) || ::fsync(out.fd) != 0) {
            error = ErrnoText("cannot write " + temp.string());
            ::unlink(temp.c_str());
            return false;
        }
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
    if (FolderSyncedHook()) FolderSyncedHook()(folder);
    return true;
}

}  // namespace plat
