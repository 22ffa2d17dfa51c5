#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Input.h"

namespace plat {

class Canvas;
class Engine;
class Graphic;
class SceneObject;

struct RaycastHit {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Every raycast target under a screen point (window pixels, y up), front-most first: canvases from
// the highest sort order down, within a canvas the reverse of drawing order. Skips inactive objects,
// disabled graphics, graphics that are not raycast targets, subtrees whose group opacity does not
// block ray casts, and points a graphic's HitTest refuses. `out` is cleared first.
void RayCastAll(Vec2 screenPoint, std::vector<RaycastHit>& out);
// The same, limited to one canvas's drawn tree.
void RayCast(const Canvas& canvas, Vec2 screenPoint, std::vector<RaycastHit>& out);

// One pointer event. Positions are window pixels, y up. Object pointers are valid during the call.
struct PointerEvent {
    Vec2 position;
    Vec2 delta;  // movement since the previous event of this press
    Vec2 pressPosition;
    SceneObject* pressed = nullptr;  // the object that received the press, if any
    SceneObject* dragged = nullptr;  // the object that received begin-drag, if any
    bool dragging = false;
    const std::vector<RaycastHit>* hits = nullptr;  // the ray cast at `position`, front-most first

    SceneObject* CurrentObject() const { return hits && !hits->empty() ? hits->front().object : nullptr; }
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};

// The per-engine interface driver (engine.Service<UiSystem>(), made by the first canvas): in the
// dispatch phase it plays every pointer change Input queued since the last frame, in order (a quick
// press, drag and release read in one frame is a whole drag), and in the late-update phase it lays
// out enabled grids.
//
// Pointer events of one press: press (to the front-most target, bubbling up to the nearest object
// with a press handler), begin drag once the pointer has moved kDragThreshold pixels from the press
// point (to the nearest drag handler above the pressed target; later drag events go to that object
// even when the pointer leaves it), a drag step on every frame the pointer moved while dragging, then
// on release: end drag (if dragging), release (to the nearest release handler above the pressed
// target), and click (when no drag began and the release is over the object whose click handler took
// the press).
class UiSystem {
  public:
    static constexpr float kDragThreshold = 10;

    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    bool PointerHeld() const { return held_; }
    bool Dragging() const { return dragging_; }
    // The last ray cast of the event system (front-most first).
    const std::vector<RaycastHit>& LastHits() const { return hits_; }

  private:
    void Dispatch();
    void Apply(const PointerSample& sample);
    void Press(Vec2 position, bool touch);
    void Move(Vec2 position);
    void Release(Vec2 position);
    PointerEvent MakeEvent(Vec2 position) const;

    Engine& engine_;
    int dispatchHook_ = 0;
    int layoutHook_ = 0;
    bool held_ = false;
    bool dragging_ = false;
    bool pressedByTouch_ = false;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    Vec2 delta_;
    Handle<SceneObject> pressTarget_;  // the front-most object hit at the press
    Handle<SceneObject> pressed_;      // press handler object
    Handle<SceneObject> clickTarget_;  // click handler object at the press
    Handle<SceneObject> dragTarget_;
    std::vector<RaycastHit> hits_;
    std::vector<PointerSample> samples_;
};

}  // namespace plat
