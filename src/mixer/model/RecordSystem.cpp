/*
 * Drives a mix recorder from the rhythm clock. Arming either begins at once with a start sample in
 * the future or waits for the clock, and stopping sets an end sample. A watch task, run by the
 * shared runner, polls the recorder once per frame, starts a waiting recording when the clock runs
 * again, and reports the finished file. The armed flag, the discard flag and the recorder's own
 * state are what these steps share.
 */
#include "mixer/model/RecordSystem.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/MonoSingleton.h"
#include "mixer/model/RhythmSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/FileUtil.h"
#include "platform/data/Prefs.h"

namespace Beatloom {

namespace {

// An empty variable counts as unset.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string LocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The result must fit in 64 characters with its terminator, as strftime leaves the buffer
    // unspecified otherwise; the two formats used here give 16 and 15.
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

std::filesystem::path RecordSystem::FreeMixFile(const std::filesystem::path& folder,
                                                std::string_view themeName, std::string_view color,
                                                std::string_view time) {
    // The theme's name and the colour come from data: made safe, the file always lands in the folder.
    const std::string stem = plat::SafeFileName(
        std::string(themeName) + "-" + std::string(color) + "-" + std::string(time), "Doorbeat");
    std::filesystem::path file = folder / (stem + ".flac");
    // The time in the name has minute precision, so two recordings of one theme and colour within
    // a minute would collide without the number.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / (stem + "-" + std::to_string(n) + ".flac");
    return file;
}

void RecordSystem::OnInit() {
    mGameModel = GetModel<GameModel>();
    mRhythmSystem = GetSystem<RhythmSystem>();
    // A silent stage starts the clock with its first role: an armed recording starts on that sample.
    RegisterEvent<StartRhythmEvent>([this](const StartRhythmEvent&) {
        if (mIsArmed) Begin(plat::Mixer::Main().NextSample());
    });
    RegisterEvent<ThemeChangeEvent>([this](const ThemeChangeEvent&) { StopNow(); });
    // The handler captures this object, which is why the destructor has to remove it.
    plat::SetRecordingRequestHandler([this](bool start) { start ? Arm() : StopAtLoopEnd(); });
}

RecordSystem::~RecordSystem() {
    plat::SetRecordingRequestHandler(nullptr);
    // The watch task uses this object's members and must end with it. Existing is asked instead of
    // Instance so that shutdown does not create a runner.
    if (MonoSingleton* runner = MonoSingleton::Existing()) runner->TryStopSync(kTaskKey);
}

std::filesystem::path RecordSystem::MixesFolder() {
    // A relative path is ignored, as it would depend on the working directory.
    if (const char* music = NonEmptyEnv("XDG_MUSIC_DIR"); music && *music == '/')
        return std::filesystem::path(music) / "Doorbeat";
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / "Music" / "Doorbeat";
    return plat::Prefs::DefaultDir() / "mixes";
}

void RecordSystem::Press() {
    if (mIsArmed || IsRecording()) {
        StopAtLoopEnd();
    } else {
        Arm();
    }
}

void RecordSystem::Arm() {
    if (IsRecording()) return;
    mIsArmed = true;
    // A running clock: the recording starts on its next zero; the watch starts it after a pause.
    if (mRhythmSystem && mRhythmSystem->IsRunning()) Begin(mRhythmSystem->NextZeroSample());
    // While the clock stands, the flag stays set and the watch is what picks it up later.
    EnsureWatching();
}

void RecordSystem::StopAtLoopEnd() {
    mIsArmed = false;
    if (!IsRecording()) return;
    // A second press before the first zero came: nothing was recorded, so no file is kept.
    if (plat::Mixer::Main().NextSample() <= mRecorder.StartSample()) {
        mDiscard = true;
        // Start and end coincide, so the range is empty. The file is removed once the watch sees
        // the recorder finish.
        mRecorder.StopAt(mRecorder.StartSample());
        return;
    }
    const bool onBeat = mRhythmSystem && mRhythmSystem->IsRunning();
    // A standing clock gives no zero to wait for, so the recording ends with the next sample.
    mRecorder.StopAt(onBeat ? mRhythmSystem->NextZeroSample() : plat::Mixer::Main().NextSample());
}

void RecordSystem::StopNow() {
    mIsArmed = false;
    if (IsRecording()) mRecorder.StopAt(plat::Mixer::Main().NextSample());
}

double RecordSystem::Elapsed() const {
    if (mRecorder.GetState() == plat::MixRecorder::State::Idle) return 0;
    // A planned end may still lie ahead, so the smaller value counts. With start 96000, next
    // sample 144000 and a rate of 48000 this gives 1 second; before the start the difference is
    // negative and is raised to 0.
    const std::int64_t end = IsRecording() ? std::min(plat::Mixer::Main().NextSample(), mRecorder.EndSample())
                                           : mRecorder.EndSample();
    return std::max<double>(0, double(end - mRecorder.StartSample()) / plat::Mixer::Main().OutputRate());
}

void RecordSystem::Begin(std::int64_t fromSample) {
    // Cleared before EnsureWatching, because the watch's first step runs inside that call and
    // would begin a second recording if it still saw the flag.
    mIsArmed = false;
    const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr;
    const std::string themeName = theme ? theme->Name : "Doorbeat";
    const std::string color = mGameModel ? mGameModel->CurrentColor() : "";
    plat::RecordingTags tags;
    tags.title = themeName + " " + color + " " + LocalTime("%Y-%m-%d %H:%M");
    tags.album = themeName;
    tags.comment = color;
    const std::filesystem::path folder = MixesFolder();
    // At an output rate of 48000 the limit is 600 * 48000 = 28800000 frames.
    const auto maxFrames = std::int64_t(kMaxSeconds * plat::Mixer::Main().OutputRate());
    EnsureWatching();
    if (!mRecorder.Start(FreeMixFile(folder, themeName, color, LocalTime("%Y-%m-%d-%H%M")), fromSample,
                         maxFrames, tags)) {
        // A failed start never becomes active, so the watch would not report it.
        SendEvent(RecordingStoppedEvent{mRecorder.File().string(), mRecorder.Error(), 0});
    }
}

void RecordSystem::Finished() {
    if (mDiscard) {
        mDiscard = false;
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing into the watch task.
        std::filesystem::remove(mRecorder.File(), ec);
        return;
    }
    SendEvent(RecordingStoppedEvent{mRecorder.File().string(), mRecorder.Error(), mRecorder.FramesWritten()});
}

void RecordSystem::EnsureWatching() {
    MonoSingleton& runner = MonoSingleton::Instance();
    // The watch loops without end, so its key stays taken until the destructor and later calls do
    // nothing.
    if (!runner.IsRunning(kTaskKey)) runner.RunSync(Watch(), kTaskKey);
}

plat::Task RecordSystem::Watch() {
    while (true) {
        // This catches a recording armed while the clock was paused, since resuming sends no
        // StartRhythmEvent.
        if (mIsArmed && !IsRecording() && mRhythmSystem && mRhythmSystem->IsRunning())
            Begin(mRhythmSystem->NextZeroSample());
        if (IsRecording()) {
            mRecorder.Poll();
            // Tested inside the active branch, so each recording is finished once, in the frame
            // whose poll ended it.
            if (!IsRecording()) Finished();
        }
        co_await plat::WaitFrame{};
    }
}

void RecordSystem::RegisterType() {
    plat::Registry::Get()
        .Register<RecordSystem>("RecordSystem")
        .Field("mIsArmed", &RecordSystem::mIsArmed)
        .ReadOnly("IsRecording", [](const RecordSystem& s) { return s.IsRecording(); })
        .ReadOnly("Elapsed", [](const RecordSystem& s) { return s.Elapsed(); })
        .ReadOnly("StartSample", [](const RecordSystem& s) { return s.Recorder().StartSample(); })
        .ReadOnly("EndSample", [](const RecordSystem& s) { return s.Recorder().EndSample(); })
        .ReadOnly("FramesWritten", [](const RecordSystem& s) { return s.Recorder().FramesWritten(); })
        .ReadOnly("File", [](const RecordSystem& s) { return s.File().string(); })
        .ReadOnly("Error", [](const RecordSystem& s) { return s.Error(); });
}

}  // namespace Beatloom
