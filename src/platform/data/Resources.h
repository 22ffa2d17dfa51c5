#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/Sprite.h"

namespace plat {

// The packaged-data store. A resource path is '/'-separated, relative to a root and without extension;
// roots are searched in order and the first one holding the path wins. Every result is cached, misses
// included, so asking each frame costs a lookup. A miss returns nothing and is logged once as info
// (callers log the game's own texts); a path leaving the root or a corrupt file is logged as an error.
// Used from the game thread only.
class Resources {
  public:
    static Resources& Get();
    // Where an installed game keeps its data, relative to the folder of its executable's folder.
    static constexpr const char* kInstalledFolder = "share/doorbeat";
    // The file a build folder holds to name its data folders (baked content first), one a line.
    static constexpr const char* kBuildRootsFile = "doorbeat-resources.txt";

    // DOORBEAT_RESOURCES (a ':'-separated list of folders) when set; else the roots beside the running
    // executable (RootsBeside). Nothing of the build machine is compiled in, so an install can move.
    static std::vector<std::filesystem::path> DefaultRoots();
    // <dir>/../share/doorbeat when it exists (an install), else the roots listed by the nearest build
    // folder at or above `executableDir`; empty when neither is found.
    static std::vector<std::filesystem::path> RootsBeside(const std::filesystem::path& executableDir);

    Resources();
    explicit Resources(std::vector<std::filesystem::path> roots);

    // Also clears the cache: the same path may now resolve elsewhere.
    void SetRoots(std::vector<std::filesystem::path> roots);
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

    std::optional<std::filesystem::path> ResolveFile(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
    std::optional<std::string> LoadText(std::string_view path);     // .txt, .csv
    SpritePtr LoadSprite(std::string_view path);                    // .png, .svg
    std::vector<SpritePtr> LoadSpriteSet(std::string_view folder);  // its pictures, by name
    std::optional<nlohmann::json> LoadJson(std::string_view path);  // .json
    // The packaged file `path` + `extension`, uncached, for readers that report their own faults: on
    // failure nullopt, with `error` naming the file ("….csv is missing from the packaged data").
    std::optional<std::string> ReadPackaged(std::string_view path, std::string_view extension,
                                            std::string& error);

    // The cache other modules keep their decoded assets in. `load` runs once per key and type; a null
    // result is remembered as missing too.
    template <class T>
    std::shared_ptr<T> GetOrLoad(const std::string& key, const std::function<std::shared_ptr<T>()>& load) {
        const std::type_index type(typeid(T));
        if (const Entry* entry = Find(type, key)) {
            return std::static_pointer_cast<T>(std::const_pointer_cast<void>(entry->value));
        }
        std::shared_ptr<T> value = load();
        Store(type, key, value);
        return value;
    }

    // Whether `key` of type T is cached, a remembered miss included.
    template <class T>
    bool IsCached(const std::string& key) const {
        return Find(std::type_index(typeid(T)), key) != nullptr;
    }

    // Drops cached entries nobody outside the cache holds (and remembered misses).
    void ReleaseUnused();
    // Drops every cached entry and forgets which misses were logged.
    void Clear();
    size_t CachedCount() const { return cache_.size(); }

  private:
    struct Entry {
        std::shared_ptr<const void> value;  // null: known missing
    };
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    const Entry* Find(std::type_index type, const std::string& key) const;
    void Store(std::type_index type, const std::string& key, std::shared_ptr<const void> value);
    // Logs an error and returns false for a path that would leave the root.
    bool CheckPath(std::string_view path);
    void ReportOnce(const std::string& report, bool error);

    std::vector<std::filesystem::path> roots_;
    std::unordered_map<Key, Entry, KeyHash> cache_;
    std::unordered_set<std::string> reported_;
};

}  // namespace plat
