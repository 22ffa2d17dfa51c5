/*
 * Tests the parts that script-driven runs are built from: finding scene objects by path, choosing
 * raster sizes for pictures, the two hosts, and drawing offscreen. The host tests send calls by
 * name, step frames so that overlays appear or vanish, look those up by object path and tap them
 * through the script driver. What the player's answer led to is read from counters that the reward
 * and exit callbacks raise.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ObjectPath.h"
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/TestHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace {

using plat::SceneObject;

// Keeps expected log lines off stderr while a test runs and turns the output back on in TearDown,
// which also runs after a failed ASSERT.
class Quiet : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }
};

using ObjectPathTest = Quiet;

TEST_F(ObjectPathTest, MatchesNamesWildcardsDepthAndIndices) {
    plat::Engine engine;
    // A: B(0), B(1) with C, D (inactive) with C;  E: B;  Kept (surviving loads): B
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b0 = SceneObject::Create("B", a);
    SceneObject* b1 = SceneObject::Create("B", a);
    SceneObject* c1 = SceneObject::Create("C", b1);
    SceneObject* d = SceneObject::Create("D", a);
    SceneObject* cd = SceneObject::Create("C", d);
    d->SetActive(false);
    SceneObject* e = SceneObject::Create("E");
    SceneObject* eb = SceneObject::Create("B", e);
    SceneObject* kept = SceneObject::Create("Kept");
    kept->MarkSurviveLoads();
    SceneObject* kb = SceneObject::Create("B", kept);

    const struct {
        const char* path;
        std::vector<SceneObject*> all;
    } cases[] = {
        {"A", {a}},
        {"A/B", {b0, b1}},
        {"A/B[1]", {b1}},
        {"A/B[2]", {}},
        {"A/*", {b0, b1, d}},
        {"A/*[2]", {d}},
        {"*/B", {b0, b1, eb, kb}},
        {"*[1]/B", {eb}},
        {"**/C", {c1, cd}},  // inactive objects are found too
        {"**/B/C", {c1}},
        {"A/**", {b0, b1, c1, d, cd}},
        {"**/E/B", {eb}},
        {"Kept/B", {kb}},
        {"B", {}},
        {"A/C", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(plat::ObjectPath::MatchAll(engine, c.path, &error), c.all);
        // A well-formed path that matches nothing, such as `A/B[2]`, is no error; only the
        // malformed paths below set the text.
        EXPECT_EQ(error, "");
        // Match has to agree with MatchAll: the first entry, or null for an empty list.
        EXPECT_EQ(plat::ObjectPath::Match(engine, c.path), c.all.empty() ? nullptr : c.all.front());
    }
    for (const char* malformed : {"", "A//B", "A/B[x]", "A/B[-1]", "A/B[]", "**[0]/B", "A/[1]"}) {
        SCOPED_TRACE(malformed);
        std::string error;
        EXPECT_TRUE(plat::ObjectPath::MatchAll(engine, malformed, &error).empty());
        EXPECT_NE(error, "");
    }
}

// Sizes are listed in ascending order because each bucket is compared with the one before it.
TEST(SvgBuckets, RoundUpInQuarterOctavesWithinLimits) {
    int previous = 0;
    for (float shown : {1.0f, 8.0f, 50.0f, 100.0f, 101.0f, 256.0f, 257.0f, 1000.0f, 5000.0f}) {
        SCOPED_TRACE(shown);
        const int bucket = plat::SdlRenderer::SvgBucketPixels(shown);
        // A bucket is at least the shown size, so pictures are not scaled up, until the 4096
        // limit: for 5000 the test asks for 4096 or more.
        EXPECT_GE(bucket, std::min(int(std::ceil(shown)), 4096));
        // A quarter octave is a factor of about 1.19, so 1.2 plus a pixel for rounding bounds the
        // excess: 101 may give at most 122. The 8 lets tiny sizes share a smallest bucket.
        EXPECT_LE(bucket, std::max(8, int(shown * 1.2f) + 1));
        EXPECT_GE(bucket, previous);
        previous = bucket;
    }
    // Nearby sizes share a bucket, so a picture growing by a pixel is not rasterized again.
    EXPECT_EQ(plat::SdlRenderer::SvgBucketPixels(230), plat::SdlRenderer::SvgBucketPixels(240));
}

