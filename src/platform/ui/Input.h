#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace plat {

// What the backend read this frame. Positions are window pixels with y growing upward.
struct Touch {
    int id = 0;
    Vec2 position;
};

// The pointer after one change the backend read: where it is (the first touch while the screen is
// touched, else the mouse) and whether it is held.
struct PointerSample {
    Vec2 position;
    bool down = false;
    bool touch = false;

    bool operator==(const PointerSample&) const = default;
};

class Input {
  public:
    // Samples kept for an interface that does not take them (a screen without one): the oldest go.
    static constexpr std::size_t kMaxPendingPointerSamples = 1024;

    // --- written by the backend (or a test) before the frame runs. Each call also queues the
    // pointer's new state, so a press, moves and a release read in one frame all reach the interface.
    static void SetMouse(Vec2 position, bool primaryDown);
    static void SetTouches(std::vector<Touch> touches);
    // Key names follow SDL's key names ("Delete", "F11", "A", "Space", "Escape"...).
    static void PressKey(std::string_view name);
    static void ReleaseKey(std::string_view name);
    // The keys a game may ask for by name: letters, digits, F1-F12, and the named keys of a desktop
    // keyboard, each spelt as SDL spells it.
    static std::span<const std::string_view> KeyNames();
    // The known key a name stands for, whatever its letter case ("space" is "Space"); nothing if none.
    static std::optional<std::string_view> KnownKeyName(std::string_view name);
    // Text the player typed (what an input method commits included), in UTF-8; it reads for the next
    // frame, as a key press does.
    static void TypeText(std::string_view utf8);
    // Called by the engine's input phase: keys pressed last frame stop counting as "down this frame".
    static void BeginFrame();
    static void Reset();

    // --- read by the interface: every pointer change since the last call, oldest first (moved into
    // `into`, which is cleared first; its storage is reused).
    static void TakePointerSamples(std::vector<PointerSample>& into);

    // --- read by the game
    // The first touch if the screen is touched, else the mouse while its primary button is held, else (0, 0).
    static Vec2 PointerPosition();
    static bool PointerDown();
    static Vec2 MousePosition();
    static bool MouseDown();
    static int TouchCount();
    static const std::vector<Touch>& Touches();
    static bool GetKeyDown(std::string_view name);  // pressed during this frame
    static bool GetKey(std::string_view name);      // held
    // What was typed for this frame; empty when nothing was.
    static const std::string& TypedText();
    // A text field asks for typed text while it is open (a backend may show an on-screen keyboard or
    // an input method then); the backend reads the wish each frame.
    static void SetTextInputWanted(bool wanted);
    static bool TextInputWanted();

  private:
    struct State {
        Vec2 mouse;
        bool mouseDown = false;
        std::vector<Touch> touches;
        std::vector<PointerSample> pointerSamples;
        std::unordered_set<std::string> held;
        std::unordered_set<std::string> pressedThisFrame;
        std::unordered_set<std::string> pressedPending;
        std::string typedThisFrame;
        std::string typedPending;
        bool textInputWanted = false;
    };
    static State& S();
    static void QueuePointerSample();
};

}  // namespace plat
