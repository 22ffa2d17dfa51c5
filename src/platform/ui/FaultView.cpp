#include "platform/ui/FaultView.h"

#include "platform/core/Engine.h"
#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace plat {

FaultView::FaultView(Engine& engine) : engine_(engine) {
    Faults::SetViewer([this](std::string_view reason) {
        // A broken card layout must not report itself onto the card it is building.
        if (!building_) pending_.emplace_back(reason);
    });
    hook_ = engine_.AddHook(Engine::Phase::LateUpdate, [this] { ShowPending(); });
}

FaultView::~FaultView() {
    Faults::SetViewer(nullptr);
    engine_.RemoveHook(hook_);
}

bool FaultView::Showing() const {
    const SceneObject* card = card_.Get();
    return card && card->ActiveSelf();
}

void FaultView::ShowPending() {
    if (pending_.empty() || layoutPath_.empty() || unbuildable_) return;
    if (!card_ && !Build()) return;
    shown_.insert(shown_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::string text;
    for (std::size_t i = 0; i < shown_.size() && i < kMaxShownReasons; ++i)
        text.append(i ? "\n" : "").append(shown_[i]);
    if (shown_.size() > kMaxShownReasons) text += "\n… +" + std::to_string(shown_.size() - kMaxShownReasons);
    // Checked when built; the card is the engine's own, but a game could still destroy parts of it.
    if (SceneObject* reasons = card_->Find(kReasonsPath)) {
        if (Label* label = reasons->GetComponent<Label>()) label->SetText(std::move(text));
    }
    card_->SetActive(true);
}

bool FaultView::Build() {
    building_ = true;
    SceneObject* card = Layout::Instantiate(layoutPath_);
    building_ = false;
    SceneObject* reasons = card ? card->Find(kReasonsPath) : nullptr;
    SceneObject* close = card ? card->Find(kCloseButtonPath) : nullptr;
    if (!reasons || !reasons->GetComponent<Label>() || !close || !close->GetComponent<Button>()) {
        Log::Error("The fault card '" + layoutPath_ + "' cannot be built (it needs a label at '" +
                   kReasonsPath + "' and a button at '" + kCloseButtonPath + "'); faults are only logged");
        if (card) SceneObject::Destroy(card);
        unbuildable_ = true;
        pending_.clear();
        return false;
    }
    card->SetName(kObjectName);
    card->MarkSurviveLoads();
    close->GetComponent<Button>()->OnClick().Add([this] { Close(); });
    card_ = card;
    return true;
}

void FaultView::Close() {
    shown_.clear();
    if (SceneObject* card = card_.Get()) card->SetActive(false);
}

}  // namespace plat
