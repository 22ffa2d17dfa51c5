// Mute and solo played through the automation driver: what the player hears, compared sample for
// sample with the roles' own loops, and the recording of a loop with both in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "HeardMix.h"
#include "RecordedMix.h"
#include "ScriptLines.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace {

using doorbeat::testing::Capture;
using doorbeat::testing::DumpedComponent;
using doorbeat::testing::kFrameSamples;
using doorbeat::testing::kRate;
using doorbeat::testing::kTolerance;
using doorbeat::testing::LoadMix;
using doorbeat::testing::LoopMix;
using nlohmann::json;

const std::filesystem::path kScript =
    std::filesystem::path(__FILE__).parent_path() / "scripts/mixer_mute.txt";

// One role's loop gliding in or out over the mixer's fade on top of the roles that sing on steadily.
struct Glide {
    const LoopMix& steady;
    const LoopMix& gliding;
    bool in;

    // What the capture must hold `n` frames after the glide began, `position` frames into the loops.
    void Expected(std::int64_t position, std::int64_t n, std::int64_t fade, float& left, float& right) const {
        const float ramp = std::min(1.0f, float(n + 1) / float(fade));
        const float gain = in ? ramp : 1.0f - ramp;
        float sl, sr, gl, gr;
        steady.At(position, sl, sr);
        gliding.At(position, gl, gr);
        left = sl + gl * gain;
        right = sr + gr * gain;
    }
};

// Checks the glide beginning at `from` (`position` frames into the loops) sample by sample over the
// fade and as long again after it, and that no sample steps further from the last than the loops do
// at full volume plus the gliding loop's loudest sample spread over the fade's frames.
void ExpectGlide(const Capture& heard, const Glide& glide, std::int64_t from, std::int64_t position,
                 const char* what) {
    SCOPED_TRACE(what);
    const std::int64_t fade = plat::Mixer::Main().FadeFrames();
    ASSERT_EQ(from % kFrameSamples, 0)
        << "it takes effect on the first sample of the frame that took the gesture";
    const Glide full{glide.steady, glide.gliding, true};
    float worst = 0, loopStep = 0, peak = 0, step = 0;
    for (std::int64_t n = 0; n < 2 * fade; ++n) {
        float left, right, now, before, ignored;
        glide.Expected(position + n, n, fade, left, right);
        worst = std::max(
            {worst, std::fabs(heard.Left(from + n) - left), std::fabs(heard.Right(from + n) - right)});
        full.Expected(position + n, fade, fade, now, ignored);
        full.Expected(position + n - 1, fade, fade, before, ignored);
        loopStep = std::max(loopStep, std::fabs(now - before));
        float gl, gr;
        glide.gliding.At(position + n, gl, gr);
        peak = std::max(peak, std::fabs(gl));
        step = std::max(step, std::fabs(heard.Left(from + n) - heard.Left(from + n - 1)));
    }
    EXPECT_LE(worst, 2 * kTolerance) << "the fade is a straight glide over " << fade << " frames";
    EXPECT_LE(step, loopStep + peak / float(fade) + 2 * kTolerance) << "no click";
}

