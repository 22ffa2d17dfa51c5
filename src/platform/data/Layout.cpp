/*
 * Turns JSON layouts into trees of scene objects with components, for single layouts and whole
 * scenes. A document is parsed from text or loaded through the resource cache, then a Builder
 * walks it: objects are created inactive, plain fields are set on the way, and references are put
 * aside. Once the trees stand, the references are resolved by path and the top objects are
 * activated, so components wake with their fields filled in. Mistakes in a layout are reported
 * with file and JSON pointer, and building goes on where it can.
 */
#include "platform/data/Layout.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/FileUtil.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"

namespace plat {

namespace {

using Ordered = nlohmann::ordered_json;

// Field setters read plain JSON; layouts are parsed keeping authored key order.
nlohmann::json ToPlain(const Ordered& j) {
    // Rebuilds the value level by level, as the two JSON types differ in how they store objects.
    // Signed, unsigned and floating numbers are copied as their own kind, so large integers do not
    // lose digits by passing through a double.
    switch (j.type()) {
        case Ordered::value_t::object: {
            nlohmann::json out = nlohmann::json::object();
            for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = ToPlain(it.value());
            return out;
        }
        case Ordered::value_t::array: {
            nlohmann::json out = nlohmann::json::array();
            for (const Ordered& e : j) out.push_back(ToPlain(e));
            return out;
        }
        case Ordered::value_t::string:
            return j.get<std::string>();
        case Ordered::value_t::boolean:
            return j.get<bool>();
        case Ordered::value_t::number_integer:
            return j.get<std::int64_t>();
        case Ordered::value_t::number_unsigned:
            return j.get<std::uint64_t>();
        case Ordered::value_t::number_float:
            return j.get<double>();
        default:
            return nullptr;
    }
}

// Escapes a key for use in a JSON pointer, where "/" separates the steps: "a/b~c" becomes
// "a~1b~0c".
std::string PointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Pending references point at values inside this document, so whoever builds from it must hold it
// until they are resolved.
struct LayoutDocument {
    Ordered json;
};

std::shared_ptr<const LayoutDocument> Parse(std::string_view text, std::string_view fileName) {
    try {
        return std::make_shared<const LayoutDocument>(LayoutDocument{Ordered::parse(text)});
    } catch (const Ordered::parse_error& e) {
        std::string detail = e.what();
        // The library's message starts with its own tag and position, ending in the first ": ".
        // That part is cut off because the report gives the position itself.
        if (std::size_t at = detail.find(": "); at != std::string::npos) detail.erase(0, at + 2);
        // The error's byte counts from 1 and is 0 when unknown, while TextPosition takes an offset
        // from 0.
        Faults::Report("Invalid JSON in " + std::string(fileName) + ":" +
                       TextPosition(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + detail);
        return nullptr;
    } catch (const Ordered::exception& e) {  // well-formed, but a number too large to hold
        Log::Error("Invalid JSON in " + std::string(fileName) + ": " + e.what());
        return nullptr;
    }
}

// Parses a layout once and shares the result through the resource cache. A missing file gives null
// without a message, which leaves the wording to the callers; a file that cannot be read or parsed
// is reported here.
std::shared_ptr<const LayoutDocument> LoadDocument(std::string_view resourcePath) {
    Resources& resources = Resources::Get();
    return resources.GetOrLoad<const LayoutDocument>(
        std::string(resourcePath), [&]() -> std::shared_ptr<const LayoutDocument> {
            std::optional<std::filesystem::path> file = resources.ResolveFile(resourcePath, {".json"});
            if (!file) return nullptr;
            std::string error;
            std::optional<std::string> text = ReadFileBytes(*file, error);
            if (!text) {
                Faults::Report("Cannot read " + file->string() + ": " + error);
                return nullptr;
            }
            return Parse(*text, std::string(resourcePath) + ".json");
        });
}

// Builds the objects of one layout file. BuildTop may be called several times, and Finish comes
// once after the last of them, because references may lead from one top to another. A template
// gets a Builder of its own, so its messages name its own file and its paths stay inside it.
class Builder {
  public:
    explicit Builder(std::string file) : file_(std::move(file)) {}

    // Builds an object tree, deactivated at its top until Activate.
    SceneObject* BuildTop(const Ordered& j, SceneObject* parent, std::string pointer) {
        if (!j.is_object()) {
            Error(pointer, "expected an object, found " + std::string(j.type_name()));
            return nullptr;
        }
        bool active = true;
        SceneObject* root = Build(j, parent, pointer, &active);
        // The authored activity is remembered instead of applied: the top stays inactive and so
        // keeps its whole subtree from waking.
        tops_.push_back({root, active});
        return root;
    }

    // Resolves references with paths relative to `base` (or, when null, starting at a top's name),
    // then activates the tops as authored.
    void Finish(SceneObject* base) {
        // References come first, since activating a top may wake components that use them.
        for (const PendingReference& ref : references_) Resolve(ref, base);
        for (const Top& top : tops_) top.object->SetActive(top.active);
    }

  private:
    struct PendingReference {
        // A handle rather than a pointer, so that a component destroyed before the references are
        // resolved is noticed and skipped.
        Handle<Component> component;
        const FieldInfo* field;
        // Points into the parsed document and is not a copy.
        const Ordered* value;
        std::string pointer;
    };
    struct Top {
        SceneObject* object;
        bool active;
    };

    // For mistakes in the layout's form or names. A reference that finds nothing goes to Warning
    // instead. An empty pointer stands for the document's root and is shown as "/".
    void Error(const std::string& pointer, const std::string& message) {
        Faults::Report(file_ + " " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }
    void Warning(const std::string& pointer, const std::string& message) {
        Log::Warning(file_ + " " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }

    // A missing value means active; one of the wrong type is reported and also taken as active.
    bool ReadActive(const Ordered& j, const std::string& pointer) {
        auto it = j.find("active");
        if (it == j.end()) return true;
        if (!it->is_boolean()) {
            Error(pointer + "/active", JsonTypeError(ToPlain(*it), "a boolean"));
            return true;
        }
        return it->get<bool>();
    }

    // Builds an object and its subtree, inactive; a top's authored activity goes to `topActive`, any other
    // object is activated as authored at the end.
    SceneObject* Build(const Ordered& j, SceneObject* parent, const std::string& pointer, bool* topActive) {
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                Error(pointer + "/name", JsonTypeError(ToPlain(*it), "a text"));
        }

        // An unknown key, such as a misspelt one, is reported, but the rest of the object is still
        // built.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key != "name" && key != "active" && key != "rect" && key != "components" &&
                key != "children" && key != "template") {
                Error(pointer + "/" + PointerToken(key),
                      "unknown key (expected name, active, rect, components, children, template)");
            }
        }

        SceneObject* object = nullptr;
        bool templateActive = true;
        auto templ = j.find("template");
        if (templ != j.end()) object = BuildTemplate(*templ, parent, pointer + "/template", templateActive);
        // False also when the template could not be built. The object is then made as a plain one,
        // so its own components and children still appear.
        const bool fromTemplate = object != nullptr;
        if (fromTemplate) {
            // Without an authored name the template's stays; the default "Object" must not replace
            // it.
            if (j.contains("name")) object->SetName(std::move(name));
        } else {
            object = SceneObject::Create(std::move(name), parent);
            // Nothing below may wake until every field and reference is set.
            object->SetActive(false);
        }

        // Without the interface types registered, only an authored rect is worth a message; an object
        // made from a template keeps the template's rect unless one is authored here.
        auto rect = j.find("rect");
        // The condition has two cases. With a "rect" key, a Rect is added unless the value is
        // null, so "rect": null makes an object without one. Without the key, a new object gets a
        // Rect with default fields if that type is registered, and a template's object is left as
        // it is.
        if (rect != j.end() ? !rect->is_null() : !fromTemplate && Registry::Get().Find("Rect") != nullptr) {
            static const Ordered kNoFields = Ordered::object();
            AddComponent(*object, "Rect", rect == j.end() ? kNoFields : *rect, pointer + "/rect");
        }
        if (auto components = j.find("components"); components != j.end()) {
            if (!components->is_object()) {
                Error(pointer + "/components",
                      JsonTypeError(ToPlain(*components), "an object of component types"));
            } else {
                for (auto it = components->begin(); it != components->end(); ++it) {
                    // On a template's object the fields go to the component it already has; on a
                    // new object a component is added.
                    AddComponent(*object, it.key(), it.value(),
                                 pointer + "/components/" + PointerToken(it.key()), fromTemplate);
                }
            }
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) {
                Error(pointer + "/children", JsonTypeError(ToPlain(*children), "a list of objects"));
            } else {
                // These come on top of the children a template has already built. An entry that is
                // not an object is reported and left out, and the others keep their authored index
                // in messages.
                for (std::size_t i = 0; i < children->size(); ++i) {
                    const Ordered& child = (*children)[i];
                    std::string childPointer = pointer + "/children/" + std::to_string(i);
                    if (!child.is_object()) {
                        Error(childPointer, "expected an object, found " + std::string(child.type_name()));
                        continue;
                    }
                    Build(child, object, childPointer, nullptr);
                }
            }
        }
        // An "active" written here wins over the template's; without one the template's own value
        // counts.
        const bool active = fromTemplate && !j.contains("active") ? templateActive : ReadActive(j, pointer);
        // A top's value is handed to the caller, who applies it after the references. A child can
        // be switched on right away because the top above it is still inactive.
        if (topActive)
            *topActive = active;
        else
            object->SetActive(active);
        return object;
    }

