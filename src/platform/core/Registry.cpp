/*
 * Keeps the table of registered types and reads JSON into vectors and colours. Add creates or
 * refreshes an entry, which a TypeBuilder then fills; the lookups by name and by C++ type lead to
 * that same entry, and CallOperation runs one of its named methods on a live component. The JSON
 * readers report failure as a text and leave the field untouched.
 */
#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/HtmlColor.h"
#include "platform/core/Log.h"

namespace plat {

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

namespace {
std::string Demangled(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name still identifies the type in a message.
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc, so the text is freed here; freeing null does nothing.
    std::free(demangled);
    return name;
}
}  // namespace

TypeInfo& Registry::Add(std::string name, std::type_index type) {
    if (auto taken = byName_.find(name); taken != byName_.end() && taken->second->type != type) {
        // Layouts and the inspector address types by name: a second owner would silently take over the
        // first one's objects. The first keeps the name; the second's builder fills an entry nobody finds.
        Log::Error("Registry: the type name '" + name + "' is taken by " +
                   Demangled(taken->second->type.name()) + "; " + Demangled(type.name()) +
                   " is not registered");
        // Emptied first, so that fields of a type refused earlier do not mix with this one's.
        unregistered_ = TypeInfo{};
        unregistered_.name = std::move(name);
        unregistered_.type = type;
        return unregistered_;
    }
    if (auto it = byType_.find(type); it != byType_.end()) {
        // Registering twice (tests, re-entered set-up) refreshes the entry instead of duplicating it.
        TypeInfo& existing = *it->second;
        // The new name may differ from the old one, which must then stop finding the entry. The
        // entry keeps its address, so the pointer in byType_ stays valid.
        byName_.erase(existing.name);
        existing = TypeInfo{};
        existing.name = name;
        existing.type = type;
        byName_[name] = &existing;
        return existing;
    }
    // Allocated on its own, because both maps and the builders hold its address while types_
    // grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_.emplace(type, raw);
    return *raw;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindFor(const Component& component) const {
    // Looks at the object's actual class: an unregistered subclass of a registered type is not
    // found.
    return Find(std::type_index(typeid(component)));
}

std::string Registry::TypeNameOf(const Component& component) const {
    if (const TypeInfo* info = FindFor(component)) return info->name;
    return Demangled(typeid(component).name());
}

// An unregistered type and an unknown operation end the same way: an error is logged and false
// returned.
bool Registry::CallOperation(Component& component, std::string_view operation) const {
    const TypeInfo* info = FindFor(component);
    if (info) {
        auto it = info->operations.find(operation);
        if (it != info->operations.end()) {
            it->second(&component);
            return true;
        }
    }
    Log::Error("No operation '" + std::string(operation) + "' on " + TypeNameOf(component) + " of '" +
               component.GameObject().Name() + "'");
    return false;
}

// With two fields of one name this finds the first, whereas Dump shows the last.
const FieldInfo* TypeInfo::Field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

nlohmann::json TypeInfo::Dump(const void* object) const {
    // Starts as an empty object, so a type without fields dumps as {} and not as null.
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo& f : fields) out[f.name] = f.get(object);
    return out;
}

std::string JsonTypeError(const nlohmann::json& j, const char* expected) {
    return std::string("expected ") + expected + ", found " + j.type_name();
}

namespace {
// May fill part of `out` before it meets an item that is not a number. The callers therefore read
// into a local array and assign the field only when the returned text is empty.
std::string ReadFloats(const nlohmann::json& j, float* out, std::size_t count, const char* expected) {
    if (!j.is_array() || j.size() != count) return JsonTypeError(j, expected);
    for (std::size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return JsonTypeError(j, expected);
        out[i] = j[i].get<float>();
    }
    return {};
}

}  // namespace

std::string FieldCodec<Vec2>::FromJson(const nlohmann::json& j, Vec2& v) {
    float f[2] = {};
    std::string err = ReadFloats(j, f, 2, "[x, y]");
    if (err.empty()) v = {f[0], f[1]};
    return err;
}

std::string FieldCodec<Vec3>::FromJson(const nlohmann::json& j, Vec3& v) {
    float f[3] = {};
    std::string err = ReadFloats(j, f, 3, "[x, y, z]");
    if (err.empty()) v = {f[0], f[1], f[2]};
    return err;
}

// Takes a colour text, three numbers or four. Three numbers mean an opaque colour: [1, 0, 0]
// becomes (1, 0, 0, 1).
std::string FieldCodec<Color>::FromJson(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if (std::optional<Color> parsed = ParseHtmlColor(text)) {
            c = *parsed;
            return {};
        }
        return "expected a colour (#rgb, #rgba, #rrggbb, #rrggbbaa or a colour name), found \"" + text + "\"";
    }
    if (j.is_array() && j.size() == 3) {
        float f[3] = {};
        std::string err = ReadFloats(j, f, 3, "[r, g, b, a]");
        if (err.empty()) c = {f[0], f[1], f[2], 1};
        return err;
    }
    float f[4] = {};
    std::string err = ReadFloats(j, f, 4, "[r, g, b, a]");
    if (err.empty()) c = {f[0], f[1], f[2], f[3]};
    return err;
}

}  // namespace plat
