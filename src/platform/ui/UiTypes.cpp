/*
 * Gives the interface components their names and fields in the registry, and converts three enums
 * to and from JSON. Each enum codec passes its own name table to the shared EnumToJson and
 * EnumFromJson, where a name's place in the table is the enum's number. RegisterUiTypes then lists
 * every type with its fields under string keys. Fields are registered as pointers to members, so a
 * value written through them does not pass through the component's setters.
 */
#include <array>
#include <string_view>

#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Rect.h"

namespace plat {

namespace {
// A value outside the table is written as its number instead of reading past the end: with
// kFillMethods, 1 gives "Horizontal" and 7 gives 7, which EnumFromJson will refuse.
template <class E, std::size_t N>
nlohmann::json EnumToJson(E v, const std::array<std::string_view, N>& names) {
    auto i = static_cast<std::size_t>(v);
    return i < N ? nlohmann::json(std::string(names[i])) : nlohmann::json(static_cast<long long>(i));
}

// Returns an empty string on success and otherwise the message, with `v` left as it was. Names
// must match exactly, including case, and a number with a fraction part such as 1.0 is refused
// because it is not stored as an integer.
template <class E, std::size_t N>
std::string EnumFromJson(const nlohmann::json& j, E& v, const std::array<std::string_view, N>& names) {
    if (j.is_number_integer()) {
        long long i = j.get<long long>();
        // For kFillMethods a 5 yields "expected 0 to 2, found 5".
        if (i < 0 || i >= static_cast<long long>(N))
            return "expected 0 to " + std::to_string(N - 1) + ", found " + std::to_string(i);
        v = static_cast<E>(i);
        return {};
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == s) {
                v = static_cast<E>(i);
                return {};
            }
        }
    }
    std::string expected = "one of";
    for (std::size_t i = 0; i < N; ++i)
        expected += std::string(i ? ", \"" : " \"") + std::string(names[i]) + "\"";
    return "expected " + expected + ", found " + j.dump();
}

// The order is part of the format: a name's index is cast straight to the enum, so these tables
// must follow the enums' values, and moving an entry changes what numbers already stored mean.
constexpr std::array<std::string_view, 3> kFillMethods{"None", "Horizontal", "Radial360"};
constexpr std::array<std::string_view, 4> kFillOrigins{"Bottom", "Right", "Top", "Left"};
// Three rows of three, so the index is row * 3 + column: "MiddleRight" is 1 * 3 + 2 = 5.
constexpr std::array<std::string_view, 9> kAligns{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

// Both directions of a codec must use the same table, or a value would read back as a different
// one.
nlohmann::json FieldCodec<FillMethod, void>::ToJson(FillMethod v) {
    return EnumToJson(v, kFillMethods);
}
std::string FieldCodec<FillMethod, void>::FromJson(const nlohmann::json& j, FillMethod& v) {
    return EnumFromJson(j, v, kFillMethods);
}
nlohmann::json FieldCodec<FillOrigin, void>::ToJson(FillOrigin v) {
    return EnumToJson(v, kFillOrigins);
}
std::string FieldCodec<FillOrigin, void>::FromJson(const nlohmann::json& j, FillOrigin& v) {
    return EnumFromJson(j, v, kFillOrigins);
}
nlohmann::json FieldCodec<TextAlign, void>::ToJson(TextAlign v) {
    return EnumToJson(v, kAligns);
}
std::string FieldCodec<TextAlign, void>::FromJson(const nlohmann::json& j, TextAlign& v) {
    return EnumFromJson(j, v, kAligns);
}

// The strings are the keys data is matched by, so a member can be renamed freely but its key
// cannot without changing that data. Rect and Notice name this function a friend, which lets it
// point at their private members.
void RegisterUiTypes() {
    Registry& r = Registry::Get();
    // Writes to these fields skip the setters and their set_ flag, so Rect relies on the
    // FieldWrites count to know it must compare its values again. The size is derived, and reading
    // it refreshes the placement first.
    r.Register<Rect>("Rect")
        .Field("anchorMin", &Rect::anchorMin_)
        .Field("anchorMax", &Rect::anchorMax_)
        .Field("pivot", &Rect::pivot_)
        .Field("anchoredPosition", &Rect::anchoredPosition_)
        .Field("sizeDelta", &Rect::sizeDelta_)
        .Field("localScale", &Rect::localScale_)
        .Field("rotation", &Rect::rotation_)
        .ReadOnly("size", [](const Rect& rect) { return rect.Size(); });
    r.Register<Canvas>("Canvas")
        .Field("sortOrder", &Canvas::sortOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_);
    // The color and raycastTarget keys are listed again for Label and MeshGraphic, so a key meant
    // for all three has to be added to each.
    r.Register<Picture>("Picture")
        .Field("sprite", &Picture::sprite_)
        .Field<Color>("color", &Picture::color_)
        .Field<bool>("raycastTarget", &Picture::raycastTarget_)
        .Field("fillMethod", &Picture::fillMethod_)
        .Field("fillAmount", &Picture::fillAmount_)
        .Field("fillOrigin", &Picture::fillOrigin_)
        .Field("fillClockwise", &Picture::fillClockwise_)
        .Field("preserveAspect", &Picture::preserveAspect_)
        .Field("cropToFill", &Picture::cropToFill_);
    r.Register<Label>("Label")
        .Field("text", &Label::text_)
        .Field("fontSize", &Label::fontSize_)
        .Field<Color>("color", &Label::color_)
        .Field("alignment", &Label::alignment_)
        .Field("wrap", &Label::wrap_)
        .Field<bool>("raycastTarget", &Label::raycastTarget_);
    r.Register<MeshGraphic>("MeshGraphic")
        .Field<Color>("color", &MeshGraphic::color_)
        .Field<bool>("raycastTarget", &MeshGraphic::raycastTarget_);
    // Update counts this same member down, so on a showing notice it holds the time left, not the
    // full duration. It starts at 5 unless something else is written.
    r.Register<Notice>("Notice").Field("seconds", &Notice::seconds_);
    r.Register<GroupOpacity>("GroupOpacity")
        .Field("alpha", &GroupOpacity::alpha_)
        .Field("interactable", &GroupOpacity::interactable_)
        .Field("blocksRaycasts", &GroupOpacity::blocksRaycasts_);
    // Button, Toggle and Slider each list interactable and targetGraphic themselves; nothing here
    // carries a key from one control to another.
    r.Register<Button>("Button")
        .Field<bool>("interactable", &Button::interactable_)
        .Field<Handle<Graphic>>("targetGraphic", &Button::targetGraphic_);
    r.Register<Toggle>("Toggle")
        .Field<bool>("interactable", &Toggle::interactable_)
        .Field<Handle<Graphic>>("targetGraphic", &Toggle::targetGraphic_)
        .Field("isOn", &Toggle::isOn_)
        .Field("checkmark", &Toggle::checkmark_);
    r.Register<Slider>("Slider")
        .Field<bool>("interactable", &Slider::interactable_)
        .Field<Handle<Graphic>>("targetGraphic", &Slider::targetGraphic_)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_);
    r.Register<GridLayout>("GridLayout")
        .Field("cellSize", &GridLayout::cellSize_)
        .Field("spacing", &GridLayout::spacing_)
        .Field("padding", &GridLayout::padding_)
        .Field("columnCount", &GridLayout::columnCount_);
}

}  // namespace plat