    // An object built from another layout resource: that layout's tree, its references resolved inside
    // it, which the including object may rename, reactivate, give a rect and add components and
    // children to. A template that includes itself, directly or not, is an error and builds nothing.
    SceneObject* BuildTemplate(const Ordered& value, SceneObject* parent, const std::string& pointer,
                               bool& authoredActive) {
        if (!value.is_string()) {
            Error(pointer, JsonTypeError(ToPlain(value), "a layout's resource path"));
            return nullptr;
        }
        const std::string path = value.get<std::string>();
        // Looks at the chain of templates around this one: inside a, which includes b, a template
        // naming a again is refused. Without this check the building would never end.
        if (std::find(including_.begin(), including_.end(), path) != including_.end()) {
            Error(pointer, "layout '" + path + "' includes itself");
            return nullptr;
        }
        std::shared_ptr<const LayoutDocument> doc = LoadDocument(path);
        if (!doc) {
            Error(pointer, "no layout at resource path '" + path + "'");
            return nullptr;
        }
        if (!doc->json.is_object()) {
            Error(pointer, "layout '" + path + "' is not an object");
            return nullptr;
        }
        Builder inner(path + ".json");
        // A copy, so that only enclosing templates count and two sibling objects may use the same
        // template.
        inner.including_ = including_;
        inner.including_.push_back(path);
        // Pointers start afresh at "", as they now refer to the template's file. The template's
        // activity goes out through `authoredActive`, for the including object to keep or
        // override.
        SceneObject* object = inner.Build(doc->json, parent, "", &authoredActive);
        // Resolved while `doc` is still held and before the including layout renames the object or
        // adds children, so the paths see the template's tree as written. Finish is not used,
        // since activation is left to the outer Builder.
        for (const PendingReference& ref : inner.references_) inner.Resolve(ref, object);
        return object;
    }

