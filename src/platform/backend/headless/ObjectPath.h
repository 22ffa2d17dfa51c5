#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Engine;
class SceneObject;

// Finds objects by a '/'-separated chain of names from a root of any loaded scene (the active scene's
// roots, then those surviving loads). A segment is a name, `*` (any one object), `**` (any number of
// levels, none included) or either of the first two with `[k]`: the k-th match (from 0) among siblings.
// Inactive objects are found too.
class ObjectPath {
  public:
    // Every match in hierarchy order. A malformed path yields nothing and, when `error` is given, why.
    static std::vector<SceneObject*> MatchAll(const Engine& engine, std::string_view path,
                                              std::string* error = nullptr);
    // The first match in hierarchy order, or null.
    static SceneObject* Match(const Engine& engine, std::string_view path, std::string* error = nullptr);
};

}  // namespace plat
