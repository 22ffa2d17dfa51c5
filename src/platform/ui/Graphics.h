#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Sprite.h"

namespace plat {

class Rect;
struct Affine2;
struct DrawList;

// Something drawn over its object's rect: a colour, whether ray casts can hit it, and a state tint
// that controls use for pressed/disabled feedback. One graphic per object; it adds a Rect if the
// object has none.
class Graphic : public Component {
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    Color StateTint() const { return stateTint_; }
    void SetStateTint(Color tint) { stateTint_ = tint; }
    // Colour times state tint, with the alpha of every group opacity above applied.
    Color DrawColor() const;
    Rect* GetRect() const;

    // Whether a point (in the rect's local space, already inside the rect) hits this graphic.
    virtual bool HitTest(Vec2 localPoint) const {
        (void)localPoint;
        return true;
    }
    // Appends what to draw; `toScreen` maps the rect's local space to window pixels.
    virtual void AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const = 0;

    void Awake() override;

  protected:
    friend void RegisterUiTypes();
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color stateTint_ = Color::White();
};

enum class FillMethod { None, Horizontal, Radial360 };
// Where a fill starts: horizontal fills use Left/Right, radial fills Bottom/Right/Top/Left.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A sprite (or a plain colour when it has none), optionally drawn as a partly filled shape.
class Picture : public Graphic {
  public:
    const SpritePtr& Sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value) { fillClockwise_ = value; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }
    // Fills the whole rect with the sprite at its own aspect, cropping what sticks out around the pivot,
    // as a background does on a screen shaped unlike the one it was drawn for (unless the aspect is
    // preserved, which shrinks the sprite instead).
    bool CropToFill() const { return cropToFill_; }
    void SetCropToFill(bool value) { cropToFill_ = value; }

    // The area the sprite covers in local space (the rect, shrunk to the sprite's aspect if kept).
    struct Area {
        Vec2 min, max;
    };
    Area DrawArea() const;
    // The part of the sprite shown, in uv (0..1 over the sprite): all of it unless cropped to fill.
    Area SpriteWindow() const;

    void AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const override;

  private:
    friend void RegisterUiTypes();
    SpritePtr sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = FillOrigin::Bottom;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool cropToFill_ = false;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct LabelLine {
    std::string text;
    Vec2 position;  // local space: the left end of the line's top edge
    float width = 0;
};

// UTF-8 text laid out in lines inside its rect, measured by the installed FontService. Labels are not
// ray-cast targets unless switched on, so text laid over a control never takes its taps.
class Label : public Graphic {
  public:
    Label() { raycastTarget_ = false; }

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    // True once code has set the text; false while the label shows the text its layout gave it. The
    // language checks use it to tell a fixed, authored label from one the game fills in.
    bool TextSetByCode() const { return textSetByCode_; }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign align);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);

    // The laid-out lines (recomputed when text, size, alignment or the rect's size changed).
    const std::vector<LabelLine>& Lines() const;
    float LineHeight() const;

    void AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const override;

  private:
    friend void RegisterUiTypes();
    void LayOut() const;

    std::string text_;
    float fontSize_ = 32;
    TextAlign alignment_ = TextAlign::UpperLeft;
    bool wrap_ = true;
    bool textSetByCode_ = false;

    mutable bool layoutDirty_ = true;
    mutable Vec2 laidOutSize_;
    mutable Vec2 laidOutPivot_;
    mutable std::vector<LabelLine> lines_;
    mutable std::vector<LabelLine> spareLines_;  // laid out before, kept for their storage
};

struct MeshVertex {
    Vec2 position;  // local space
    Color color = Color::White();
    Vec2 uv;
};

// A graphic that builds its own triangles (in local space) and may filter which points hit it by
// overriding HitTest. Vertex colours are multiplied by the draw colour: leave them white to draw in
// the graphic's colour. The mesh is rebuilt on the next draw after SetVerticesDirty or a change of the
// rect's size or pivot.
class MeshGraphic : public Graphic {
  public:
    void SetVerticesDirty() { meshDirty_ = true; }
    const std::vector<MeshVertex>& Vertices() const;
    const std::vector<int>& Triangles() const;  // three vertex indices per triangle
    const SpritePtr& Texture() const { return texture_; }
    void SetTexture(SpritePtr texture) { texture_ = std::move(texture); }

    void AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const override;

  protected:
    // Fills the mesh; the default is one quad over the rect in the graphic's colour.
    virtual void PopulateMesh(std::vector<MeshVertex>& vertices, std::vector<int>& triangles) const;

  private:
    void Rebuild() const;

    SpritePtr texture_;
    mutable bool meshDirty_ = true;
    mutable Vec2 builtSize_;
    mutable Vec2 builtPivot_;
    mutable std::vector<MeshVertex> vertices_;
    mutable std::vector<int> triangles_;
};

// Opacity applied to a whole subtree (multiplied down nested groups), and switches for the subtree's
// ray-cast hits and controls.
class GroupOpacity : public Component {
  public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    bool Interactable() const { return interactable_; }
    // Also refreshes the disabled tint of the controls below.
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }

    // Over the object and every object above it: product of alphas, and whether all groups allow.
    static float AlphaAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

    void Awake() override;

  private:
    friend void RegisterUiTypes();
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// Layouts name these enums ("Radial360", "MiddleCenter"...); whole numbers are read too.
template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<FillMethod, void> {
    static nlohmann::json ToJson(FillMethod v);
    static std::string FromJson(const nlohmann::json& j, FillMethod& v);
};
template <>
struct FieldCodec<FillOrigin, void> {
    static nlohmann::json ToJson(FillOrigin v);
    static std::string FromJson(const nlohmann::json& j, FillOrigin& v);
};
template <>
struct FieldCodec<TextAlign, void> {
    static nlohmann::json ToJson(TextAlign v);
    static std::string FromJson(const nlohmann::json& j, TextAlign& v);
};

}  // namespace plat
