/*
 * Builds a headless engine and backend for each test and drives them frame by frame. The
 * constructor puts process-wide state (input, time scale, prefs, resource roots, channel host,
 * main mixer) into a known condition before the engine exists, and the destructor resets it once
 * backend and engine are gone. Pointer helpers all funnel into Pointer(), which sets the input and
 * steps one frame, while log and mixer queries read what was captured along the way.
 */
#include "support/HeadlessFixture.h"

#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/core/Time.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"

namespace plat::testing {

HeadlessFixture::HeadlessFixture(FixtureOptions options) : options_(options) {
    Log::SetStderrEnabled(false);
    Input::Reset();
    Time::SetScale(1);
    Prefs::Get().Open(scratch_ / "data");
    Resources::Get().SetRoots(Resources::DefaultRoots());
    ChannelHost::Install(host_);
    Mixer::Main().SetMasterVolume(1);
    // The callback captures this, so the destructor has to clear it before mixerCommands_ goes
    // away.
    Mixer::Main().SetCommandListener(
        [this](const MixerCommandRecord& command) { mixerCommands_.push_back(command); });
    RegisterPlatformTypes();
    engine_ = std::make_unique<Engine>();
    HeadlessOptions headless;
    headless.screenSize = options_.screenSize;
    headless.frameSeconds = options_.frameSeconds;
    if (options_.render) headless.offscreen = OffscreenTarget::Make;
    if (options_.captureMix) headless.wavFile = MixFile();
    headless.audioPull = options_.audioPull;
    backend_ = std::make_unique<HeadlessBackend>(*engine_, std::move(headless));
    Layout::InstallTemplateLoader(*engine_);
}

HeadlessFixture::~HeadlessFixture() {
    // The backend was built on a reference to the engine, so it goes first.
    backend_.reset();
    engine_.reset();
    Mixer::Main().SetCommandListener(nullptr);
    Mixer::Main().SetMasterVolume(1);
    ChannelHost::Install(nullptr);
    Input::Reset();
    Time::SetScale(1);
    Canvas::SetScreenSize(Canvas::kReferenceSize);
    Canvas::SetSafeInsets({});
    Resources::Get().SetRoots(Resources::DefaultRoots());
    // The scratch folder goes with the test; later stores must not write into it.
    Prefs::Get().InMemory();
    Log::SetStderrEnabled(true);
}

void HeadlessFixture::UseResources(std::vector<std::filesystem::path> roots) {
    Resources::Get().SetRoots(std::move(roots));
}

void HeadlessFixture::UseScratchResources() {
    std::vector<std::filesystem::path> roots = {scratch_.Path()};
    for (std::filesystem::path& root : Resources::DefaultRoots()) roots.push_back(std::move(root));
    UseResources(std::move(roots));
}

void HeadlessFixture::Pointer(Vec2 at, bool down) {
    pointer_ = at;
    Input::SetMouse(at, down);
    Step();
}

// The start is copied because Pointer() overwrites pointer_ on each step. Counting from 1 skips
// the start and lands exactly on the target: x from 0 to 60 in 6 steps visits 10, 20, up to 60.
// With zero steps nothing moves.
void HeadlessFixture::MoveTo(Vec2 to, int steps) {
    const Vec2 from = pointer_;
    for (int i = 1; i <= steps; ++i) {
        Pointer(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), true);
    }
}

void HeadlessFixture::Tap(Vec2 at) {
    Press(at);
    Release();
}

void HeadlessFixture::Drag(Vec2 from, Vec2 to, int steps) {
    Press(from);
    MoveTo(to, steps);
    Release();
}

// Three points at 2 steps per leg take 1 + 2 + 2 + 1 = 6 frames. A single point acts as a tap, and
// an empty path spends no frame.
void HeadlessFixture::DragAlong(std::initializer_list<Vec2> path, int stepsPerLeg) {
    if (path.size() == 0) return;
    Press(*path.begin());
    for (auto it = path.begin() + 1; it != path.end(); ++it) MoveTo(*it, stepsPerLeg);
    Release();
}

bool HeadlessFixture::LogHas(std::string_view text) const {
    return LogCount(text) > 0;
}

int HeadlessFixture::LogCount(std::string_view text) const {
    int count = 0;
    // Compares the whole line, so a mere substring does not count.
    for (const LogLine& line : log_.Lines()) count += line.text == text ? 1 : 0;
    return count;
}

std::vector<MixerCommandRecord> HeadlessFixture::MixerCommands(MixerCommandType type) const {
    std::vector<MixerCommandRecord> matching;
    for (const MixerCommandRecord& command : mixerCommands_) {
        if (command.type == type) matching.push_back(command);
    }
    return matching;
}

std::vector<std::array<float, 2>> HeadlessFixture::MixedSound() {
    EXPECT_TRUE(options_.captureMix) << "MixedSound needs FixtureOptions::captureMix";
    // The capture is finished before the file is read. A failed expectation does not stop the
    // function, and an absent file yields an empty result.
    EXPECT_TRUE(backend_->FinishCapture());
    return ReadStereoWav(MixFile());
}

}  // namespace plat::testing
