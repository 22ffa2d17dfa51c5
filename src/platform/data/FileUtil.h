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
// temporary file beside it, syncs it, renames it over `file` and syncs the folder. Each write has a
// temporary file of its own, so two writers of one file never rename each other's half-written one.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view content, std::string& error);

// Puts the folder's entries (files created, renamed or removed in it) on disk.
bool SyncFolder(const std::filesystem::path& folder, std::string& error);

// Runs after every folder is synced: where the files live in memory (a browser page), the backend writes
// them through to lasting storage here. One at a time; null removes it.
void SetFolderSyncedHook(std::function<void(const std::filesystem::path& folder)> hook);

// "line:column" (1-based, in characters) of the byte at `offset` of a text file's content, for parse
// errors; a leading UTF-8 byte-order mark is not a character.
std::string TextPosition(std::string_view text, size_t offset);

// A file name made from data (a theme's name, a title) that stays in the folder it is put in: path
// separators, control characters, bytes that are not UTF-8 and the characters other file systems refuse
// each become "_", a run of dots becomes one dot, leading and trailing dots and blanks go (no hidden
// files, no "." or ".."), and the name is cut at a character boundary to at most `maxBytes`. A name left
// empty becomes `fallback`, which must itself be safe.
std::string SafeFileName(std::string_view text, std::string_view fallback, size_t maxBytes = 120);

// Whether `candidate` is a temporary file WriteFileDurably left for `file` in a write that never finished:
// one of a process that no longer runs (a running one may be writing it now).
bool IsLeftoverDurableWriteTempFile(const std::filesystem::path& file,
                                    const std::filesystem::path& candidate);

}  // namespace plat