    // `refine`: a component of the type already on the object (from its template) takes the fields
    // instead of a second one being added; a rect is always refined.
    void AddComponent(SceneObject& object, const std::string& typeName, const Ordered& fields,
                      const std::string& pointer, bool refine = false) {
        const TypeInfo* type = Registry::Get().Find(typeName);
        // A type may be registered without a way to add it to an object; a layout cannot use it,
        // so it gets the same message as an unknown one.
        if (!type || !type->addTo) {
            Error(pointer, "unknown component type '" + typeName + "'");
            return;
        }
        if (!fields.is_object() && !fields.is_null()) {
            Error(pointer, JsonTypeError(ToPlain(fields), "an object of field values"));
            return;
        }
        Component* component = nullptr;
        if (refine || typeName == "Rect") {
            for (const auto& c : object.Components()) {
                const Component& present = *c;
                // Compares the exact dynamic type, so a component of a derived type does not
                // match. If several match, the last one takes the fields.
                if (present.IsAlive() && std::type_index(typeid(present)) == type->type) component = c.get();
            }
        }
        if (!component) component = type->addTo(object);
        // Null fields mean the component with the values it already has.
        if (fields.is_null()) return;
        // Each field is handled by itself, so an error in one does not keep the others from being
        // set.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const std::string fieldPointer = pointer + "/" + PointerToken(it.key());
            const FieldInfo* field = type->Field(it.key());
            if (!field) {
                Error(fieldPointer, "unknown field '" + it.key() + "' of " + typeName);
            } else if (field->isReference) {
                // The object it names may not be built yet, so the value is kept for Resolve.
                references_.push_back({component, field, &it.value(), fieldPointer});
            } else if (!field->set) {
                Error(fieldPointer, "field '" + it.key() + "' of " + typeName + " is read-only");
            } else if (std::string error = field->set(component, ToPlain(it.value())); !error.empty()) {
                Error(fieldPointer, error);
            }
        }
    }

