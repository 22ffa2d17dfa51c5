#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/PressGesture.h"

using namespace plat;

namespace {

using Kind = PressGesture::Kind;

// One pointer step at a time, at 60 frames a second as the engine steps: "p" press, "m X" move by
// X pixels, "r" release, "w N" N frames held or idle. Every frame reports what Update says.
struct Case {
    std::string name;
    std::vector<std::string> steps;
    std::vector<Kind> expected;  // every gesture reported, in order
};

std::vector<Kind> Play(const std::vector<std::string>& steps) {
    PressGesture gesture;
    std::vector<Kind> reported;
    double now = 0;
    Vec2 at{500, 500};
    const auto note = [&](Kind kind) {
        if (kind != Kind::None) reported.push_back(kind);
    };
    const auto frame = [&] {
        now += 1.0 / 60;
        note(gesture.Update(now));
    };
    for (const std::string& step : steps) {
        if (step == "p") {
            gesture.Press(at, now);
            frame();
        } else if (step == "r") {
            note(gesture.Release(at, now));
            frame();
        } else if (step[0] == 'm') {
            at.x += std::stof(step.substr(2));
            gesture.Move(at);
            frame();
        } else if (step[0] == 'w') {
            for (int n = std::stoi(step.substr(2)); n > 0; --n) frame();
        }
    }
    return reported;
}

TEST(PressGesture, TellsLongPressesAndDoubleTapsFromPressesAndDrags) {
    const std::vector<Case> cases = {
        {"short press", {"p", "w 5", "r"}, {Kind::Tap}},
        // Reported while still held, 0.5 s (30 frames) after the press, and its release is no tap.
        {"long press", {"p", "w 30", "r"}, {Kind::LongPress}},
        {"held just short of long", {"p", "w 27", "r"}, {Kind::Tap}},
        {"long press held on", {"p", "w 120", "r"}, {Kind::LongPress}},
        {"long press with a small move", {"p", "m 6", "w 30", "r"}, {Kind::LongPress}},
        {"press that becomes a drag", {"p", "m 12", "w 40", "r"}, {}},
        {"drag down and back", {"p", "m 30", "m -30", "w 40", "r"}, {}},
        {"double tap", {"p", "r", "w 3", "p", "r"}, {Kind::Tap, Kind::DoubleTap}},
        {"two slow taps", {"p", "r", "w 30", "p", "r"}, {Kind::Tap, Kind::Tap}},
        {"second tap far away", {"p", "r", "m 60", "p", "r"}, {Kind::Tap, Kind::Tap}},
        {"three taps", {"p", "r", "p", "r", "p", "r"}, {Kind::Tap, Kind::DoubleTap, Kind::Tap}},
        {"tap then long press", {"p", "r", "p", "w 30", "r"}, {Kind::Tap, Kind::LongPress}},
        {"long press then tap", {"p", "w 30", "r", "p", "r"}, {Kind::LongPress, Kind::Tap}},
    };
    for (const Case& c : cases) EXPECT_EQ(Play(c.steps), c.expected) << c.name;
}

TEST(PressGesture, AReleaseThatComesLateStillEndsALongPress) {
    PressGesture gesture;
    gesture.Press({0, 0}, 1.0);
    EXPECT_EQ(gesture.Release({0, 0}, 1.6), Kind::LongPress);
    EXPECT_FALSE(gesture.Held());
}

}  // namespace
