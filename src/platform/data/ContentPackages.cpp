/*
 * Tracks how far each package's download has come and starts one when a scene that needs it is
 * asked about. Assign ties scenes to packages; SceneArrived looks the scene up and may call the
 * fetcher, whose answers through Progress, Arrived or Failed move the package's state. With no
 * fetcher set, a scene or package counts as fully arrived.
 */
#include "platform/data/ContentPackages.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Resources.h"

namespace plat {

ContentPackages& ContentPackages::Get() {
    static ContentPackages packages;
    return packages;
}

ContentPackages::Package& ContentPackages::Named(const std::string& package) {
    return packages_[package];
}

void ContentPackages::Assign(const std::string& package, const std::vector<std::string>& scenes) {
    // Makes the entry even when no scene is listed, since IsArrived takes a name without an entry
    // as arrived.
    Named(package);
    for (const std::string& scene : scenes) packageOfScene_[scene] = package;
}

float ContentPackages::SceneArrived(const std::string& scene) {
    if (!fetch_) return 1;
    const auto found = packageOfScene_.find(scene);
    if (found == packageOfScene_.end()) return 1;
    Package& package = Named(found->second);
    switch (package.state) {
        case State::Arrived:
            return 1;
        case State::Arriving:
            return package.fraction;
        case State::Failed:
            // Real time keeps the pause running while game time stands still. A failure at 10.0 s
            // still returns the old fraction at 12.9 s and falls through to a new download at 13.0
            // s.
            if (Time::RealNow() - package.failedAt < kRetrySeconds) return package.fraction;
            [[fallthrough]];
        // The state turns to Arriving before the fetcher is called: Progress ignores other states,
        // and an answer given inside the call must not be overwritten afterwards.
        case State::Absent:
            package.state = State::Arriving;
            package.fraction = 0;
            Log::Info("Content: downloading the package \"" + found->second + "\"");
            fetch_(found->second);
            // The fetcher may have answered at once (a package already in the browser's cache).
            return package.state == State::Arrived ? 1 : package.fraction;
    }
    return 1;
}

bool ContentPackages::IsArrived(const std::string& package) const {
    const auto found = packages_.find(package);
    return !fetch_ || found == packages_.end() || found->second.state == State::Arrived;
}

void ContentPackages::Progress(const std::string& package, float fraction) {
    Package& named = Named(package);
    // Only a running download moves; the bar never runs backwards or reaches the end before arrival.
    if (named.state == State::Arriving) named.fraction = std::clamp(fraction, named.fraction, 0.99f);
}

void ContentPackages::Arrived(const std::string& package) {
    Package& named = Named(package);
    named.state = State::Arrived;
    named.fraction = 1;
    Resources::Get().ReleaseUnused();
    Log::Info("Content: the package \"" + package + "\" is here");
}

void ContentPackages::Failed(const std::string& package, const std::string& reason) {
    Package& named = Named(package);
    // Recorded before the handler runs, so that a SceneArrived call from inside it waits out the
    // pause instead of fetching again.
    named.state = State::Failed;
    named.failedAt = Time::RealNow();
    Log::Warning("Content: the package \"" + package + "\" could not be downloaded (" + reason +
                 "); trying again in " + std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    if (failureHandler_) failureHandler_(package, reason);
}

void ContentPackages::Reset() {
    fetch_ = nullptr;
    failureHandler_ = nullptr;
    packages_.clear();
    packageOfScene_.clear();
}

}  // namespace plat
