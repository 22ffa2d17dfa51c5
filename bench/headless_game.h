#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/host/DesktopHost.h"

namespace bench {

// The real game as the headless app runs it (no drawing), on an in-memory store, its log kept off
// standard error. Whatever the store or the random draws should hold is set before `Run`.
class HeadlessGame {
  public:
    explicit HeadlessGame(plat::DesktopHostSettings settings = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Runs automation script lines in order, launching as a player would; empty when every line ran,
    // else the line that failed and why.
    std::string Run(std::span<const char* const> lines);
    void Step() { backend_->StepFrames(1); }
    plat::Engine& Engine() { return *engine_; }
    plat::HeadlessBackend& Backend() { return *backend_; }

  private:
    std::shared_ptr<plat::DesktopHost> host_;
    std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
    std::unique_ptr<plat::HeadlessBackend> backend_;
};

// The pointer's positions over `frames` frames as it glides from `from` to `to` and back, slowing at
// both ends.
std::vector<plat::Vec2> PointerSweep(plat::Vec2 from, plat::Vec2 to, int frames);

}  // namespace bench