class HostTest : public Quiet {};

// Asks the host first with default settings and then with configured ones, so both sets of answers
// are pinned down.
TEST_F(HostTest, DesktopHostAnswersTestModeAndTheConfiguredChannel) {
    plat::DesktopHost host;
    EXPECT_EQ(host.CallString("getChannel"), "none");
    EXPECT_FALSE(host.CallBool("getReward"));
    EXPECT_EQ(host.CallInt("getAge"), 18);
    EXPECT_EQ(host.CallString("getRuanZhu"), "");

    plat::LogCapture log;
    host.SetSettings({.channel = "xiaomi", .reward = true, .age = 8, .rightsHolder = "Holder"});
    EXPECT_EQ(host.CallString("getChannel"), "xiaomi");
    EXPECT_TRUE(host.CallBool("getReward"));
    EXPECT_EQ(host.CallInt("getAge"), 8);
    EXPECT_EQ(host.CallString("getRuanZhu"), "Holder");
    // Calls are logged with their arguments: numbers bare, strings in quotes.
    host.Call("changeState", {4});
    host.Call("openDialog", {std::string("客服邮箱"), std::string("service@example.org")});
    EXPECT_TRUE(log.Contains(plat::LogLevel::Info, "Host: changeState(4)"));
    EXPECT_TRUE(
        log.Contains(plat::LogLevel::Info, "Host: openDialog(\"客服邮箱\", \"service@example.org\")"));
    // An unknown name gives an empty answer and is named in the log.
    EXPECT_EQ(host.CallString("getNothing"), "");
    EXPECT_TRUE(log.ContainsText("getNothing"));

    bool exited = false;
    host.SetExitHandler([&] { exited = true; });
    // There is no engine here and no frame is stepped, so the exit handler has to run within the
    // call itself.
    host.Call("exit");
    EXPECT_TRUE(exited);
}

TEST_F(HostTest, ARewardedVideoIsGrantedAtOnceUnlessAStandInIsAskedFor) {
    plat::Engine engine;
    plat::HeadlessBackend backend(engine);
    plat::DesktopHost host;
    int rewards = 0;
    host.SetRewardListener([&] { ++rewards; });
    host.Call("openVideo");
    // Checked before any frame is stepped: the reward arrives during the call.
    EXPECT_EQ(rewards, 1);
    backend.StepFrames(1);
    EXPECT_FALSE(host.VideoShowing());
    EXPECT_EQ(plat::ObjectPath::Match(engine, plat::DesktopHost::kOverlayName), nullptr);

    // A stand-in that cannot be built costs the player nothing either.
    plat::LogCapture log;
    plat::DesktopHostSettings brokenStandIn;
    brokenStandIn.simulateVideos = true;
    brokenStandIn.videoLayout = "Shell/NoSuchLayout";
    host.SetSettings(brokenStandIn);
    host.Call("openVideo");
    // The count goes from 1 to 2, again without a frame in between.
    EXPECT_EQ(rewards, 2);
    EXPECT_FALSE(host.VideoShowing());
    EXPECT_TRUE(log.ContainsText("'Shell/NoSuchLayout' is missing or broken; the video is granted at once"));
}