    // With a base, an empty path or "." is the base itself and other paths are searched from it.
    // Without one, the first step names a top: "Hud/Panel/Score" looks for "Panel/Score" under the
    // top Hud.
    SceneObject* FindPath(const std::string& path, SceneObject* base) const {
        if (base) return path.empty() || path == "." ? base : base->Find(path);
        const std::size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (const Top& top : tops_) {
            if (top.object->Name() != first) continue;
            if (slash == std::string::npos) return top.object;
            // Tops may share a name, so when this one lacks the rest of the path the next of that
            // name is tried.
            if (SceneObject* found = top.object->Find(std::string_view(path).substr(slash + 1))) return found;
        }
        return nullptr;
    }

    void Resolve(const PendingReference& ref, SceneObject* base) {
        Component* component = ref.component.Get();
        if (!component) return;
        const Ordered& value = *ref.value;
        std::vector<Object*> targets;
        auto resolveOne = [&](const Ordered& path, const std::string& pointer) {
            // Null is the authored way to name nothing and gets no message.
            if (path.is_null()) return;
            if (!path.is_string()) {
                Error(pointer, JsonTypeError(ToPlain(path), "a path text"));
                return;
            }
            const std::string text = path.get<std::string>();
            SceneObject* object = FindPath(text, base);
            if (!object) {
                Warning(pointer, "reference '" + text + "' names no object; the field stays empty");
                return;
            }
            // Picks from the object what the field's type asks for, or null when the object has
            // nothing that fits.
            Object* target = ref.field->pick(*object);
            if (!target) {
                Warning(pointer,
                        "'" + text + "' has no component of the referenced type; the field stays empty");
                return;
            }
            targets.push_back(target);
        };
        if (ref.field->isList) {
            if (!value.is_array()) {
                Error(ref.pointer, JsonTypeError(ToPlain(value), "a list of paths"));
                return;
            }
            // Entries that find no target are left out rather than kept as gaps: of three paths
            // with a bad second one, the field receives two targets, and the third moves up.
            for (std::size_t i = 0; i < value.size(); ++i)
                resolveOne(value[i], ref.pointer + "/" + std::to_string(i));
        } else {
            resolveOne(value, ref.pointer);
        }
        // Called with an empty list too, when a path is null or finds nothing. A value that should
        // be a list but is not returns above and leaves the field untouched.
        ref.field->setTargets(component, targets);
    }

    std::string file_;
    std::vector<PendingReference> references_;
    // The tops in authored order, for activation and for paths without a base.
    std::vector<Top> tops_;
    // Templates being built around this one, to refuse a template that includes itself.
    std::vector<std::string> including_;
};

// The root serves as the base, so paths in a layout are relative to it and do not depend on where
// it is placed.
SceneObject* BuildLayout(const Ordered& json, const std::string& fileName, SceneObject* parent) {
    Builder builder(fileName);
    SceneObject* root = builder.BuildTop(json, parent, "");
    if (root) builder.Finish(root);
    return root;
}

bool BuildSceneFrom(const Ordered& json, const std::string& fileName) {
    // The type is checked again below, before `roots` is used, as end() on its own says nothing
    // about why.
    auto roots = json.is_object() ? json.find("roots") : json.end();
    if (!json.is_object() || roots == json.end() || !roots->is_array()) {
        Faults::Report(fileName + " /: expected a scene {\"roots\": [objects]}");
        return false;
    }
    Builder builder(fileName);
    for (std::size_t i = 0; i < roots->size(); ++i)
        builder.BuildTop((*roots)[i], nullptr, "/roots/" + std::to_string(i));
    // Runs after the last root is built, so a root may refer to one that comes later. With no
    // base, each path starts at a root's name. A root that failed was reported and left out, and
    // the scene still counts as built.
    builder.Finish(nullptr);
    return true;
}

}  // namespace

SceneObject* Layout::Instantiate(std::string_view resourcePath, SceneObject* parent) {
    std::shared_ptr<const LayoutDocument> doc = LoadDocument(resourcePath);
    if (!doc) {
        // LoadDocument reports an unreadable or malformed file but not a missing one, so the
        // message is added just for that case.
        if (!Resources::Get().ResolveFile(resourcePath, {".json"}))
            Faults::Report(std::string(resourcePath) + ".json: no such layout in the resources");
        return nullptr;
    }
    // `doc` stays alive through this call, which the pending references need.
    return BuildLayout(doc->json, std::string(resourcePath) + ".json", parent);
}

