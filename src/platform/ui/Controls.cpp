/*
 * Implements the interactive controls and the grid that places children in cells. Pointer events
 * reach a control, which checks that it is interactable, changes its state, updates its graphics
 * or anchors and then runs its handlers. Selectable keeps the pressed state and tint that the
 * controls share, and GroupOpacity pushes tint changes down to the controls below it. Grids enter
 * themselves in a shared list, which LayOutAllEnabled walks to lay them out.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat {

// ---- Selectable

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // A press in progress is dropped, so the control does not come back with the pressed tint when
    // it is switched on again.
    if (!value) pressed_ = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupOpacity::InteractableAt(GameObject());
}

Graphic* Selectable::TargetGraphic() const {
    // An assigned graphic wins; without one, or once its handle yields null, the graphic on the
    // control's own object is used.
    if (Graphic* assigned = targetGraphic_.Get()) return assigned;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshTint();
}

// Not guarded by IsInteractable: a control switched off during a press must still be released.
void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    // The graphic may stay visible without the control, so no pressed or disabled tint is left on
    // it; OnEnable works the tint out again.
    if (Graphic* g = TargetGraphic()) g->SetStateTint(Color::White());
}

void Selectable::RefreshTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    g->SetStateTint(!IsInteractable() ? kDisabledTint : pressed_ ? kPressedTint : Color::White());
}

void GroupOpacity::SetInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    std::vector<Selectable*> below;
    GameObject().GetComponentsInChildren<Selectable>(below, true);
    // IsInteractable asks the groups each time, but the tint is stored on the graphic and would
    // stay stale until the next refresh.
    for (Selectable* s : below) s->RefreshTint();
}

// ---- Button

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

void Button::Press() {
    if (IsInteractable()) onClick_.Invoke();
}

// ---- Toggle

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and checkmark are set before the handlers run, so they see the new value, and a
    // handler that sets the same value again returns at the check above instead of recursing.
    isOn_ = on;
    ShowCheckmark();
    onValueChanged_.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

Graphic* Toggle::Checkmark() const {
    return checkmark_.Get();
}

void Toggle::SetCheckmark(Graphic* graphic) {
    checkmark_ = graphic;
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (Graphic* mark = checkmark_.Get()) mark->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// ---- Slider

void Slider::Awake() {
    value_ = Constrain(value_);
    UpdateVisuals();
}

float Slider::Constrain(float v) const {
    // The limits may be given in reverse, while std::clamp requires the lower one first.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    if (v == value_) return;
    // Value and visuals are up to date before the handlers run.
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(v);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place in the range has moved: with
    // value 5 and maximum 10, raising the minimum from 0 to 4 moves the handle from 0.5 to about
    // 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    float span = maxValue_ - minValue_;
    // An empty range reads as 0 instead of dividing by zero. A reversed range works because both
    // signs cancel: from 10 to 0, value 8 gives -2 / -10 = 0.2.
    return span == 0 ? 0 : Clamp01((value_ - minValue_) / span);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(t));
}

void Slider::SetFillRect(Rect* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(Rect* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (Rect* fill = fillRect_.Get()) {
        // Only the horizontal anchors follow the value; the vertical ones stay as the layout set
        // them.
        fill->SetAnchorMin({0, fill->AnchorMin().y});
        fill->SetAnchorMax({t, fill->AnchorMax().y});
    }
    if (Rect* handle = handleRect_.Get()) {
        handle->SetAnchorMin({t, handle->AnchorMin().y});
        handle->SetAnchorMax({t, handle->AnchorMax().y});
    }
}

void Slider::SetFromScreen(Vec2 screen) {
    // The track is the area the handle (or else the fill) moves in; without either, the slider itself.
    Rect* track = nullptr;
    if (Rect* handle = handleRect_.Get()) track = handle->ParentRect();
    if (!track) {
        if (Rect* fill = fillRect_.Get()) track = fill->ParentRect();
    }
    if (!track) track = Rect::Of(GameObject());
    Vec2 local;
    if (!track || !track->ScreenToLocal(screen, local)) return;
    RectArea area = track->LocalRect();
    // A track without width has no position to read, and the division below needs one.
    if (area.width <= 0) return;
    // With a left edge at -200 and a width of 400, a press at local x 100 gives 300 / 400 = 0.75.
    // Presses beyond the ends are clamped.
    SetNormalizedValue((local.x - area.x) / area.width);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

// ---- GridLayout

namespace {
// Holds plain pointers and owns nothing; the constructor and destructor keep it in step with the
// grids that exist.
std::vector<GridLayout*>& Grids() {
    static std::vector<GridLayout*> grids;
    return grids;
}
}  // namespace

GridLayout::GridLayout() {
    Grids().push_back(this);
}
GridLayout::~GridLayout() {
    std::erase(Grids(), this);
}

void GridLayout::LayOutAllEnabled() {
    // Laying out never creates or destroys grids, so the list is stable while it runs.
    for (GridLayout* grid : Grids()) {
        if (grid->IsAlive() && grid->IsActiveAndEnabled()) grid->LayOutNow();
    }
}

void GridLayout::LayOutNow() {
    Rect* rect = Rect::Of(GameObject());
    if (!rect) return;
    Vec2 size = rect->Size();
    const Vec2 pitch = cellSize_ + spacing_;
    int columns = columnCount_;
    if (columns <= 0) {
        // n columns have only n - 1 gaps, so one spacing is added before dividing by the pitch.
        // Width 500, padding 20, cells 100 and spacing 20 give 500 / 120, so 4 columns; at least
        // one is always used.
        columns =
            pitch.x > 0 ? static_cast<int>(std::floor((size.x - padding_.x + spacing_.x) / pitch.x)) : 1;
        columns = std::max(columns, 1);
    }
    int index = 0;
    for (const auto& childPtr : GameObject().Children()) {
        SceneObject& child = *childPtr;
        if (!child.IsAlive() || !child.ActiveSelf()) continue;
        Rect* cell = Rect::Of(child);
        if (!cell) continue;
        const int column = index % columns, row = index / columns;
        // Skipped children take no index, so hiding one closes the gap.
        ++index;
        Vec2 pivot = cell->Pivot();
        cell->SetAnchors({0, 1}, {0, 1});
        cell->SetSizeDelta(cellSize_);
        // The position is that of the cell's pivot, measured from the top-left corner with y up,
        // hence the negative y. With cells of 100, spacing and padding of 20, a centred pivot and
        // 4 columns, index 5 is column 1, row 1 and lands at (190, -190).
        cell->SetAnchoredPosition(
            {padding_.x + static_cast<float>(column) * pitch.x + pivot.x * cellSize_.x,
             -(padding_.y + static_cast<float>(row) * pitch.y) - (1 - pivot.y) * cellSize_.y});
    }
}

}  // namespace plat
