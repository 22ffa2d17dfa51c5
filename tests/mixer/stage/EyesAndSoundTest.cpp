#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "StageFixture.h"
#include "platform/ui/Input.h"

namespace Beatloom::testing {
namespace {

using plat::Vec2;
using Look = RoleEyeController::Look;

TEST(EyeLookTest, AngleTableAtItsBoundaries) {
    struct Case {
        float angle;
        Look look;
    };
    const Case cases[] = {
        {20, Look::Up},
        {21, Look::Open},
        {169.9f, Look::Open},
        {170, Look::Up},
        {180, Look::Up},
        {0, Look::Up},
        {-20, Look::Up},
        {-20.1f, Look::Normal},
        {-45, Look::Normal},
        {-45.1f, Look::Down},
        {-90, Look::Down},
        {-135, Look::Down},
        {-135.1f, Look::Normal},
        {-159.9f, Look::Normal},
        {-160, Look::Up},
        {-180, Look::Up},
        {std::numeric_limits<float>::quiet_NaN(), Look::Normal},
    };
    for (const Case& c : cases) EXPECT_EQ(RoleEyeController::LookFor(c.angle), c.look) << c.angle;
}

class EyesTest : public StageFixture {};

TEST_F(EyesTest, EyesFollowThePointerAndRestWhenNothingTouches) {
    RoleEyeController& eyes = *Role(2).mEyes;
    ASSERT_TRUE(eyes.CanShow());
    const Vec2 leftEye = eyes.mLeftEye->GetRect()->LocalToScreen({0, 0});

    plat::Input::SetMouse(leftEye - Vec2{0, 300}, true);
    Step();
    EXPECT_EQ(eyes.mLeftEye->Sprite()->name, "EyeDown_1");
    EXPECT_EQ(eyes.mRightEye->Sprite()->name, "EyeDown_2");
    EXPECT_NEAR(eyes.mLeftEyeball->Rotation(), -90, 1e-3f);
    EXPECT_LT(eyes.mRightEyeball->Rotation(), -95) << "the right eyeball turns by its own angle";
    for (plat::Rect* eyeball : {eyes.mLeftEyeball.Get(), eyes.mRightEyeball.Get()}) {
        EXPECT_NEAR(eyeball->AnchoredPosition().x, 0, 1e-3f);
        EXPECT_NEAR(eyeball->AnchoredPosition().y, -5, 1e-3f) << "both shift by the left eye's angle";
    }

    plat::Input::SetMouse(leftEye + Vec2{300, 300 * std::tan(30 * 3.14159265f / 180)}, true);
    Step();
    EXPECT_EQ(eyes.mLeftEye->Sprite()->name, "EyeOpen_1");

    plat::Input::SetMouse(leftEye, false);
    Step(2);
    EXPECT_EQ(eyes.mLeftEye->Sprite()->name, "EyeUp_1");
    EXPECT_EQ(eyes.mLeftEyeball->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_NEAR(eyes.mLeftEyeball->Rotation(), 30, 1e-3f) << "keeps the last touch's turn";
}

// Listens to the mix: the capture of everything the main mixer produced.
class StageSoundTest : public StageFixture {
  protected:
    StageSoundTest() : StageFixture({.captureMix = true}) {}
};

TEST_F(StageSoundTest, RolesStartedAtOneBoundaryAreSampleAligned) {
    DropOn("Kick", 1);
    StepSeconds(0.3);
    DropOn("Snare", 2);
    while (Role(2).mRoleState == RoleState::Waiting) Step();
    Step(5);
    std::vector<float> mix;
    for (const auto& frame : MixedSound()) mix.push_back(frame[0]);
    std::vector<std::size_t> clicks;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (std::abs(mix[i]) > 0.05f) clicks.push_back(i);
    }
    // The kick's first click, its own wrap after one clip, then the boundary where the kick restarts
    // and the snare starts on the very same sample: one click of both levels together.
    ASSERT_EQ(clicks.size(), 3u) << ::testing::PrintToString(clicks);
    const float kick = mix[clicks[0]];
    EXPECT_NEAR(mix[clicks[1]], kick, 1e-3f);
    EXPECT_EQ(clicks[1] - clicks[0], static_cast<std::size_t>(StageContent::kClipFrames));
    EXPECT_NEAR(mix[clicks[2]] / kick,
                (StageContent::kKickLevel + StageContent::kSnareLevel) / StageContent::kKickLevel, 0.01f);
    // The boundary falls on the first frame at or after one loop (1 s) from the start.
    EXPECT_GE(clicks[2] - clicks[0], 48000u);
    EXPECT_LT(clicks[2] - clicks[0], 48000u + 800u);
}

// The mixer pulled as a sound card pulls it: whole buffers on a clock of its own running 5 % slower or
// faster than the frames'. Every zero of the loop clock is still the sample one loop after the last: the
// kick (a 0.7 s clip in 1 s loops) restarts on it, the snare joins on it, nothing lands a buffer or a
// frame away, and no stretch of a loop is heard twice.
class DriftingDeviceTest : public StageFixture, public ::testing::WithParamInterface<double> {
  protected:
    DriftingDeviceTest() : StageFixture({.captureMix = true, .audioPull = {512, GetParam()}}) {}
};

TEST_P(DriftingDeviceTest, EveryZeroFallsOnItsSample) {
    DropOn("Kick", 1);
    StepSeconds(0.3);
    DropOn("Snare", 2);
    StepSeconds(3.5);
    std::vector<float> mix;
    for (const auto& frame : MixedSound()) mix.push_back(frame[0]);
    std::vector<std::size_t> clicks;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (std::abs(mix[i]) > 0.05f) clicks.push_back(i);
    }
    ASSERT_FALSE(clicks.empty());
    const std::size_t start = clicks[0];
    constexpr std::size_t kLoop = 48000, kClip = StageContent::kClipFrames;
    std::vector<std::size_t> expected;
    for (std::size_t zero = start; zero < mix.size(); zero += kLoop) {
        expected.push_back(zero);
        if (zero + kClip < mix.size()) expected.push_back(zero + kClip);
    }
    EXPECT_EQ(clicks, expected);
    // Both roles sound from the first zero on, on the same sample.
    const float kick = mix[start];
    EXPECT_NEAR(mix[start + kLoop] / kick, (StageContent::kKickLevel + StageContent::kSnareLevel) / kick,
                0.01f);
}

INSTANTIATE_TEST_SUITE_P(DeviceSpeed, DriftingDeviceTest, ::testing::Values(0.95, 1.05));

}  // namespace
}  // namespace Beatloom::testing
