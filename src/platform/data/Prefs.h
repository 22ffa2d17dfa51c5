#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace plat {

// The persistent key-value store of texts and integers. Every write is on disk when the call returns,
// and a kill at any moment leaves either the old or the new store. A store file that is not JSON is kept
// aside under another name and the run goes on from defaults; a value the store cannot hold is left out
// (its key reads as the default) and the file as it was is kept aside too, while every other key loads.
// A file the game may not read (permissions) is left alone: the run goes on in memory and saves nothing
// over it. Used from the game thread only.
class Prefs {
  public:
    static constexpr const char* kFileName = "prefs.json";

    static Prefs& Get();
    // $DOORBEAT_DATA_DIR, else $XDG_DATA_HOME/doorbeat, else ~/.local/share/doorbeat.
    static std::filesystem::path DefaultDir();

    // Loads the store in `dir` (created if missing). Until Open or InMemory is called, the first use
    // opens DefaultDir().
    void Open(const std::filesystem::path& dir);
    // Forgets every value and keeps them in memory only, for runs that must not touch disk.
    void InMemory();
    // The store file, or empty in memory.
    std::filesystem::path File() const { return file_; }

    // A key holding the other type reads as the default.
    std::string GetString(std::string_view key, std::string_view def = "");
    int GetInt(std::string_view key, int def = 0);
    bool HasKey(std::string_view key);
    // Each returns whether the change is saved. A failed save keeps the change in memory (the next save
    // retries it); a key or text that is not valid UTF-8 is refused and logged.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, nlohmann::json>> All();

    // Saves that fail one after another are one failure: it is logged and handed to `onFailure` (to
    // tell the player) when the first of them fails, not at every save; a save that works again ends it.
    void SetSaveFailureHandler(std::function<void(const std::string& reason)> onFailure) {
        onSaveFailure_ = std::move(onFailure);
    }

    // The backend's, where saved files reach the device's lasting storage only after the save (the
    // browser's IndexedDB, written after each synced folder): a write that failed there (a full or
    // refused storage) is told like a failed save, once until a write works again.
    void LastingStorageFailed(const std::string& reason);
    void LastingStorageWritten();

    // What a player must be told about the store as it was opened: progress set aside, or a store that
    // cannot be read at all (and so is not saved this run).
    enum class OpenProblem { SetAside, Unreadable };
    using OpenProblemHandler = std::function<void(OpenProblem problem, const std::string& reason)>;
    // Also called at once for the problem of the store already open, which usually opens before any
    // screen could tell it.
    void SetOpenProblemHandler(OpenProblemHandler onProblem);

  private:
    using Value = std::variant<std::string, int>;

    void EnsureOpen();
    // Parses the store file; on failure returns nullopt and sets `error`. Keys whose values the store
    // cannot hold are left out and named in `leftOut`.
    static std::optional<std::map<std::string, Value, std::less<>>> Parse(const std::string& text,
                                                                          std::string& error,
                                                                          std::vector<std::string>& leftOut);
    // Moves the store file aside (its content unusable); false when it cannot be moved.
    bool MoveAside(const std::string& reason);
    // Keeps a copy of `text`, the file as it was, beside the store.
    void CopyAside(const std::string& text, const std::string& reason);
    std::filesystem::path FreeAsideName() const;
    void TellOpenProblem(OpenProblem problem, std::string reason);
    bool Save();

    bool opened_ = false;
    std::filesystem::path file_;  // empty: in memory
    std::map<std::string, Value, std::less<>> values_;
    bool saveFailing_ = false;
    bool lastingStorageFailing_ = false;
    // The file holds what this run could not read or keep a copy of: it is never saved over.
    bool keepFileAsIs_ = false;
    std::function<void(const std::string&)> onSaveFailure_;
    std::optional<std::pair<OpenProblem, std::string>> openProblem_;
    OpenProblemHandler onOpenProblem_;
};

}  // namespace plat
