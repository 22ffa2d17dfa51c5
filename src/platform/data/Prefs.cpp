/*
 * Keeps texts and integers by key in memory and mirrors them to one JSON file. The first access to
 * a key opens the store unless Open or InMemory ran before; Open fills values_ from the file, and
 * setters and deletes change values_ first and then rewrite the whole file through Save. Two
 * members hold saving back: an empty file_ means there is nowhere to write, and keepFileAsIs_
 * protects a file whose content could not be taken over. A problem met while opening is remembered
 * for a handler set later, while failing saves are reported once per streak.
 */
#include "platform/data/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/data/FileUtil.h"

namespace plat {

namespace {

// A variable set to the empty string counts as unset, so callers fall through to their next
// choice. The pointer belongs to the environment; copy the text before anything changes that
// variable.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::filesystem::path HomeDir() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    // Without HOME, the user database supplies the folder. The entry lives in storage owned by the
    // C library, so its text is copied into the returned path at once.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

// The key as JSON text, with invalid bytes replaced, for messages.
std::string Quoted(std::string_view key) {
    // The default error handler throws on invalid UTF-8, and Storable calls this for just such
    // keys, so the replacing handler is needed to get the message out.
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// nlohmann refuses to write text that is not valid UTF-8; refuse it before it is stored.
bool Storable(std::string_view key, std::string_view text = {}) {
    if (IsValidUtf8(key) && IsValidUtf8(text)) return true;
    Log::Error("Prefs: the key " + Quoted(key) + " or its text is not valid UTF-8; not stored");
    return false;
}

// Gives the number only if it fits an int. The JSON library holds non-negative integers as
// unsigned, so that case is tested first and compared as unsigned: 3000000000 exceeds INT_MAX and
// gives nullopt, while -5 takes the signed branch. Fractions, booleans and null give nullopt too.
std::optional<int> AsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(number);
    } else if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
    }
    return std::nullopt;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

Prefs& Prefs::Get() {
    static Prefs prefs;
    return prefs;
}

// DOORBEAT_DATA_DIR is taken as the folder itself, while the other choices get "doorbeat"
// appended: with HOME=/home/player and neither variable usable, the result is
// /home/player/.local/share/doorbeat.
std::filesystem::path Prefs::DefaultDir() {
    if (const char* dir = NonEmptyEnv("DOORBEAT_DATA_DIR")) return dir;
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "doorbeat";
    }
    return HomeDir() / ".local" / "share" / "doorbeat";
}

void Prefs::EnsureOpen() {
    if (!opened_) Open(DefaultDir());
}

// Setting opened_ keeps EnsureOpen from loading the file on disk later, and the empty file_ makes
// Save succeed without writing.
void Prefs::InMemory() {
    opened_ = true;
    keepFileAsIs_ = false;
    openProblem_.reset();
    file_.clear();
    values_.clear();
}

