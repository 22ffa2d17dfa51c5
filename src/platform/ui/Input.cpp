/*
 * Holds the pointer, keys and typed text in one shared state that the backend writes and the
 * interface and game read. Pointer changes queue up as samples until they are taken. Key presses
 * and typed text wait in pending buffers, and BeginFrame moves them into the buffers for the
 * current frame, so it must run before anything reads them.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <cctype>

namespace plat {

Input::State& Input::S() {
    static State state;
    return state;
}

// The state is stored before the sample is queued, because the sample is built from it.
void Input::SetMouse(Vec2 position, bool primaryDown) {
    S().mouse = position;
    S().mouseDown = primaryDown;
    QueuePointerSample();
}

void Input::SetTouches(std::vector<Touch> touches) {
    S().touches = std::move(touches);
    QueuePointerSample();
}

void Input::QueuePointerSample() {
    std::vector<PointerSample>& samples = S().pointerSamples;
    if (samples.size() >= kMaxPendingPointerSamples) samples.erase(samples.begin());
    const bool touch = !S().touches.empty();
    // Touches win over the mouse; when the last finger lifts, the sample carries the mouse's
    // position, not where the finger was.
    samples.push_back({touch ? S().touches.front().position : S().mouse, PointerDown(), touch});
}

void Input::TakePointerSamples(std::vector<PointerSample>& into) {
    into.clear();
    // The caller's old storage becomes the next queue, so two buffers take turns.
    into.swap(S().pointerSamples);
}

void Input::PressKey(std::string_view name) {
    std::string key(name);
    // Must come before the insert into held: a key already down is not counted as pressed again.
    if (!S().held.count(key)) S().pressedPending.insert(key);
    S().held.insert(std::move(key));
}

void Input::ReleaseKey(std::string_view name) {
    // The pending press stays, so a tap between two frames still shows in GetKeyDown while GetKey
    // is false.
    S().held.erase(std::string(name));
}

std::span<const std::string_view> Input::KeyNames() {
    static constexpr std::string_view names[] = {
        "A",      "B",    "C",   "D",      "E",        "F",      "G",         "H",   "I",
        "J",      "K",    "L",   "M",      "N",        "O",      "P",         "Q",   "R",
        "S",      "T",    "U",   "V",      "W",        "X",      "Y",         "Z",   "0",
        "1",      "2",    "3",   "4",      "5",        "6",      "7",         "8",   "9",
        "F1",     "F2",   "F3",  "F4",     "F5",       "F6",     "F7",        "F8",  "F9",
        "F10",    "F11",  "F12", "Space",  "Return",   "Escape", "Backspace", "Tab", "Delete",
        "Insert", "Home", "End", "PageUp", "PageDown", "Left",   "Right",     "Up",  "Down"};
    return names;
}

// The result views the static table, so it outlives `name`.
std::optional<std::string_view> Input::KnownKeyName(std::string_view name) {
    auto same = [name](std::string_view known) {
        return std::equal(known.begin(), known.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto names = KeyNames();
    const auto it = std::find_if(names.begin(), names.end(), same);
    if (it == names.end()) return std::nullopt;
    return *it;
}

void Input::BeginFrame() {
    S().pressedThisFrame.swap(S().pressedPending);
    S().pressedPending.clear();
    S().typedThisFrame.swap(S().typedPending);
    S().typedPending.clear();
}

void Input::TypeText(std::string_view utf8) {
    S().typedPending.append(utf8);
}

const std::string& Input::TypedText() {
    return S().typedThisFrame;
}

void Input::SetTextInputWanted(bool wanted) {
    S().textInputWanted = wanted;
}

bool Input::TextInputWanted() {
    return S().textInputWanted;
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
// Matches letter case exactly as PressKey gave it; KnownKeyName yields the table's spelling.
bool Input::GetKeyDown(std::string_view name) {
    return S().pressedThisFrame.count(std::string(name)) > 0;
}
bool Input::GetKey(std::string_view name) {
    return S().held.count(std::string(name)) > 0;
}

}  // namespace plat
