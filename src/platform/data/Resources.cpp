/*
 * Turns a resource path into a file under one of the roots and keeps what was read in a single
 * cache. The loaders check the path first, then go through GetOrLoad, whose callback usually calls
 * ResolveFile, so one text or picture leaves two entries: the decoded value and the resolved path.
 * A failed load is stored as null and is not tried again until ReleaseUnused, Clear or SetRoots
 * drops it. A separate set of past reports keeps repeated misses out of the log; it outlives
 * ReleaseUnused but not Clear.
 */
#include "platform/data/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/data/FileUtil.h"

namespace plat {

namespace {

// Private cache types, so a module caching a std::string or a json under the same key cannot collide.
struct CachedText {
    std::string text;
};
struct CachedJson {
    nlohmann::json value;
};
struct CachedPath {
    std::filesystem::path file;
};
// Handed out as aliasing pointers that share the set's ownership, so the set counts as held while
// any of its sprites is.
struct CachedSpriteSet {
    // Pointers into this vector are handed out, so it must not grow or shrink once the set is
    // cached.
    std::vector<Sprite> sprites;
};

std::string JoinExtensions(std::initializer_list<std::string_view> extensions) {
    std::string joined;
    for (std::string_view extension : extensions) {
        if (!joined.empty()) joined += ", ";
        joined += extension;
    }
    return joined;
}

// The error_code overload keeps a missing or inaccessible file from throwing; such a failure
// simply counts as not a regular file.
bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> ReadLogged(const std::filesystem::path& file) {
    std::string error;
    std::optional<std::string> bytes = ReadFileBytes(file, error);
    if (!bytes) Log::Error("Cannot read " + file.string() + ": " + error);
    return bytes;
}

std::string_view WithoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// The null returned on failure is what the cache remembers, so a corrupt file is not parsed and
// logged again at every request.
std::shared_ptr<const CachedJson> ParseJson(const std::filesystem::path& file, const std::string& text) {
    try {
        return std::make_shared<const CachedJson>(CachedJson{nlohmann::json::parse(text)});
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based offset of the byte the parser stopped at.
        std::string detail = e.what();
        // The library puts its error id and its own position before the first ": "; that part is
        // cut because the log line below already gives a position.
        if (size_t at = detail.find(": "); at != std::string::npos) detail.erase(0, at + 2);
        // The offset is unsigned, hence the guard: byte 5 becomes offset 4, while byte 0 stays 0
        // instead of wrapping to a huge number.
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        Log::Error("Invalid JSON in " + file.string() + ":" + TextPosition(text, offset) + ": " + detail);
        return nullptr;
    } catch (const nlohmann::json::exception& e) {  // well-formed, but a number too large to hold
        Log::Error("Invalid JSON in " + file.string() + ": " + e.what());
        return nullptr;
    }
}

}  // namespace

Resources& Resources::Get() {
    static Resources resources;
    return resources;
}

std::vector<std::filesystem::path> Resources::DefaultRoots() {
    const char* overridden = std::getenv("DOORBEAT_RESOURCES");
    if (overridden == nullptr || *overridden == '\0') {
        std::error_code ec;
        // On failure the path is empty, RootsBeside then returns nothing, and the error below is
        // logged.
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::vector<std::filesystem::path> roots = RootsBeside(executable.parent_path());
        if (roots.empty()) {
            Log::Error("The game's data was not found: expected " +
                       (executable.parent_path().parent_path() / kInstalledFolder).string() +
                       " (or a build folder holding " + kBuildRootsFile +
                       "); set DOORBEAT_RESOURCES to its folder");
        }
        return roots;
    }
    std::vector<std::filesystem::path> roots;
    std::string_view list(overridden);
    // Empty parts are skipped: "/a::/b" gives /a and /b. Without a colon, substr takes the whole
    // rest and the list is emptied, which ends the loop.
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view root = list.substr(0, colon);
        if (!root.empty()) roots.emplace_back(root);
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return roots;
}

std::vector<std::filesystem::path> Resources::RootsBeside(const std::filesystem::path& executableDir) {
    std::error_code ec;
    if (executableDir.empty()) return {};
    // For /opt/game/bin this looks at /opt/game/share/doorbeat.
    const std::filesystem::path installed = executableDir.parent_path() / kInstalledFolder;
    if (std::filesystem::is_directory(installed, ec)) return {installed};
    // In a build tree the executable (or a test) sits somewhere below the build folder, which lists the
    // baked content and the source tree's resources, one folder a line.
    for (std::filesystem::path dir = executableDir; !dir.empty(); dir = dir.parent_path()) {
        // Opening the list doubles as the test for its existence. The nearest one ends the search
        // even when it names no folders.
        std::ifstream list(dir / kBuildRootsFile);
        if (list) {
            std::vector<std::filesystem::path> roots;
            for (std::string line; std::getline(list, line);) {
                if (!line.empty()) roots.emplace_back(line);
            }
            return roots;
        }
        // The parent of "/" is "/" itself, so without this check an absolute path would loop
        // forever.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

Resources::Resources() : Resources(DefaultRoots()) {}

Resources::Resources(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
    roots_ = std::move(roots);
    Clear();
}

size_t Resources::KeyHash::operator()(const Key& key) const {
    return std::hash<std::string>()(key.path) * 31 + key.type.hash_code();
}

// A null pointer means the key was never stored, while an entry holding null means known missing.
// The pointer stays valid until that entry is erased, even if the map grows.
const Resources::Entry* Resources::Find(std::type_index type, const std::string& key) const {
    auto found = cache_.find(Key{type, key});
    return found == cache_.end() ? nullptr : &found->second;
}

void Resources::Store(std::type_index type, const std::string& key, std::shared_ptr<const void> value) {
    cache_.insert_or_assign(Key{type, key}, Entry{std::move(value)});
}

// A count of 1 is the cache's own reference and a remembered miss counts 0, so both go. Text, JSON
// and path results are handed out as copies, so nobody outside holds their entries and they are
// read again on the next request; a sprite stays while a caller holds it.
void Resources::ReleaseUnused() {
    std::erase_if(cache_, [](const auto& item) { return item.second.value.use_count() <= 1; });
}

void Resources::Clear() {
    cache_.clear();
    reported_.clear();
}

void Resources::ReportOnce(const std::string& report, bool error) {
    if (!reported_.insert(report).second) return;
    if (error) {
        Log::Error(report);
    } else {
        Log::Info(report);
    }
}

bool Resources::CheckPath(std::string_view path) {
    // A leading '/' is refused because joining an absolute path to a root would discard the root.
    bool escapes = path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
                   path.find('\0') != std::string_view::npos;
    // Compares whole segments: "ui/../x" fails at its second segment, while "a..b" passes.
    for (std::string_view rest = path; !escapes && !rest.empty();) {
        size_t slash = rest.find('/');
        escapes = rest.substr(0, slash) == "..";
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    if (escapes) ReportOnce("Resource path \"" + std::string(path) + "\" leaves the resources root", true);
    return !escapes;
}

std::optional<std::filesystem::path> Resources::ResolveFile(
    std::string_view path, std::initializer_list<std::string_view> extensions) {
    if (!CheckPath(path)) return std::nullopt;
    const std::string key = std::string(path) + "|" + JoinExtensions(extensions);
    auto resolved = GetOrLoad<const CachedPath>(key, [&]() -> std::shared_ptr<const CachedPath> {
        // Roots are the outer loop, so an earlier root wins with whichever listed extension it
        // has: with roots A and B and the extensions .png and .svg, A/x.svg is taken before
        // B/x.png.
        for (const std::filesystem::path& root : roots_) {
            for (std::string_view extension : extensions) {
                // The extension is appended as text, since replace_extension would turn "v1.2"
                // into "v1.png".
                std::filesystem::path file = root / (std::string(path) + std::string(extension));
                if (IsRegularFile(file))
                    return std::make_shared<const CachedPath>(CachedPath{std::move(file)});
            }
        }
        ReportOnce("Resource not found: " + std::string(path) + " (" + JoinExtensions(extensions) + ")",
                   false);
        return nullptr;
    });
    if (!resolved) return std::nullopt;
    return resolved->file;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!CheckPath(path)) return std::nullopt;
    auto text = GetOrLoad<const CachedText>(std::string(path), [&]() -> std::shared_ptr<const CachedText> {
        std::optional<std::filesystem::path> file = ResolveFile(path, {".txt", ".csv"});
        if (!file) return nullptr;
        std::optional<std::string> bytes = ReadLogged(*file);
        if (!bytes) return nullptr;
        return std::make_shared<const CachedText>(CachedText{std::string(WithoutBom(*bytes))});
    });
    if (!text) return std::nullopt;
    return text->text;
}

// The file's location comes from the cache, but its bytes are read anew at each call. A path
// refused by CheckPath is also told as missing.
std::optional<std::string> Resources::ReadPackaged(std::string_view path, std::string_view extension,
                                                   std::string& error) {
    const std::string shown = std::string(path) + std::string(extension);
    std::optional<std::filesystem::path> file = ResolveFile(path, {extension});
    if (!file) {
        error = shown + " is missing from the packaged data";
        return std::nullopt;
    }
    std::string why;
    std::optional<std::string> bytes = ReadFileBytes(*file, why);
    if (!bytes) error = shown + " cannot be read: " + why;
    return bytes;
}

SpritePtr Resources::LoadSprite(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    return GetOrLoad<const Sprite>(std::string(path), [&]() -> SpritePtr {
        std::optional<std::filesystem::path> file = ResolveFile(path, {".png", ".svg"});
        return file ? ReadSpriteHeader(*file) : nullptr;
    });
}

std::vector<SpritePtr> Resources::LoadSpriteSet(std::string_view folder) {
    if (!CheckPath(folder)) return {};
    auto set = GetOrLoad<const CachedSpriteSet>(
        std::string(folder), [&]() -> std::shared_ptr<const CachedSpriteSet> {
            // The first root that has the folder supplies the whole set; pictures in the same
            // folder of later roots are not merged in.
            for (const std::filesystem::path& root : roots_) {
                std::error_code ec;
                const std::filesystem::path dir = root / std::string(folder);
                if (!std::filesystem::is_directory(dir, ec)) continue;
                // By stem, so the set is sorted by name; a .png wins over an .svg of the same name.
                std::map<std::string, std::filesystem::path> files;
                // The error_code forms make a failed listing end the loop instead of throwing;
                // pictures found until then are still loaded.
                for (std::filesystem::directory_iterator item(dir, ec), end; !ec && item != end;
                     item.increment(ec)) {
                    const std::filesystem::path& file = item->path();
                    const std::filesystem::path extension = file.extension();
                    if ((extension != ".png" && extension != ".svg") || !IsRegularFile(file)) continue;
                    auto [at, added] = files.emplace(file.stem().string(), file);
                    if (!added) {
                        // Directory order is unspecified, so the winner is chosen by extension and
                        // not by arrival.
                        if (extension == ".png") at->second = file;
                        Log::Warning("Two pictures named " + at->first + " in " + dir.string() + "; using " +
                                     at->second.filename().string());
                    }
                }
                if (ec) Log::Error("Cannot list the folder " + dir.string() + ": " + ec.message());
                auto loaded = std::make_shared<CachedSpriteSet>();
                for (const auto& [name, file] : files) {
                    if (SpritePtr sprite = ReadSpriteHeader(file)) loaded->sprites.push_back(*sprite);
                }
                if (loaded->sprites.empty())
                    ReportOnce("No pictures in resource folder " + dir.string(), false);
                // An empty set is stored as a real value, not as missing; the caller gets an empty
                // list either way.
                return loaded;
            }
            ReportOnce("Resource folder not found: " + std::string(folder), false);
            return nullptr;
        });
    std::vector<SpritePtr> sprites;
    if (!set) return sprites;
    sprites.reserve(set->sprites.size());
    for (const Sprite& sprite : set->sprites) sprites.emplace_back(set, &sprite);
    return sprites;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    if (!CheckPath(path)) return std::nullopt;
    auto json = GetOrLoad<const CachedJson>(std::string(path), [&]() -> std::shared_ptr<const CachedJson> {
        std::optional<std::filesystem::path> file = ResolveFile(path, {".json"});
        if (!file) return nullptr;
        std::optional<std::string> text = ReadLogged(*file);
        return text ? ParseJson(*file, *text) : nullptr;
    });
    if (!json) return std::nullopt;
    // The caller gets its own copy, so changing it leaves the cache intact, but a large document
    // is copied at each call.
    return json->value;
}

}  // namespace plat