// The text is parsed afresh on each call and not cached; `fileName` is used only in messages.
// Templates named in the text still come from the resources.
SceneObject* Layout::InstantiateText(std::string_view text, std::string_view fileName, SceneObject* parent) {
    std::shared_ptr<const LayoutDocument> doc = Parse(text, fileName);
    if (!doc) return nullptr;
    return BuildLayout(doc->json, std::string(fileName), parent);
}

bool Layout::BuildScene(std::string_view resourcePath) {
    std::shared_ptr<const LayoutDocument> doc = LoadDocument(resourcePath);
    if (!doc) {
        // Reported for a missing file and also after a parse or read error, whose own report gives
        // the detail.
        Faults::Report("Scene file " + std::string(resourcePath) + ".json could not be loaded");
        return false;
    }
    return BuildSceneFrom(doc->json, std::string(resourcePath) + ".json");
}

bool Layout::BuildSceneText(std::string_view text, std::string_view fileName) {
    std::shared_ptr<const LayoutDocument> doc = Parse(text, fileName);
    return doc && BuildSceneFrom(doc->json, std::string(fileName));
}

// Lets the engine build layouts by resource path through a function it is given, passing the
// parent along.
void Layout::InstallTemplateLoader(Engine& engine) {
    engine.SetTemplateLoader(
        [](std::string_view path, SceneObject* parent) { return Instantiate(path, parent); });
}

bool Layout::RegisterScene(Engine& engine, std::string name, std::string resourcePath) {
    // Made before `resourcePath` is moved into the function below.
    std::string origin = resourcePath + ".json";
    return engine.RegisterSceneFrom(std::move(origin), std::move(name),
                                    [path = std::move(resourcePath)](Scene&) { BuildScene(path); });
}

std::vector<std::string> Layout::RegisterScenes(Engine& engine, std::string_view folder,
                                                const std::vector<std::string_view>& builtByTheGame) {
    // Sorted by name, so the scenes are registered in the same order whatever order the file
    // system lists them in.
    std::map<std::string, std::string> found;  // name -> resource path
    for (const std::filesystem::path& root : Resources::Get().Roots()) {
        std::error_code ec;
        const std::filesystem::path dir = root / std::string(folder);
        if (!std::filesystem::is_directory(dir, ec)) continue;
        // Uses the error code forms, so a folder that cannot be listed ends its own loop without
        // an exception and the next root is still searched.
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& file = it->path();
            if (file.extension() != ".json" || !it->is_regular_file(ec)) continue;
            const std::string name = file.stem().string();
            // Scenes the game builds in code are left for it to register, even if a file of that
            // name exists.
            if (std::find(builtByTheGame.begin(), builtByTheGame.end(), name) != builtByTheGame.end())
                continue;
            // emplace keeps an existing entry, so for a name found under two roots one
            // registration is made; both would give the same resource path.
            found.emplace(name, std::string(folder) + "/" + name);
        }
    }
    std::vector<std::string> names;
    for (const auto& [name, path] : found) {
        // A scene the engine does not accept is missing from the returned names.
        if (RegisterScene(engine, name, path)) names.push_back(name);
    }
    return names;
}

// ---- sprite fields

nlohmann::json FieldCodec<SpritePtr>::ToJson(const SpritePtr& sprite) {
    if (!sprite) return nullptr;
    // Writes the path relative to the first root that contains the file, without its extension:
    // pics/door.png under a root becomes "pics/door", the form FromJson loads.
    for (const std::filesystem::path& root : Resources::Get().Roots()) {
        std::error_code ec;
        std::filesystem::path relative = std::filesystem::relative(sprite->file, root, ec);
        // A relative path that starts with ".." leads out of this root, so the file lies
        // elsewhere.
        if (ec || relative.empty() || *relative.begin() == "..") continue;
        return relative.replace_extension().generic_string();
    }
    // Under none of the roots, the file keeps its full path and extension.
    return sprite->file.generic_string();
}

// Returns an empty text on success. On an error `sprite` keeps its earlier value, because the
// picture is loaded into a local first; null clears it.
std::string FieldCodec<SpritePtr>::FromJson(const nlohmann::json& j, SpritePtr& sprite) {
    if (j.is_null()) {
        sprite = nullptr;
        return {};
    }
    if (!j.is_string()) return JsonTypeError(j, "a picture's resource path");
    const std::string path = j.get<std::string>();
    SpritePtr loaded = Resources::Get().LoadSprite(path);
    if (!loaded) return "no picture at resource path '" + path + "'";
    sprite = std::move(loaded);
    return {};
}

}  // namespace plat
