#include "platform/audio/ClipPreloader.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"
#include "platform/data/Resources.h"

namespace plat {

ClipPreloader& ClipPreloader::Get() {
    static ClipPreloader preloader;
    return preloader;
}

void ClipPreloader::Want(const std::vector<std::string>& resourcePaths) {
    std::deque<Pending> wanted;
    for (const std::string& path : resourcePaths) {
        if (std::any_of(wanted.begin(), wanted.end(), [&](const Pending& p) { return p.path == path; }))
            continue;
        if (std::unique_ptr<SoundFileDecoder> started = Take(path)) {
            wanted.push_back({path, std::move(started)});
            continue;
        }
        // Only a compressed file is worth spreading; a missing one is left to Load, which reports it.
        const std::optional<std::filesystem::path> file =
            Resources::Get().ResolveFile(path, {".wav", ".ogg"});
        if (!file || file->extension() != ".ogg" ||
            Resources::Get().IsCached<AudioClip>(AudioClip::CacheKey(path)))
            continue;
        wanted.push_back({path, std::make_unique<SoundFileDecoder>(*file, Mixer::Main().OutputRate())});
    }
    queue_ = std::move(wanted);
}

void ClipPreloader::Continue(std::int64_t frames) {
    while (!queue_.empty() && frames > 0) {
        Pending& front = queue_.front();
        if (front.decoder->Continue(std::min(frames, kFramesPerStep))) {
            frames -= kFramesPerStep;
            continue;
        }
        // Read to its end: Load makes the clip from it and caches it, so a later Load only looks it up.
        const std::string path = front.path;
        AudioClip::Load(path);
        frames = 0;
    }
}

std::unique_ptr<SoundFileDecoder> ClipPreloader::Take(std::string_view resourcePath) {
    const auto found =
        std::find_if(queue_.begin(), queue_.end(), [&](const Pending& p) { return p.path == resourcePath; });
    if (found == queue_.end()) return nullptr;
    std::unique_ptr<SoundFileDecoder> decoder = std::move(found->decoder);
    queue_.erase(found);
    return decoder;
}

}  // namespace plat
