#include "platform/ui/FaultView.h"

#include "platform/core/Engine.h"
#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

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

namespace {

// A reason cut to kMaxReasonBytes at a character boundary: one huge name must not fill the card.
std::string Shortened(const std::string& reason) {
    if (reason.size() <= FaultView::kMaxReasonBytes) return reason;
    std::size_t end = FaultView::kMaxReasonBytes;
    while (end > 0 && (static_cast<unsigned char>(reason[end]) & 0xC0) == 0x80) --end;
    return reason.substr(0, end) + "…";
}

// The oldest reasons that fit the label's rect, the rest summed up in one last line.
void ShowFitting(Label& label, const std::vector<std::string>& reasons) {
    const float height = label.GetRect() ? label.GetRect()->Size().y : 0;
    auto fits = [&](const std::string& text) {
        label.SetText(text);
        return float(label.Lines().size()) * label.LineHeight() <= height;
    };
    auto withRest = [&](std::string text, std::size_t shown) {
        if (shown < reasons.size())
            text.append(shown ? "\n" : "").append("… +" + std::to_string(reasons.size() - shown));
        return text;
    };
    std::string text;
    std::size_t shown = 0;
    for (; shown < reasons.size() && shown < FaultView::kMaxShownReasons; ++shown) {
        std::string more = text + (shown ? "\n" : "") + Shortened(reasons[shown]);
        // The first reason is always shown: the card exists for it.
        if (shown > 0 && !fits(withRest(more, shown + 1))) break;
        text = std::move(more);
    }
    label.SetText(withRest(std::move(text), shown));
}

}  // namespace

void FaultView::ShowPending() {
    if (pending_.empty() || layoutPath_.empty() || unbuildable_) return;
    if (!card_ && !Build()) return;
    shown_.insert(shown_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Checked when built; the card is the engine's own, but a game could still destroy parts of it.
    if (SceneObject* reasons = card_->Find(kReasonsPath)) {
        if (Label* label = reasons->GetComponent<Label>()) ShowFitting(*label, shown_);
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
        // The faults themselves are in the log already; without a card the player would be left
        // before a screen that says nothing, so the run ends.
        Log::Error("The fault card '" + layoutPath_ + "' cannot be built (it needs a label at '" +
                   kReasonsPath + "' and a button at '" + kCloseButtonPath +
                   "'), so the faults above cannot be shown; the game ends");
        if (card) SceneObject::Destroy(card);
        unbuildable_ = true;
        pending_.clear();
        engine_.RequestExit(1);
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
