#pragma once
#include <cstdint>
#include <string>

#include "mixer/model/RhythmTheme.h"

namespace Beatloom {

// The mixer's events, sent on the architecture object's bus.

// The current theme changed; handlers still see the previous colour in the model.
struct ThemeChangeEvent {
    const RhythmTheme* theme = nullptr;
};

struct ThemeColorChangeEvent {
    std::string color;
};

struct StartRhythmEvent {};
struct PauseRhythmEvent {};
struct ResumeRhythmEvent {};
struct EndRhythmEvent {};

// A recording ended: finished, or stopped by a failure (then `error` says why).
struct RecordingStoppedEvent {
    std::string file;
    std::string error;
    // Frames on disk: none when the file could not even be started.
    std::int64_t framesWritten = 0;
};

// Which stage roles are heard changed: a role was muted or unmuted, or a solo began or ended. With
// `keepWhatIsHeard` every held role takes what it sounds like now as its own mute, and the solo ends.
struct StageMuteChangeEvent {
    bool keepWhatIsHeard = false;
};

// A stage role gave its role back; the palette item of that role becomes available again.
struct ShowRhythmItemEvent {
    std::string roleTheme;
};

}  // namespace Beatloom
