#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/arch/Architecture.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Task.h"

namespace Beatloom {

class GameModel;
class RhythmSystem;

// Records what the player hears into their music folder, on the beat. Armed, a recording starts on
// the loop clock's next zero (or with the first role, when the stage is silent); stopped, it ends on
// the zero that closes the current loop, so the file loops cleanly. A theme change, leaving the game,
// ten minutes or a failed write also end it.
class RecordSystem : public plat::ISystem {
  public:
    static constexpr double kMaxSeconds = 600;
    static constexpr const char* kTaskKey = "RecordSystem";

    ~RecordSystem() override;
    void OnInit() override;

    // The record button: arms a recording, or ends the one armed or running.
    void Press();
    void Arm();
    // Ends a running recording on the next zero of the clock (at once when the clock stands); disarms.
    void StopAtLoopEnd();
    // Ends it here, not on a zero: the game scene is left or the theme changes.
    void StopNow();

    bool IsArmed() const { return mIsArmed; }
    bool IsRecording() const { return mRecorder.Active(); }
    // Seconds recorded so far (0 until the start sample is reached).
    double Elapsed() const;
    const std::filesystem::path& File() const { return mRecorder.File(); }
    // Why the last recording stopped early; empty when it did not.
    const std::string& Error() const { return mRecorder.Error(); }
    const plat::MixRecorder& Recorder() const { return mRecorder; }
    plat::MixRecorder& Recorder() { return mRecorder; }

    // $XDG_MUSIC_DIR/Doorbeat, else ~/Music/Doorbeat, else the game's data folder.
    static std::filesystem::path MixesFolder();
    // A file in `folder` not yet taken, named after the theme, the colour and the time: "stem.flac",
    // else "stem-2.flac", ...
    static std::filesystem::path FreeMixFile(const std::filesystem::path& folder, std::string_view themeName,
                                             std::string_view color, std::string_view time);

    static void RegisterType();

  private:
    void Begin(std::int64_t fromSample);
    plat::Task Watch();
    void EnsureWatching();
    // The writer has closed the file.
    void Finished();

    plat::MixRecorder mRecorder{plat::Mixer::Main()};
    bool mIsArmed = false;
    bool mDiscard = false;
    GameModel* mGameModel = nullptr;
    RhythmSystem* mRhythmSystem = nullptr;
};

}  // namespace Beatloom
