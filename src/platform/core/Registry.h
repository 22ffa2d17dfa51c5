/*
 * Describes C++ types at run time, so that their fields can be read and written as JSON and their
 * methods called by name. Register makes an entry and returns a TypeBuilder, whose chained calls
 * add fields and operations to it. For each field the builder wraps a member pointer in functions
 * that take a void pointer, and the FieldCodec of the member's type does the conversion. Plain
 * values go straight through JSON; handles are written as paths, but are set from objects that the
 * caller has already found.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldWrites.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace plat {

// How a field type is written to and read from JSON. Modules add specializations for their own
// asset types (pictures, sounds). A reference type sets isReference and names its target.
template <class F, class Enable = void>
struct FieldCodec;

// The first clause guards the second: a codec without an isReference member counts as a plain
// value instead of failing to compile.
template <class F>
concept CodecReference = requires {
    FieldCodec<F>::isReference;
}
&&FieldCodec<F>::isReference;

// The functions that are filled in tell the kind of field. A value has get and set, a reference
// has get, pick and setTargets, and a read-only value has get alone. Check before calling, since
// calling an empty std::function throws.
struct FieldInfo {
    std::string name;
    // Value fields: read and write as JSON. `set` returns an empty text on success, else why not.
    std::function<nlohmann::json(const void*)> get;
    std::function<std::string(void*, const nlohmann::json&)> set;
    // Reference fields (objects or components by path): the loader resolves paths, then sets targets.
    bool isReference = false;
    // A list takes every target it is given, a single handle just the first.
    bool isList = false;
    // Whether an object can serve; for component references the loader takes the named component of it.
    std::function<Object*(SceneObject&)> pick;
    std::function<void(void*, const std::vector<Object*>&)> setTargets;
};

// The void pointers handed to these functions must point to an object of the registered type, as
// they are cast back without a check.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(SceneObject&)> addTo;  // empty for types that are not components
    std::vector<FieldInfo> fields;
    // The transparent std::less<> allows a lookup by string_view without building a string.
    std::map<std::string, std::function<void(void*)>, std::less<>> operations;

    const FieldInfo* Field(std::string_view fieldName) const;
    nlohmann::json Dump(const void* object) const;
};

template <class T>
class TypeBuilder;

// One entry per registered type: its name, fields and named operations. The layout loader, the
// automation driver's inspector and scheduled calls all read the same list.
class Registry {
  public:
    static Registry& Get();

    template <class T>
    TypeBuilder<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    const TypeInfo* FindFor(const Component& component) const;
    // The registered name, else the demangled C++ name.
    std::string TypeNameOf(const Component& component) const;
    bool CallOperation(Component& component, std::string_view operation) const;

  private:
    TypeInfo& Add(std::string name, std::type_index type);
    // Owns the entries; the two maps below only point into them.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    // What the builder of a type refused its name writes into; never found.
    TypeInfo unregistered_;
};

// Holds a reference into the registry, so each call takes effect at once and there is no final
// step to forget.
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The codec of F decides at compile time whether the field becomes a value or a reference.
    // Without a codec for F this does not compile.
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.get = [member](const void* o) {
            return FieldCodec<F>::ToJson(static_cast<const T*>(o)->*member);
        };
        if constexpr (CodecReference<F>) {
            field.isReference = true;
            field.isList = FieldCodec<F>::isList;
            field.pick = [](SceneObject& obj) { return FieldCodec<F>::Pick(obj); };
            field.setTargets = [member](void* o, const std::vector<Object*>& targets) {
                FieldCodec<F>::SetTargets(static_cast<T*>(o)->*member, targets);
            };
        } else {
            field.set = [member](void* o, const nlohmann::json& j) {
                // Counted before the value is read, so a rejected value counts too. At worst a
                // cache is rebuilt needlessly; it does not miss a write.
                FieldWrites::Note();
                return FieldCodec<F>::FromJson(j, static_cast<T*>(o)->*member);
            };
        }
        info_.fields.push_back(std::move(field));
        return *this;
    }

    // A read-only value shown by the inspector (a property or derived state).
    template <class Getter>
    TypeBuilder& ReadOnly(std::string name, Getter getter) {
        // The getter's result is decayed to choose the codec, so one that returns a const
        // std::string& uses the codec of std::string. As set stays empty, nothing can be written
        // through this field.
        FieldInfo field;
        field.name = std::move(name);
        field.get = [getter](const void* o) {
            using R = std::decay_t<decltype(getter(*static_cast<const T*>(o)))>;
            return FieldCodec<R>::ToJson(getter(*static_cast<const T*>(o)));
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    TypeBuilder& Operation(std::string name, void (T::*method)()) {
        // Registering a second operation under the same name replaces the first.
        info_.operations[std::move(name)] = [method](void* o) { (static_cast<T*>(o)->*method)(); };
        return *this;
    }

  private:
    TypeInfo& info_;
};

// Types that are not components, are abstract or lack a default constructor keep an empty addTo:
// they can be inspected but not added to an object by name.
template <class T>
TypeBuilder<T> Registry::Register(std::string name) {
    TypeInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
        info.addTo = [](SceneObject& obj) -> Component* { return obj.template AddComponent<T>(); };
    }
    return TypeBuilder<T>(info);
}

// ---- codecs for plain values

std::string JsonTypeError(const nlohmann::json& j, const char* expected);

// Strict on purpose of type: the numbers 0 and 1 are refused, not read as false and true.
template <>
struct FieldCodec<bool> {
    static nlohmann::json ToJson(bool v) { return v; }
    static std::string FromJson(const nlohmann::json& j, bool& v) {
        if (!j.is_boolean()) return JsonTypeError(j, "a boolean");
        v = j.get<bool>();
        return {};
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static nlohmann::json ToJson(F v) { return v; }
    static std::string FromJson(const nlohmann::json& j, F& v) {
        // JSON keeps 3 and 3.0 apart, so 3.0 is refused here.
        if (!j.is_number_integer()) return JsonTypeError(j, "a whole number");
        v = j.get<F>();
        return {};
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static nlohmann::json ToJson(F v) { return v; }
    static std::string FromJson(const nlohmann::json& j, F& v) {
        // Whole numbers pass as well: 2 reads as 2.0.
        if (!j.is_number()) return JsonTypeError(j, "a number");
        v = j.get<F>();
        return {};
    }
};

// Enums travel as their number, so LogLevel::Warning is written as 1. Reordering enumerators
// therefore changes what existing data means. A number that matches no enumerator is stored as it
// is.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    static nlohmann::json ToJson(F v) { return static_cast<long long>(v); }
    static std::string FromJson(const nlohmann::json& j, F& v) {
        if (!j.is_number_integer()) return JsonTypeError(j, "a whole number");
        v = static_cast<F>(j.get<long long>());
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json ToJson(const std::string& v) { return v; }
    static std::string FromJson(const nlohmann::json& j, std::string& v) {
        if (!j.is_string()) return JsonTypeError(j, "a text");
        v = j.get<std::string>();
        return {};
    }
};

template <>
struct FieldCodec<Vec2> {
    static nlohmann::json ToJson(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
    static std::string FromJson(const nlohmann::json& j, Vec2& v);
};

template <>
struct FieldCodec<Vec3> {
    static nlohmann::json ToJson(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
    static std::string FromJson(const nlohmann::json& j, Vec3& v);
};

// Colours are written as [r, g, b, a] in 0..1 and also read from HTML colour text (ParseHtmlColor).
template <>
struct FieldCodec<Color> {
    static nlohmann::json ToJson(Color c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
    static std::string FromJson(const nlohmann::json& j, Color& c);
};

// Leaves lists of handles to the reference codec further down.
template <class E>
struct FieldCodec<std::vector<E>, std::enable_if_t<!CodecReference<E>>> {
    static nlohmann::json ToJson(const std::vector<E>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const E& e : v) out.push_back(FieldCodec<E>::ToJson(e));
        return out;
    }
    static std::string FromJson(const nlohmann::json& j, std::vector<E>& v) {
        if (!j.is_array()) return JsonTypeError(j, "a list");
        // Items are read into a separate list, so one bad item leaves the field's old contents
        // whole. E must be default constructible.
        std::vector<E> parsed(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string err = FieldCodec<E>::FromJson(j[i], parsed[i]);
            // Positions count from 0, and nested lists add one prefix per level: "item 2: item 0:
            // expected a number, found string".
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
        }
        v = std::move(parsed);
        return {};
    }
};

// ---- references: handles to objects or components, authored as paths

template <class T>
struct FieldCodec<Handle<T>> {
    static constexpr bool isReference = true;
    static constexpr bool isList = false;
    static nlohmann::json ToJson(const Handle<T>& h);
    static Object* Pick(SceneObject& obj);
    // No targets clears the handle. A target that is not a T turns into null in the cast, which
    // also gives an empty handle.
    static void SetTargets(Handle<T>& h, const std::vector<Object*>& targets) {
        h = targets.empty() ? Handle<T>() : Handle<T>(dynamic_cast<T*>(targets.front()));
    }
};

template <class T>
struct FieldCodec<std::vector<Handle<T>>> {
    static constexpr bool isReference = true;
    static constexpr bool isList = true;
    static nlohmann::json ToJson(const std::vector<Handle<T>>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& h : v) out.push_back(FieldCodec<Handle<T>>::ToJson(h));
        return out;
    }
    static Object* Pick(SceneObject& obj) { return FieldCodec<Handle<T>>::Pick(obj); }
    static void SetTargets(std::vector<Handle<T>>& v, const std::vector<Object*>& targets) {
        v.clear();
        // A target of the wrong type still takes up a place, as an empty handle, so the positions
        // match those of the targets.
        for (Object* t : targets) v.emplace_back(dynamic_cast<T*>(t));
    }
};

// An empty handle, or one whose target has died, is written as null. A component is written as the
// path of its object, so the path alone does not say which component was meant.
template <class T>
nlohmann::json FieldCodec<Handle<T>>::ToJson(const Handle<T>& h) {
    T* target = h.Get();
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return target->GameObject().Path();
    } else {
        return target->Path();
    }
}
// A handle to a SceneObject takes the object itself; other handles ask it for its component of
// type T.
template <class T>
Object* FieldCodec<Handle<T>>::Pick(SceneObject& obj) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &obj;
    } else {
        return obj.GetComponent<T>();
    }
}
}  // namespace plat
