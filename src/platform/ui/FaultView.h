#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace plat {

class Engine;
class SceneObject;

// Shows the player the faults of packaged data met during the run (see Faults): a card built from a
// layout, whose own texts say what happened in the player's words, listing the technical reasons below
// them, over every screen until the player closes it. A fault met after that opens it again. The
// engine's service (engine.Service<FaultView>()); nothing is shown until a layout is given.
class FaultView {
  public:
    static constexpr const char* kObjectName = "FaultView";
    // Below the card's root: the label of the reasons and the button that closes the card.
    static constexpr const char* kReasonsPath = "Card/Detail";
    static constexpr const char* kCloseButtonPath = "Card/CloseBtn";
    // More reasons than this, or than the label's rect holds, are summed up in one last line; a longer
    // reason is cut. The log has them all, whole.
    static constexpr std::size_t kMaxShownReasons = 6;
    static constexpr std::size_t kMaxReasonBytes = 240;

    explicit FaultView(Engine& engine);
    ~FaultView();
    FaultView(const FaultView&) = delete;
    FaultView& operator=(const FaultView&) = delete;

    void SetLayout(std::string layoutPath) { layoutPath_ = std::move(layoutPath); }
    bool Showing() const;
    // The reasons on the card now, oldest first.
    const std::vector<std::string>& Reasons() const { return shown_; }

  private:
    // Faults can be met in the middle of building a layout; the card is built or updated afterwards,
    // once per frame.
    void ShowPending();
    bool Build();
    void Close();

    Engine& engine_;
    int hook_ = 0;
    std::string layoutPath_;
    std::vector<std::string> pending_;
    std::vector<std::string> shown_;
    Handle<SceneObject> card_;
    bool building_ = false;
    bool unbuildable_ = false;
};

}  // namespace plat
