#include "platform/ui/Input.h"

namespace plat {

Input::State& Input::S() {
    static State state;
    return state;
}

void Input::SetMouse(Vec2 position, bool primaryDown) {
    S().mouse = position;
    S().mouseDown = primaryDown;
}

void Input::SetTouches(std::vector<Touch> touches) {
    S().touches = std::move(touches);
}

void Input::PressKey(std::string_view name) {
    std::string key(name);
    if (!S().held.count(key)) S().pressedPending.insert(key);
    S().held.insert(std::move(key));
}

void Input::ReleaseKey(std::string_view name) {
    S().held.erase(std::string(name));
}

void Input::BeginFrame() {
    S().pressedThisFrame.swap(S().pressedPending);
    S().pressedPending.clear();
}

void Input::Reset() {
    S() = State{};
}

Vec2 Input::PointerPosition() {
    if (!S().touches.empty()) return S().touches.front().position;
    if (S().mouseDown) return S().mouse;
    return {0, 0};
}

bool Input::PointerDown() {
    return !S().touches.empty() || S().mouseDown;
}
Vec2 Input::MousePosition() {
    return S().mouse;
}
bool Input::MouseDown() {
    return S().mouseDown;
}
int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}
bool Input::GetKeyDown(std::string_view name) {
    return S().pressedThisFrame.count(std::string(name)) > 0;
}
bool Input::GetKey(std::string_view name) {
    return S().held.count(std::string(name)) > 0;
}

}  // namespace plat
