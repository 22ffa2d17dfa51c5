#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace plat {

class AudioClip;

// Decodes packaged sounds on a worker thread while the game thread waits on something else: a window
// spends tens of milliseconds setting up the display before the first scene is built, and the first
// screen's ambience would otherwise be decoded inside that scene's build. The worker reads only its
// files and writes only its own results; Install, on the game thread, hands the clips to the resource
// store, where AudioClip::Load finds them. Where there are no threads (a browser page without them)
// nothing is decoded ahead and Load decodes as usual.
class ClipPrefetch {
  public:
    // Resolves the sounds (resource paths, as AudioClip::Load takes them) and starts decoding them at
    // the main mixer's output rate of now. A sound not found is left to Load, which reports it.
    explicit ClipPrefetch(const std::vector<std::string>& resourcePaths);
    // Waits for the worker; what was not installed is dropped.
    ~ClipPrefetch();
    ClipPrefetch(const ClipPrefetch&) = delete;
    ClipPrefetch& operator=(const ClipPrefetch&) = delete;

    // Waits for the worker and caches each sound as Load would have, a failed decode reported as Load
    // reports it. When the main mixer has since taken another output rate (the audio device opened at
    // its own), the clips would play at the wrong pitch and are dropped for Load to decode again. Only
    // the first call installs anything.
    void Install();

  private:
    struct Sound {
        std::string path;
        std::filesystem::path file;
        std::shared_ptr<AudioClip> clip;
        std::string error;
    };
    void Join();

    std::vector<Sound> sounds_;
    int outputRate_;
    std::thread worker_;
    bool installed_ = false;
};

}  // namespace plat
