#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

inline constexpr size_t kNoLimit = static_cast<size_t>(-1);

// Reads the file (at most `maxBytes` from its start); on failure returns nullopt and sets `error` to a
// reason without the file name.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::string& error,
                                         size_t maxBytes = kNoLimit);

// Replaces `file` so that a crash at any moment leaves either the old or the new content: writes a
// temporary file beside it, syncs it, renames it over `file` and syncs the folder.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view content, std::string& error);

// Puts the folder's entries (files created, renamed or removed in it) on disk.
bool SyncFolder(const std::filesystem::path& folder, std::string& error);

// Runs after every folder is synced: where the files live in memory (a browser page), the backend writes
// them through to lasting storage here. One at a time; null removes it.
void SetFolderSyncedHook(std::function<void(const std::filesystem::path& folder)> hook);

// "line:column" (1-based, in characters) of the byte at `offset` of a text file's content, for parse
// errors; a leading UTF-8 byte-order mark is not a character.
std::string TextPosition(std::string_view text, size_t offset);

// The temporary file WriteFileDurably uses for `file`; a leftover one is a write that never finished.
std::filesystem::path DurableWriteTempFile(const std::filesystem::path& file);

}  // namespace plat