// Runs the same steps twice with a fresh engine, host and counter, once for each button of the
// overlay.
TEST_F(HostTest, RewardedVideoStandInIsFinishedOrSkippedByTapping) {
    plat::RegisterUiTypes();
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "skipped");
        plat::Engine engine;
        plat::HeadlessBackend backend(engine);
        plat::DesktopHostSettings standIn;
        standIn.simulateVideos = true;
        plat::DesktopHost host(standIn);
        int rewards = 0;
        host.SetRewardListener([&] { ++rewards; });
        std::ostringstream out;
        plat::ScriptDriver driver(
            backend, host, [](plat::Engine&) {}, out);

        host.Call("openVideo");
        host.Call("openVideo");  // a second request while one shows keeps the one overlay
        // The overlay is looked at only after a frame has run, and so is its removal after the tap
        // below.
        backend.StepFrames(1);
        ASSERT_TRUE(host.VideoShowing());
        EXPECT_EQ(plat::ObjectPath::MatchAll(engine, plat::DesktopHost::kOverlayName).size(), 1u);
        auto* finishLabel = plat::ObjectPath::Match(engine, "RewardVideoOverlay/Dim/Panel/Finish/Text");
        ASSERT_NE(finishLabel, nullptr);
        EXPECT_EQ(finishLabel->GetComponent<plat::Label>()->Text(), "看完视频");

        // Execute returns an empty string when the command worked, so comparing with "" also shows
        // the text of a failure.
        EXPECT_EQ(
            driver.Execute(std::string("tap RewardVideoOverlay/") +
                           (finish ? plat::DesktopHost::kFinishButton : plat::DesktopHost::kSkipButton)),
            "");
        backend.StepFrames(1);
        EXPECT_FALSE(host.VideoShowing());
        EXPECT_EQ(plat::ObjectPath::Match(engine, plat::DesktopHost::kOverlayName), nullptr);
        EXPECT_EQ(rewards, finish ? 1 : 0);

        // The driver's `reward` is the host reporting a finished video, with or without an overlay.
        EXPECT_EQ(driver.Execute("reward"), "");
        // One more than before in both runs: 1 to 2 after finishing, 0 to 1 after skipping.
        EXPECT_EQ(rewards, finish ? 2 : 1);
    }
}

// Walks through both answers with one host, so the exit count carries over: 0 after No, 1 after
// Yes, and 2 once the question's layout is missing.
TEST_F(HostTest, TheGameQuitsOnlyOnceThePlayerSaysYes) {
    plat::RegisterUiTypes();
    plat::Engine engine;
    plat::HeadlessBackend backend(engine);
    plat::DesktopHost host;
    int exits = 0;
    host.SetExitHandler([&] { ++exits; });
    std::ostringstream out;
    plat::ScriptDriver driver(
        backend, host, [](plat::Engine&) {}, out);
    const std::string quit = plat::DesktopHost::kQuitName;

    host.Call("exit");
    host.Call("exit");  // a second press while it asks keeps the one question
    backend.StepFrames(1);
    ASSERT_TRUE(host.QuitConfirmShowing());
    EXPECT_EQ(plat::ObjectPath::MatchAll(engine, quit).size(), 1u);
    EXPECT_EQ(exits, 0) << "nothing closes before the answer";
    EXPECT_EQ(driver.Execute("tap " + quit + "/" + plat::DesktopHost::kQuitNoButton), "");
    backend.StepFrames(1);
    EXPECT_FALSE(host.QuitConfirmShowing());
    EXPECT_EQ(plat::ObjectPath::Match(engine, quit), nullptr);
    EXPECT_EQ(exits, 0) << "the player keeps playing";

    host.Call("exit");
    backend.StepFrames(1);
    EXPECT_EQ(driver.Execute("tap " + quit + "/" + plat::DesktopHost::kQuitYesButton), "");
    // The handler runs during the tap; no frame is needed between the answer and the exit.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(host.QuitConfirmShowing());

    // A question that cannot be built does not keep the player in the game.
    plat::LogCapture log;
    plat::DesktopHostSettings broken;
    broken.quitLayout = "Shell/NoSuchLayout";
    host.SetSettings(broken);
    host.Call("exit");
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(log.ContainsText("'Shell/NoSuchLayout' is missing or broken; the game quits without asking"));
}