TEST(MixerMute, MuteAndSoloFadeOnTheNextSampleKeepTheLoopsInStepAndAreRecordedAsHeard) {
    plat::Log::SetStderrEnabled(false);
    plat::testing::ScratchDir dir;
    setenv("XDG_MUSIC_DIR", (dir / "Music").c_str(), 1);
    const auto wav = dir / "run.wav";
    doorbeat::testing::ScriptLines run(
        doorbeat::testing::RunScriptLines({"--headless", "--script", kScript.string(), "--wav", wav.string(),
                                           "--data-dir", (dir / "data").string()}));
    unsetenv("XDG_MUSIC_DIR");
    plat::Log::SetStderrEnabled(true);

    const json clock = run.Component("@RhythmSystem", "RhythmSystem");
    const std::int64_t loop = std::llround(clock.value("mCountdownGap", 0.0) * double(kRate));
    std::int64_t boundary = clock.value("NextZeroSample", std::int64_t(0));
    std::int64_t clockStart = boundary - loop;

    const json muted = run.Next("dump", "**/Stage/Role1");
    EXPECT_TRUE(DumpedComponent(muted, "RoleController").value("IsSilenced", false))
        << "the long press mutes";
    EXPECT_EQ(DumpedComponent(muted, "RoleController").value("mRoleState", -1), 2) << "and it still plays";
    EXPECT_TRUE(DumpedComponent(muted, "AudioSource").value("mute", false));
    EXPECT_TRUE(DumpedComponent(muted, "AudioSource").value("isPlaying", false));
    EXPECT_TRUE(run.Component("**/Stage/Role1", "RoleController").value("IsSilenced", false))
        << "a short press leaves it muted";
    const json back = run.Next("dump", "**/Stage/Role1");
    EXPECT_FALSE(DumpedComponent(back, "RoleController").value("IsSilenced", true))
        << "another brings it back";
    const std::string kickClip = DumpedComponent(back, "AudioSource").value("clip", "");
    const json armed = run.Component("@RecordSystem", "RecordSystem");
    EXPECT_EQ(armed.value("StartSample", std::int64_t(0)), boundary);
    const json solo = run.Next("dump", "**/Stage/Role1");
    EXPECT_TRUE(DumpedComponent(solo, "RoleController").value("IsSoloed", false));
    EXPECT_FALSE(DumpedComponent(solo, "RoleController").value("IsSilenced", true));
    const json other = run.Next("dump", "**/Stage/Role3");
    EXPECT_TRUE(DumpedComponent(other, "RoleController").value("IsSilenced", false))
        << "the solo silences the rest";
    const std::string shakerClip = DumpedComponent(other, "AudioSource").value("clip", "");
    EXPECT_FALSE(run.Component("**/Stage/Role3", "RoleController").value("IsSilenced", true))
        << "a second double tap ends the solo";
    const json recorded = run.Component("@RecordSystem", "RecordSystem");
    EXPECT_EQ(recorded.value("FramesWritten", std::int64_t(0)), loop);
    EXPECT_TRUE(run.AtEnd());

    // The capture begins where the run began, the clock counts from the process's first sample: the
    // recording of the loop from the boundary on, found in the capture, ties the two together. It is
    // the run's own sound, mute, solo and all.
    const Capture heard(plat::AudioClip::FromFile(wav));
    const auto file = doorbeat::testing::ReadFlac(recorded.value("File", ""));
    ASSERT_EQ(std::int64_t(file.size()), loop);
    const auto same = [&](std::int64_t at, std::int64_t f) {
        return std::fabs(file[std::size_t(f)][0] - heard.Left(at + f)) <= 1.5f * kTolerance &&
               std::fabs(file[std::size_t(f)][1] - heard.Right(at + f)) <= 1.5f * kTolerance;
    };
    std::int64_t recordedAt = -1;
    for (std::int64_t at = 0; recordedAt < 0 && at + loop <= heard.Frames(); ++at) {
        std::int64_t f = 0;
        while (f < loop && same(at, f)) ++f;
        if (f == loop) recordedAt = at;
    }
    ASSERT_GE(recordedAt, 0) << "the recording is the run's own sound, sample for sample";
    const std::int64_t offset = boundary - recordedAt;
    boundary -= offset;
    clockStart -= offset;
    ASSERT_GT(heard.Frames(), boundary + loop);
    const LoopMix kick = LoadMix({kickClip}), shaker = LoadMix({shakerClip}),
                  both = LoadMix({kickClip, shakerClip});
    const LoopMix none;
    const std::int64_t fade = plat::Mixer::Main().FadeFrames();

    // The kick alone, until the long press takes it out over the fade; silent, then back in step.
    const std::int64_t mutedAt = heard.FollowUntilChange(kick, clockStart, 0);
    EXPECT_GT(mutedAt, clockStart + kRate) << "the kick played from the clock's start until the long press";
    EXPECT_LT(mutedAt, clockStart + 3 * kRate);
    ExpectGlide(heard, {none, kick, false}, mutedAt, mutedAt - clockStart, "mute");
    const std::int64_t heardAgain = heard.NextSound(mutedAt + fade);
    const std::int64_t unmutedAt = heardAgain - heardAgain % kFrameSamples;
    EXPECT_GT(unmutedAt - mutedAt, kRate / 2) << "silent while muted";
    ExpectGlide(heard, {none, kick, true}, unmutedAt, unmutedAt - clockStart, "unmute");
    EXPECT_EQ(heard.FollowUntilChange(kick, unmutedAt + fade, unmutedAt + fade - clockStart), boundary)
        << "the muted kick ran on in step: it comes back where it would have been";

    // Both from the boundary on; the solo glides the shaker out, its end glides it back in.
    const std::int64_t soloAt = heard.FollowUntilChange(both, boundary, 0);
    EXPECT_GT(soloAt, boundary + kRate);
    ExpectGlide(heard, {kick, shaker, false}, soloAt, soloAt - boundary, "solo");
    const std::int64_t shakerAgain = heard.FollowUntilChange(kick, soloAt + fade, soloAt + fade - boundary);
    const std::int64_t soloEnd = shakerAgain - shakerAgain % kFrameSamples;
    EXPECT_GT(soloEnd - soloAt, kRate) << "only the kick is heard during the solo";
    ExpectGlide(heard, {kick, shaker, true}, soloEnd, soloEnd - boundary, "end of the solo");
    EXPECT_GE(heard.FollowUntilChange(both, soloEnd + fade, soloEnd + fade - boundary), boundary + loop);
}

}  // namespace
