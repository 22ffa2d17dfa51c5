#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// Packaged data that arrives while the game runs. The browser build downloads the shell's data before
// the game starts and each game's pictures and sounds only when the game is first opened; a package
// is fetched once, and a failed download is tried again after a pause. Without a fetcher (the desktop,
// headless runs) every package is here from the start. Used from the game thread only.
class ContentPackages {
  public:
    // Between two tries of a download that failed (a phone's connection that dropped for a moment).
    static constexpr double kRetrySeconds = 3;

    static ContentPackages& Get();

    // The backend's: starts downloading a package; it answers through Progress, Arrived or Failed.
    using Fetcher = std::function<void(const std::string& package)>;
    void SetFetcher(Fetcher fetch) { fetch_ = std::move(fetch); }
    // Told each failed download's reason (the game shows it); the download is tried again later.
    using FailureHandler = std::function<void(const std::string& package, const std::string& reason)>;
    void SetFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

    // The scenes that show a package's content; a scene in none needs only the shell's data.
    void Assign(const std::string& package, const std::vector<std::string>& scenes);
    // How much of the scene's package is here, from 0 to 1. Asking starts its download if none runs.
    float SceneArrived(const std::string& scene);
    bool IsArrived(const std::string& package) const;

    void Progress(const std::string& package, float fraction);
    // Cached misses are dropped: a path asked for before it arrived resolves now.
    void Arrived(const std::string& package);
    void Failed(const std::string& package, const std::string& reason);

    // Forgets every package, the fetcher and the handler (a new run starts with all data here).
    void Reset();

  private:
    enum class State { Absent, Arriving, Arrived, Failed };
    struct Package {
        State state = State::Absent;
        float fraction = 0;
        double failedAt = 0;
    };
    Package& Named(const std::string& package);

    Fetcher fetch_;
    FailureHandler failureHandler_;
    std::unordered_map<std::string, Package> packages_;
    std::unordered_map<std::string, std::string> packageOfScene_;
};

}  // namespace plat
