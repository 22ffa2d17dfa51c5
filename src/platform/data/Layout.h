#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Engine;
class SceneObject;

// Builds scene objects from JSON layouts. A layout is one object:
//   {"name": "Panel", "active": true,
//    "rect": {"anchorMin": [0, 0], "sizeDelta": [200, 80]},
//    "components": {"Picture": {"sprite": "UI/Panel", "color": "#FFFFFFCC"}, "Button": {}},
//    "children": [ ...objects... ]}
// "rect" holds the fields of the component registered as "Rect" (every object gets one unless "rect" is
// null); "components" maps registered type names to authored field values, added in authored order.
// Reference fields hold paths of objects relative to the layout's root ("" is the root itself,
// "Panel/Button" a descendant); a component reference takes that component of the object. References
// are resolved once the whole tree exists, and Awake/OnEnable run only after every field and reference
// is set. A scene file is {"roots": [ ...objects... ]}; its paths start with a root's name.
// {"template": "UI/Card", ...} builds an object from another layout resource: its references are
// resolved inside that layout, and the including object may rename it ("name"), set its activity,
// refine its rect, set fields of its components (or add components) and add children; paths of the
// including layout reach into it like into any subtree.
//
// Bad input never stops a build: an unknown component type or field, or a value of the wrong type, is
// logged as an error naming the file and the JSON pointer of the value
// (UI/Panel.json /children/2/components/Picture/color: ...) and that part is left out; a reference
// naming nothing is logged as a warning and leaves the field empty; invalid JSON is logged with its
// line and column and builds nothing.
class Layout {
  public:
    // Builds the layout resource (path without extension, e.g. "UI/RhythmItem") under parent, or as a
    // root of the active scene. Null when the resource is missing or unreadable. Parsed files are cached.
    static SceneObject* Instantiate(std::string_view resourcePath, SceneObject* parent = nullptr);
    // Builds a layout from JSON text; `fileName` names it in messages.
    static SceneObject* InstantiateText(std::string_view text, std::string_view fileName,
                                        SceneObject* parent = nullptr);
    // Builds every root of a scene file into the active scene; false when the file is missing or invalid.
    static bool BuildScene(std::string_view resourcePath);
    static bool BuildSceneText(std::string_view text, std::string_view fileName);

    // Makes SceneObject::Instantiate build layout resources for paths without a code template.
    static void InstallTemplateLoader(Engine& engine);
    // Registers scene `name`, built from the scene file at `resourcePath`.
    static bool RegisterScene(Engine& engine, std::string name, std::string resourcePath);
    // Registers every <folder>/<name>.json under the resource roots as scene <name> (the first root
    // holding a name wins), but for the names in `builtByTheGame`, which the game registers with
    // builders of its own. Returns the names registered here, sorted.
    static std::vector<std::string> RegisterScenes(Engine& engine, std::string_view folder = "Scenes",
                                                   const std::vector<std::string_view>& builtByTheGame = {});
};

}  // namespace plat
