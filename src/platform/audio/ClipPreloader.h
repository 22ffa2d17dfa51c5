#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundFile.h"

namespace plat {

// Decodes packaged sounds ahead of their use a slice each frame, so that no frame stalls on a whole
// decode: the browser's compressed loops take tens of milliseconds each to decode. A game queues what a
// screen will soon play (a theme's loops as its stage opens); AudioClip::Load then finds each decoded,
// or finishes the rest of its decode at once. WAV files need no decoding worth spreading and are left
// to Load. Used from the game thread only.
class ClipPreloader {
  public:
    // Audio frames decoded per engine frame: a quarter of a second of a loop, a few milliseconds.
    static constexpr std::int64_t kFramesPerStep = 12000;

    static ClipPreloader& Get();

    // The sounds (resource paths, as AudioClip::Load takes them) to decode next, in order. What was
    // queued before and is not among them is dropped (a theme the player has left); a sound already
    // decoding keeps what it has read, and one already decoded is not queued again.
    void Want(const std::vector<std::string>& resourcePaths);
    // Decodes up to `frames` audio frames of the queue, front first; the engine's hook calls it.
    void Continue(std::int64_t frames = kFramesPerStep);
    // The decoder of a queued sound, taken out of the queue (AudioClip::Load finishes it); null if none.
    std::unique_ptr<SoundFileDecoder> Take(std::string_view resourcePath);
    std::size_t Queued() const { return queue_.size(); }
    void Clear() { queue_.clear(); }

  private:
    struct Pending {
        std::string path;
        std::unique_ptr<SoundFileDecoder> decoder;
    };
    std::deque<Pending> queue_;
};

}  // namespace plat
