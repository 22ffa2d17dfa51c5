#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"

namespace plat {

class Rect;

// A list of callbacks; Add returns an id for Remove. Callbacks may add or remove others while running.
template <class... Args>
class HandlerList {
  public:
    int Add(std::function<void(Args...)> fn) {
        entries_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void Remove(int id) {
        for (auto& e : entries_) {
            if (e.id == id) e.fn = nullptr;
        }
    }
    void Clear() {
        for (auto& e : entries_) e.fn = nullptr;
    }
    void Invoke(Args... args) {
        ++depth_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].fn) {
                auto fn = entries_[i].fn;  // the entry may be removed while it runs
                fn(args...);
            }
        }
        if (--depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.fn != nullptr; }));
    }

  private:
    struct Entry {
        int id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

// Base of the controls: the interactable switch (also switched off by any group opacity above) and a
// colour tint on the target graphic (its own object's graphic unless one is assigned) for feedback.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable by itself and by every group opacity above.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override { RefreshTint(); }
    void OnDisable() override;
    // Shows the normal, pressed or disabled tint on the target graphic.
    void RefreshTint();

    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  protected:
    friend void RegisterUiTypes();

    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    HandlerList<>& OnClick() { return onClick_; }
    void OnPointerClick(const PointerEvent& e) override;
    // Runs the click handlers as a tap would (when interactable).
    void Press();

  private:
    HandlerList<> onClick_;
};

// An on/off switch flipped by a click. The checkmark graphic is shown exactly while on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool IsOn() const { return isOn_; }
    // Runs the value-changed handlers when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    HandlerList<bool>& OnValueChanged() { return onValueChanged_; }
    Graphic* Checkmark() const;
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override { ShowCheckmark(); }

  private:
    friend void RegisterUiTypes();
    void ShowCheckmark();
    bool isOn_ = false;
    Handle<Graphic> checkmark_;
    HandlerList<bool> onValueChanged_;
};

// A value between min and max, set by pressing or dragging along the slider's rect from left to right.
// The fill rect (if any) is stretched from the left to the value; the handle rect (if any) sits at it.
class Slider : public Selectable, public IDragHandler {
  public:
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);
    float Value() const { return value_; }
    // Clamped to the range and rounded when whole numbers; handlers run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    HandlerList<float>& OnValueChanged() { return onValueChanged_; }
    void SetFillRect(Rect* rect);
    void SetHandleRect(Rect* rect);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override;

  private:
    friend void RegisterUiTypes();
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromScreen(Vec2 screen);
    void UpdateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Handle<Rect> fillRect_;
    Handle<Rect> handleRect_;
    HandlerList<float> onValueChanged_;
};

// Places the live, active children in rows of cells from the top-left corner of its rect: child i goes
// to column i % columns, row i / columns. While enabled it lays out every frame (late update, before
// drawing); LayOutNow places them at once whether enabled or not. A column count of 0 fits as many
// columns as the rect's width allows.
class GridLayout : public Component {
  public:
    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 v) { cellSize_ = v; }
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 v) { spacing_ = v; }
    int ColumnCount() const { return columnCount_; }
    void SetColumnCount(int n) { columnCount_ = n < 0 ? 0 : n; }
    Vec2 Padding() const { return padding_; }  // left and top
    void SetPadding(Vec2 v) { padding_ = v; }

    void LayOutNow();

    GridLayout();
    ~GridLayout() override;
    static void LayOutAllEnabled();

  private:
    friend void RegisterUiTypes();
    Vec2 cellSize_{100, 100};
    Vec2 spacing_;
    Vec2 padding_;
    int columnCount_ = 0;
};

// Registers every interface component type with the registry (for layouts and the inspector).
void RegisterUiTypes();

}  // namespace plat
