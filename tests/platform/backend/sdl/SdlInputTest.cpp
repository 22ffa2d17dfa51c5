/*
 * Pushes made-up mouse, touch and quit events into SDL's queue and checks what SdlInput makes of
 * them. ReadEvents takes one frame's events, hands them on to a callback and updates the static
 * plat::Input state, from which the tests take pointer samples, button state and position. That
 * state outlives a test, so it is reset both before and after. A last test checks the key names
 * against SDL's own spelling.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/ui/Input.h"

namespace {

// Events go through SDL's own queue; no window or display is needed for that.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Whatever start-up left in the queue would otherwise show up in the test's first read.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        plat::Input::Reset();
        input_.SetSizes({200, 100}, {100, 50});  // two pixels per window point
    }
    void TearDown() override {
        plat::Input::Reset();
        SDL_Quit();
    }

    static void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void PushMotion(int x, int y, Uint32 buttons) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = buttons;
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window, not points: x 0.25 of 200 pixels is 50, and y
    // 0.5 of 100 is 50 from the bottom.
    static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void PushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    // One frame's read; returns the types handed on.
    std::vector<Uint32> Read() {
        std::vector<Uint32> seen;
        input_.ReadEvents([&](const SDL_Event& e) { seen.push_back(e.type); });
        return seen;
    }

    plat::SdlInput input_;
};

using Samples = std::vector<plat::PointerSample>;

Samples TakeSamples() {
    Samples samples;
    plat::Input::TakePointerSamples(samples);
    return samples;
}

TEST_F(SdlInputTest, EveryPointerChangeOfOneReadIsQueuedInOrder) {
    // Two quick drags and a tap inside one frame (pixels: two per point, y up from 100).
    PushButton(SDL_MOUSEBUTTONDOWN, 10, 5);
    PushMotion(20, 5, SDL_BUTTON_LMASK);
    PushButton(SDL_MOUSEBUTTONUP, 30, 5);
    PushButton(SDL_MOUSEBUTTONDOWN, 40, 10);
    PushMotion(45, 10, SDL_BUTTON_LMASK);
    PushButton(SDL_MOUSEBUTTONUP, 45, 10);
    PushQuit();

    EXPECT_EQ(Read(),
              (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP,
                                   SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_QUIT}));
    // Window point (10, 5) is pixel (20, 10) from the top, so y becomes 100 - 10 = 90. The first
    // release carries its own position, x 30 giving 60, though no motion event led there.
    EXPECT_EQ(TakeSamples(), (Samples{{{20, 90}, true},
                                      {{40, 90}, true},
                                      {{60, 90}, false},
                                      {{80, 80}, true},
                                      {{90, 80}, true},
                                      {{90, 80}, false}}));
    EXPECT_FALSE(plat::Input::PointerDown());
    EXPECT_EQ(TakeSamples(), Samples{}) << "taken once";
}

// Press and release fall in separate reads, so the second read alone must clear the button and
// take over the release position.
TEST_F(SdlInputTest, APressFromAnEarlierFrameReleasesAtOnce) {
    PushButton(SDL_MOUSEBUTTONDOWN, 10, 5);
    Read();
    PushButton(SDL_MOUSEBUTTONUP, 30, 5);
    Read();
    EXPECT_FALSE(plat::Input::MouseDown());
    EXPECT_EQ(plat::Input::MousePosition(), (plat::Vec2{60, 90}));
}

TEST_F(SdlInputTest, AQuickTouchIsQueuedAsAPressAndALift) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Read();
    const Samples samples = TakeSamples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0], (plat::PointerSample{{50, 50}, true, true}));
    EXPECT_EQ(samples[1], (plat::PointerSample{{100, 50}, true, true}));
    EXPECT_FALSE(samples[2].down);
    EXPECT_EQ(plat::Input::TouchCount(), 0);
}

}  // namespace

TEST(KeyNames, AreSpeltAsSdlSpellsThem) {
    // The driver and the game name keys as the window backend reports them.
    for (std::string_view name : plat::Input::KeyNames()) {
        SCOPED_TRACE(name);
        const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
        ASSERT_NE(key, SDLK_UNKNOWN);
        // SDL looks names up without regard to case, so only the way back from key to name proves
        // the exact spelling.
        EXPECT_EQ(SDL_GetKeyName(key), name);
        EXPECT_EQ(plat::Input::KnownKeyName(std::string(name) + "x"), std::nullopt);
    }
    // Lookup ignores case but returns the listed spelling.
    EXPECT_EQ(plat::Input::KnownKeyName("pageup"), "PageUp");
}
