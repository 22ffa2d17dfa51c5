/*
 * Looks up sound files on the calling thread, decodes them on one worker, and hands the results
 * over in Install. The worker fills the entries of sounds_ in place, so both Install and the
 * destructor join it before the list is touched or destroyed.
 */
#include "platform/audio/ClipPrefetch.h"

#include <optional>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/data/Resources.h"

namespace plat {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

}  // namespace

ClipPrefetch::ClipPrefetch(const std::vector<std::string>& resourcePaths)
    : outputRate_(Mixer::Main().OutputRate()) {
    if (!kWorkerThread) return;
    Resources& resources = Resources::Get();
    for (const std::string& path : resourcePaths) {
        if (resources.IsCached<AudioClip>(AudioClip::CacheKey(path))) continue;
        if (std::optional<std::filesystem::path> file = resources.ResolveFile(path, {".wav", ".ogg"}))
            sounds_.push_back({path, std::move(*file), nullptr, {}});
    }
    if (sounds_.empty()) return;
    // sounds_ must not grow or shrink from here until Join, because the worker holds references
    // into it.
    worker_ = std::thread([this] {
        for (Sound& sound : sounds_)
            sound.clip = AudioClip::DecodePackaged(sound.file, outputRate_, &sound.error);
    });
}

ClipPrefetch::~ClipPrefetch() {
    Join();
}

void ClipPrefetch::Join() {
    if (worker_.joinable()) worker_.join();
}

void ClipPrefetch::Install() {
    Join();
    // The exchange comes first, so a call that finds another output rate also uses up the one
    // installation.
    if (std::exchange(installed_, true) || Mixer::Main().OutputRate() != outputRate_) return;
    for (Sound& sound : sounds_) AudioClip::Adopt(sound.path, std::move(sound.clip), sound.error);
    sounds_.clear();
}

}  // namespace plat
