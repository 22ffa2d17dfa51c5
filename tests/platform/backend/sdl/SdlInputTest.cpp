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

TEST_F(SdlInputTest, AClickWithinOneFrameIsHeldDownForThatFrame) {
    PushButton(SDL_MOUSEBUTTONDOWN, 10, 5);
    PushButton(SDL_MOUSEBUTTONUP, 10, 5);
    PushQuit();

    EXPECT_EQ(Read(), (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN}));
    EXPECT_TRUE(plat::Input::PointerDown());
    EXPECT_EQ(plat::Input::PointerPosition(), (plat::Vec2{20, 90}));  // pixels, y up

    // The release and what followed it arrive in order on the next frame.
    EXPECT_EQ(Read(), (std::vector<Uint32>{SDL_MOUSEBUTTONUP, SDL_QUIT}));
    EXPECT_FALSE(plat::Input::PointerDown());
}

TEST_F(SdlInputTest, APressFromAnEarlierFrameReleasesAtOnce) {
    PushButton(SDL_MOUSEBUTTONDOWN, 10, 5);
    Read();
    PushButton(SDL_MOUSEBUTTONUP, 30, 5);
    Read();
    EXPECT_FALSE(plat::Input::MouseDown());
    EXPECT_EQ(plat::Input::MousePosition(), (plat::Vec2{60, 90}));
}

TEST_F(SdlInputTest, AQuickTouchIsSeenForOneFrame) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    PushFinger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Read();
    ASSERT_EQ(plat::Input::TouchCount(), 1);
    EXPECT_EQ(plat::Input::PointerPosition(), (plat::Vec2{50, 50}));
    Read();
    EXPECT_EQ(plat::Input::TouchCount(), 0);
}

}  // namespace