// Reads the store in dir, dropping whatever was held before. The state is reset first because the
// early returns below must leave an empty, usable store: every key then reads as its default.
void Prefs::Open(const std::filesystem::path& dir) {
    opened_ = true;
    keepFileAsIs_ = false;
    openProblem_.reset();
    values_.clear();
    file_ = dir / kFileName;
    std::error_code ec;
    const bool created = std::filesystem::create_directories(dir, ec);
    if (ec) {
        // file_ stays set here, so a later Save still tries to write and reports its own failure.
        Log::Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
        return;
    }
    if (created) {
        // A new folder is only durable once its entry in the parent is on disk.
        std::filesystem::path parent = (dir / "").parent_path().parent_path();
        std::string error;
        // A relative dir of one part, such as "data", has an empty parent path; "." stands for it.
        // A failed sync is only a warning, as the folder itself exists.
        if (!SyncFolder(parent.empty() ? "." : parent, error)) Log::Warning("Prefs: " + error);
    }
    // A leftover temporary file is a save that was cut short; the store file still holds the one before.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (IsLeftoverDurableWriteTempFile(file_, entry.path())) std::filesystem::remove(entry.path(), ec);
    }
    // No file yet is the normal first start: the store stays empty and no problem is told.
    if (!std::filesystem::exists(file_, ec)) return;

    std::string error;
    std::optional<std::string> text = ReadFileBytes(file_, error);
    if (!text) {
        // Not broken, only out of reach: moving it aside or saving over it could lose it all.
        keepFileAsIs_ = true;
        Log::Error("The prefs store " + file_.string() + " cannot be read (" + error +
                   "); the game goes on from defaults and saves nothing over it until it can be read");
        TellOpenProblem(OpenProblem::Unreadable, file_.string() + ": " + error);
        return;
    }
    std::vector<std::string> leftOut;
    std::optional<std::map<std::string, Value, std::less<>>> values = Parse(*text, error, leftOut);
    if (!values) {
        // MoveAside tells the problem itself when it fails, so it is told here only on success.
        if (MoveAside(error)) TellOpenProblem(OpenProblem::SetAside, error);
        return;
    }
    values_ = std::move(*values);
    if (!leftOut.empty()) {
        std::string keys;
        for (const std::string& key : leftOut) keys += (keys.empty() ? "" : ", ") + Quoted(key);
        const std::string reason = "the value of " + keys + " is neither a text nor an integer";
        // The copy is made from the text as read, before any save can rewrite the file without the
        // left-out keys.
        CopyAside(*text, reason);
        TellOpenProblem(OpenProblem::SetAside, reason);
    }
}

// Returns nullopt with `error` set when the text as a whole is unusable. Single values of other
// kinds don't fail the parse; their keys go to leftOut and the rest is kept.
std::optional<std::map<std::string, Prefs::Value, std::less<>>> Prefs::Parse(
    const std::string& text, std::string& error, std::vector<std::string>& leftOut) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large to hold
        error = e.what();
        // The library's messages start with a bracketed exception id; cutting through "] " leaves
        // the readable part with its position.
        if (size_t at = error.find("] "); at != std::string::npos) error.erase(0, at + 2);
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "the store is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (std::optional<int> number = AsInt(value)) {
            values.emplace(key, *number);
        } else {
            leftOut.push_back(key);
        }
    }
    return values;
}

// Finds a name beside the store that is not taken, so an earlier aside file isn't overwritten: the
// plain time stamp first, then the same form ending in -2, -3 and so on when several fall within
// one second.
std::filesystem::path Prefs::FreeAsideName() const {
    std::filesystem::path aside = file_;
    aside += ".broken-" + TimeStamp();
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".broken-" + TimeStamp() + "-" + std::to_string(n);
    }
    return aside;
}

bool Prefs::MoveAside(const std::string& reason) {
    const std::filesystem::path aside = FreeAsideName();
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // Saving over the unreadable file would destroy what may still be recovered from it.
        Log::Error("The prefs store " + file_.string() + " cannot be read (" + reason +
                   ") nor moved aside (" + ec.message() + "); starting from defaults without saving");
        // Cleared only after the message has used the path. From here on the store lives in
        // memory, and Save returns true without writing.
        file_.clear();
        TellOpenProblem(OpenProblem::Unreadable, reason + "; " + ec.message());
        return false;
    }
    Log::Error("The prefs store " + file_.string() + " cannot be read (" + reason + "); kept aside as " +
               aside.string() + "; starting from defaults");
    return true;
}

void Prefs::CopyAside(const std::string& text, const std::string& reason) {
    const std::filesystem::path aside = FreeAsideName();
    std::string error;
    if (!WriteFileDurably(aside, text, error)) {
        // The odd values would be lost at the next save; keep the file as it is for this run.
        keepFileAsIs_ = true;
        Log::Error("The prefs store " + file_.string() + ": " + reason + ", and no copy can be kept (" +
                   error +
                   "); those keys read as their defaults and nothing is saved over the file this run");
        return;
    }
    Log::Error("The prefs store " + file_.string() + ": " + reason + "; those keys read as their defaults, " +
               "the file as it was is kept as " + aside.string());
}

// The store may be opened before a handler exists, so a remembered problem is passed on right
// away. Setting another handler repeats it, until Open or InMemory resets it.
void Prefs::SetOpenProblemHandler(OpenProblemHandler onProblem) {
    onOpenProblem_ = std::move(onProblem);
    if (onOpenProblem_ && openProblem_) onOpenProblem_(openProblem_->first, openProblem_->second);
}

