#pragma once
#include <functional>
#include <string_view>

namespace plat {

// Broken packaged data that a player meets: a layout that cannot be built, art that is missing. Each
// distinct reason (naming the resource and, where there is one, the line or JSON path) is logged once
// per engine as an error and handed to the viewer, which shows it to the player.
class Faults {
  public:
    using Viewer = std::function<void(std::string_view reason)>;

    static void Report(std::string_view reason);
    // Replaces the viewer; an empty one leaves faults to the log.
    static void SetViewer(Viewer viewer);
    // Every fault counts as new again (a new engine starts a new run).
    static void Forget();
};

}  // namespace plat