TEST_F(HostTest, ATipShowsAsAToastForTwoSecondsAndANewOneReplacesIt) {
    plat::RegisterUiTypes();
    plat::Engine engine;
    plat::HeadlessBackend backend(engine);
    plat::DesktopHost host;
    host.Call("showTip", {std::string("关卡还未解锁")});
    // Sent before a frame has run, so the first tip is replaced before it was ever drawn; one
    // object with the second text must remain.
    host.Call("showTip", {std::string("Levels have not been unlocked")});
    backend.StepFrames(1);
    ASSERT_EQ(plat::ObjectPath::MatchAll(engine, plat::DesktopHost::kTipName).size(), 1u);
    auto* text = plat::ObjectPath::Match(engine, "HostTip/Plate/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<plat::Label>()->Text(), "Levels have not been unlocked");
    // One frame and 1.9 seconds stay short of the two seconds; the 0.2 below takes the total past
    // them.
    backend.StepSeconds(1.9);
    EXPECT_NE(plat::ObjectPath::Match(engine, plat::DesktopHost::kTipName), nullptr);
    backend.StepSeconds(0.2);
    EXPECT_EQ(plat::ObjectPath::Match(engine, plat::DesktopHost::kTipName), nullptr);
}

// Answers set beforehand come back by name, and a number nobody set is 0.
TEST_F(HostTest, TestHostRecordsCallsAndAnswersWhatItWasTold) {
    plat::TestHost host;
    host.AnswerString("getChannel", "huawei");
    host.AnswerBool("getReward", true);
    EXPECT_EQ(host.CallString("getChannel"), "huawei");
    EXPECT_TRUE(host.CallBool("getReward"));
    EXPECT_EQ(host.CallInt("getAge"), 0);  // unset
    host.Call("changeState", {2});
    host.Call("changeState", {3});
    // Questions are recorded along with plain calls, in order and with their arguments. CountOf
    // goes by name alone, so the two changeState calls count together despite their different
    // values.
    const std::vector<plat::HostCall> expected = {
        {"getChannel", {}}, {"getReward", {}}, {"getAge", {}}, {"changeState", {2}}, {"changeState", {3}}};
    EXPECT_EQ(host.Calls(), expected);
    EXPECT_EQ(host.CountOf("changeState"), 2);
}

using OffscreenTest = Quiet;

// Draws two boxes into an offscreen target and reads single pixels back to check tint, opacity and
// placement.
TEST_F(OffscreenTest, DrawsPicturesTintedAndFadedLikeTheWindow) {
    plat::RegisterUiTypes();
    plat::Engine engine;
    plat::HeadlessOptions options;
    options.screenSize = {540, 960};  // half the reference size: everything drawn at half scale
    options.offscreen = plat::OffscreenTarget::Make;
    plat::HeadlessBackend backend(engine, options);
    // The pixel reads below depend on a working renderer, so the test stops here without one.
    ASSERT_TRUE(backend.Rendering());
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<plat::Canvas>();
    // Returns the box so that a caller can add components to it, as is done for the faded one.
    auto addBox = [&](const char* name, plat::Vec2 position, plat::Color color) {
        SceneObject* box = SceneObject::Create(name, root);
        box->AddComponent<plat::Picture>()->SetColor(color);
        plat::Rect::Of(*box)->SetAnchoredPosition(position);
        plat::Rect::Of(*box)->SetSizeDelta({200, 200});
        return box;
    };
    addBox("Red", {-300, 0}, {1, 0, 0, 1});
    SceneObject* faded = addBox("Faded", {300, 0}, {0, 0, 1, 1});
    faded->AddComponent<plat::GroupOpacity>()->SetAlpha(0.5f);
    backend.StepFrames(1);

    // At half scale the offset of -300 becomes -150 from the centre at 270, so the red box is
    // centred on x = 120 and spans 70 to 170.
    const plat::Color red = backend.PixelAt({(540 - 300) / 2.0f, 480});
    EXPECT_NEAR(red.r, 1, 0.01);
    EXPECT_NEAR(red.g, 0, 0.01);
    const plat::Color blue = backend.PixelAt({(540 + 300) / 2.0f, 480});
    EXPECT_NEAR(blue.b, 0.5, 0.02);  // half over the black background
    // Midway between the boxes and far below them, since they cover only y 430 to 530: the
    // background must still be black.
    const plat::Color outside = backend.PixelAt({270, 900});
    EXPECT_NEAR(outside.r + outside.g + outside.b, 0, 0.01);
}

}  // namespace