void Prefs::TellOpenProblem(OpenProblem problem, std::string reason) {
    openProblem_.emplace(problem, std::move(reason));
    if (onOpenProblem_) onOpenProblem_(openProblem_->first, openProblem_->second);
}

// Writes all of values_, not just the changed key, so a save that works also brings to disk the
// changes that earlier failed saves left in memory.
bool Prefs::Save() {
    if (file_.empty()) return true;
    if (keepFileAsIs_) return false;  // the player was told when the store was opened
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // The init-capture gives the key a name of its own, since C++17 lambdas can't capture a
        // structured binding. The visit stores each value as its own JSON type, which Parse relies
        // on to tell texts from integers.
        std::visit([&json, &name = key](const auto& v) { json[name] = v; }, value);
    }
    std::string error;
    if (!WriteFileDurably(file_, json.dump(2) + "\n", error)) {
        // The exchange reports only the first failure of a streak: fail, fail, success, fail calls
        // the handler twice.
        if (!std::exchange(saveFailing_, true)) {
            Log::Error("Cannot save the prefs store " + file_.string() + ": " + error +
                       "; every change is kept until a save works again");
            if (onSaveFailure_) onSaveFailure_(error);
        }
        return false;
    }
    if (std::exchange(saveFailing_, false))
        Log::Info("The prefs store " + file_.string() + " is saved again");
    return true;
}

// Has its own flag beside saveFailing_, so trouble in one place doesn't silence a report about the
// other; both reach the same handler.
void Prefs::LastingStorageFailed(const std::string& reason) {
    if (std::exchange(lastingStorageFailing_, true)) return;
    Log::Error("Cannot keep the saves in the lasting storage: " + reason +
               "; they are kept for this session and written again at the next save");
    if (onSaveFailure_) onSaveFailure_(reason);
}

void Prefs::LastingStorageWritten() {
    if (std::exchange(lastingStorageFailing_, false))
        Log::Info("The saves are kept in the lasting storage again");
}

// A key holding an integer gives the default, as nothing is converted between the two types;
// GetInt treats texts likewise.
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    EnsureOpen();
    auto found = values_.find(key);
    if (found == values_.end()) return std::string(def);
    const std::string* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string(def);
}

int Prefs::GetInt(std::string_view key, int def) {
    EnsureOpen();
    auto found = values_.find(key);
    if (found == values_.end()) return def;
    const int* number = std::get_if<int>(&found->second);
    return number ? *number : def;
}

bool Prefs::HasKey(std::string_view key) {
    EnsureOpen();
    return values_.find(key) != values_.end();
}

// False has two meanings: invalid UTF-8 leaves the old value in place, whereas a failed save
// leaves the new value readable in memory.
bool Prefs::SetString(std::string_view key, std::string_view value) {
    EnsureOpen();
    if (!Storable(key, value)) return false;
    values_.insert_or_assign(std::string(key), std::string(value));
    return Save();
}

bool Prefs::SetInt(std::string_view key, int value) {
    EnsureOpen();
    if (!Storable(key)) return false;
    values_.insert_or_assign(std::string(key), value);
    return Save();
}

bool Prefs::DeleteKey(std::string_view key) {
    EnsureOpen();
    auto found = values_.find(key);
    // Deleting an absent key counts as done and doesn't touch the file.
    if (found == values_.end()) return true;
    values_.erase(found);
    return Save();
}

bool Prefs::DeleteAll() {
    EnsureOpen();
    values_.clear();
    return Save();
}

// Returns copies in key order, the order of the map, so later changes to the store don't affect
// the result.
std::vector<std::pair<std::string, nlohmann::json>> Prefs::All() {
    EnsureOpen();
    std::vector<std::pair<std::string, nlohmann::json>> all;
    for (const auto& [key, value] : values_) {
        std::visit([&all, &name = key](const auto& v) { all.emplace_back(name, v); }, value);
    }
    return all;
}

}  // namespace plat
