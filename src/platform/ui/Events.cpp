/*
 * Turns queued pointer samples into calls on the handlers of scene objects. The dispatch hook
 * feeds each sample to Apply, which chooses Press, Move or Release from the held state. Each of
 * these refreshes hits_ with a ray cast, and Send delivers the resulting events. The targets are
 * picked at the press and kept as handles until the release, because handlers may destroy objects
 * in between.
 */
#include "platform/ui/Events.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTree.h"

namespace plat {

// ---- ray casts

void RayCast(const Canvas& canvas, Vec2 screenPoint, std::vector<RaycastHit>& out) {
    const std::size_t first = out.size();
    const Vec2 world = Canvas::ScreenToWorld(screenPoint);
    Canvas* canvasPtr = const_cast<Canvas*>(&canvas);
    ui_detail::WalkCanvas(canvas, [&](SceneObject& object, const ui_detail::VisitState& state) {
        if (!state.rect || !state.blocksRaycasts) return;
        Graphic* graphic = state.graphic;
        if (!graphic || !graphic->Enabled() || !graphic->RaycastTarget()) return;
        Vec2 local;
        if (!state.rect->CachedWorldToLocal(world, local)) return;
        if (!state.rect->CachedLocalRect().Contains(local) || !graphic->HitTest(local)) return;
        out.push_back({&object, graphic, canvasPtr});
    });
    // The walk meets graphics in drawing order, back to front. Only the hits added here are turned
    // round, so those of canvases cast earlier stay in front.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void RayCastAll(Vec2 screenPoint, std::vector<RaycastHit>& out) {
    out.clear();
    const std::vector<Canvas*>& canvases = Canvas::DrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) RayCast(**it, screenPoint, out);
}

// ---- event delivery

namespace {

template <class H>
bool HasHandler(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && c->Enabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// The object itself or the nearest one above it with an enabled handler of this kind.
template <class H>
SceneObject* HandlerObject(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent()) {
        if (o->IsAlive() && HasHandler<H>(*o)) return o;
    }
    return nullptr;
}

// Calls every enabled handler of the object; a handler may destroy the object or other handlers.
template <class H, class Call>
void Send(SceneObject* object, Call call) {
    if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) return;
    // Handlers are gathered as handles first, since a call may change the component list being
    // walked. Each is checked again before its turn, as an earlier call may have destroyed or
    // disabled it.
    std::vector<Handle<Component>> targets;
    for (const auto& c : object->Components()) {
        if (c->IsAlive() && c->Enabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    }
    for (const Handle<Component>& target : targets) {
        Component* c = target.Get();
        if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    }
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    dispatchHook_ = engine_.AddHook(Engine::Phase::Dispatch, [this] { Dispatch(); });
    layoutHook_ = engine_.AddHook(Engine::Phase::LateUpdate, [] { GridLayout::LayOutAllEnabled(); });
    hits_.reserve(64);
    // Presses read while there was no interface had nothing to reach; played now, they would land on
    // whatever screen came up since.
    Input::TakePointerSamples(samples_);
    samples_.clear();
}

UiSystem::~UiSystem() {
    engine_.RemoveHook(dispatchHook_);
    engine_.RemoveHook(layoutHook_);
}

// The event points at hits_ itself rather than a copy, so its hits change with the next ray cast.
PointerEvent UiSystem::MakeEvent(Vec2 position) const {
    PointerEvent e;
    e.position = position;
    e.delta = delta_;
    e.pressPosition = pressPosition_;
    e.pressed = pressed_.Get();
    e.dragged = dragging_ ? dragTarget_.Get() : nullptr;
    e.dragging = dragging_;
    e.hits = &hits_;
    return e;
}

void UiSystem::Dispatch() {
    Input::TakePointerSamples(samples_);
    for (const PointerSample& sample : samples_) Apply(sample);
}

void UiSystem::Apply(const PointerSample& sample) {
    // Samples carry a state, not a change, so held_ decides what each one means. Down, down at the
    // same place, then up gives one press and one release; an up with nothing held is ignored.
    if (sample.down && !held_) {
        Press(sample.position, sample.touch);
    } else if (sample.down && held_) {
        if (sample.position != lastPosition_) Move(sample.position);
    } else if (!sample.down && held_) {
        // A mouse release reports where the mouse is; a lifted touch where it was last seen.
        Release(pressedByTouch_ ? lastPosition_ : sample.position);
    }
}

void UiSystem::Press(Vec2 position, bool touch) {
    held_ = true;
    dragging_ = false;
    pressedByTouch_ = touch;
    pressPosition_ = lastPosition_ = position;
    delta_ = {0, 0};
    RayCastAll(position, hits_);
    SceneObject* target = hits_.empty() ? nullptr : hits_.front().object;
    pressTarget_ = target;
    // Each kind of handler is looked up separately, so one press can serve several objects: a
    // button may take the click while a list above it takes the drag.
    pressed_ = HandlerObject<IPointerDownHandler>(target);
    clickTarget_ = HandlerObject<IPointerClickHandler>(target);
    dragTarget_ = HandlerObject<IDragHandler>(target);
    // With no press handler, the event still names the click object as pressed, though Send then
    // finds nothing to call on it.
    if (!pressed_) pressed_ = clickTarget_;
    PointerEvent e = MakeEvent(position);
    Send<IPointerDownHandler>(pressed_.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::Move(Vec2 position) {
    delta_ = position - lastPosition_;
    lastPosition_ = position;
    RayCastAll(position, hits_);
    // Measured from the press point, so slow movement adds up: steps of 4 pixels along a line
    // begin the drag at the third, 12 pixels away.
    if (!dragging_ && dragTarget_ && (position - pressPosition_).Length() >= kDragThreshold) {
        dragging_ = true;
        PointerEvent e = MakeEvent(position);
        Send<IBeginDragHandler>(dragTarget_.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    // Not an else: the move that begins a drag also sends its first drag step. The event is built
    // anew because the begin handler may have destroyed objects.
    if (dragging_) {
        PointerEvent e = MakeEvent(position);
        Send<IDragHandler>(dragTarget_.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void UiSystem::Release(Vec2 position) {
    // A release at a new place counts as a move first, so that last stretch can still begin or
    // continue a drag.
    if (position != lastPosition_) {
        Move(position);
    } else {
        RayCastAll(position, hits_);
    }
    PointerEvent e = MakeEvent(position);
    if (dragging_) Send<IEndDragHandler>(dragTarget_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    Send<IPointerUpHandler>(HandlerObject<IPointerUpHandler>(pressTarget_.Get()),
                            [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (!dragging_ && clickTarget_) {
        // Compares click handler objects, not the graphics hit, so pressing one child of a button
        // and releasing over another still clicks.
        SceneObject* over =
            HandlerObject<IPointerClickHandler>(hits_.empty() ? nullptr : hits_.front().object);
        if (over == clickTarget_.Get())
            Send<IPointerClickHandler>(over, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    // Cleared after the handlers have run, so during them PointerHeld() is still true.
    held_ = false;
    dragging_ = false;
    pressTarget_.Reset();
    pressed_.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace plat
