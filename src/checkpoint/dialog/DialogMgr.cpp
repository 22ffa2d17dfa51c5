/*
 * Shows one text at a time in the dialog box and types it out character by character in a task.
 * SetAction and PlaceBox prepare a dialog, ShowDialog starts the typing, and HideDialog ends it,
 * dropping the action and the chosen place. Tips and guide texts stay open after typing until
 * something closes them, while a spoken line runs its action and closes itself. The typing task,
 * the tap handler and the closing code share typing_ and typed_.
 */
#include "checkpoint/dialog/DialogMgr.h"

#include <cmath>

#include "checkpoint/day/DayModel.h"
#include "checkpoint/services/Effects.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewSetters.h"
#include "shell/Constant.h"

// Returns views into `text`, not copies, so the caller must keep the text alive and unchanged
// while using them. Empty text gives an empty list.
std::vector<std::string_view> DialogMgr::Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xE4 >> 4 is 0xE, so three bytes. A
        // continuation byte such as 0x80 matches no pattern and counts as one.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A sequence cut off by the end of the text falls back to one byte, so substr and the loop
        // below stay inside it.
        if (i + length > text.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k) {
            // Continuation bytes look like 10xxxxxx. In E4 41 42 the second byte fails the test,
            // so E4 stands alone and 41 is read next as a character of its own.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

void DialogMgr::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    // The guide binds its own buttons (Next, Skip) of `guideBtns`.
    if (plat::SceneObject* tips = tipBtns.Get())
        plat::BindClick(tips->FindDeep("Continue"), *this, [this] { Click_Continue(); });
    // A tap on the dimmer or the box while a line types is a sign the player wants it.
    for (const auto* tappable : {&mask, &content})
        plat::BindClick(tappable->Get(), *this, [this] { Click_Box(); });
    // Must be read before HideDialog below, which moves the box to authoredPosition_.
    if (const plat::Rect* box = content ? plat::Rect::Of(*content) : nullptr)
        authoredPosition_ = box->AnchoredPosition();
    HideDialog();
}

// Leaves continueAction alone, so an action set beforehand belongs to this dialog. The old typing
// task is stopped first, or two tasks would write to the same label.
void DialogMgr::ShowDialog(Dialog_Type type, std::string str, bool masked) {
    StopTask(kTypewriter);
    dialog_Str = std::move(str);
    currentType = type;
    ShowIf(mask, masked);
    ShowIf(guideBtns, type == Dialog_Type::Guide);
    ShowIf(tipBtns, type == Dialog_Type::Tip);
    ShowIf(content, true);
    Constant::Instance().changeState(9);
    StartTask(ShowContent(), kTypewriter);
}

void DialogMgr::HideDialog() {
    StopTask(kTypewriter);
    // A task stopped halfway never reaches its own reset of typing_.
    typing_ = false;
    PlaceBox(BoxPlace::Authored);
    ShowIf(content, false);
    ShowIf(mask, false);
    continueAction = nullptr;
}

// Holds one action, replacing any earlier one; it lasts until HideDialog clears it.
void DialogMgr::SetAction(std::function<void()> action) {
    continueAction = std::move(action);
}

void DialogMgr::Click_Box() {
    if (!typing_) return;
    if (currentType == Dialog_Type::Dialogue) {
        // Restarting keeps quick taps from running two pulses that set the scale against each
        // other.
        StopTask("Pulse");
        StartTask(Pulse(), "Pulse");
    } else {
        // Nothing waits on the typing of a text the player closes: it can end here.
        StopTask(kTypewriter);
        typing_ = false;
        // typed_ holds the translated text, whereas dialog_Str is still the untranslated source.
        SetText(dialog_Text, typed_);
        PlayVoice(false);
    }
}

// Starts from the authored position each time, so repeated calls don't add up and x stays as
// authored.
void DialogMgr::PlaceBox(BoxPlace place) {
    plat::Rect* box = content ? plat::Rect::Of(*content) : nullptr;
    if (!box) return;
    plat::Vec2 at = authoredPosition_;
    if (place == BoxPlace::Top) at.y = kTopY;
    if (place == BoxPlace::Bottom) at.y = kBottomY;
    box->SetAnchoredPosition(at);
}

plat::Task DialogMgr::Pulse() {
    plat::Rect* box = content ? plat::Rect::Of(*content) : nullptr;
    if (!box) co_return;
    const plat::Handle<plat::SceneObject> object = content;
    // Time advances by a fixed 1/60 per frame, so the pulse lasts ten frames at whatever frame
    // rate. At t = 0.08 the sine is 1 and the scale peaks at 1.05.
    for (float t = 0; t < kPulseSeconds; t += 1.0f / 60.0f) {
        // Up and back down over the pulse: a quick swell that says the tap was seen.
        const float swell = 1.0f + (kPulseScale - 1.0f) * std::sin(3.14159265f * t / kPulseSeconds);
        box->SetLocalScale({swell, swell, 1});
        co_await plat::WaitFrame{};
        // The box may be destroyed during the wait, which would leave the raw `box` pointer
        // dangling.
        if (!object) co_return;
    }
    // The last step, t = 0.15, still leaves a scale of about 1.01.
    box->SetLocalScale({1, 1, 1});
}

void DialogMgr::Click_Continue() {
    if (continueAction) {
        // Runs a copy, because the action may itself replace or clear continueAction while it
        // executes.
        auto action = continueAction;
        action();
    }
    HideDialog();
    PlayVoice(false);
    PlayEffect(SoundClips::Select);
}

plat::Task DialogMgr::ShowContent() {
    SetText(dialog_Text, "");
    const Dialog_Type type = currentType;
    if (type != Dialog_Type::Dialogue) PlayVoice(true);
    // Read once, so typing speed and linger match. Twenty characters take 20 × 0.05 + 1 = 2
    // seconds in the guide and 20 × 0.1 + 0.5 = 2.5 seconds otherwise.
    const bool guided = DayModel::current.guiding;
    waitSecond = guided ? kGuidedCharSeconds : kCharSeconds;
    // The label shows a copy, in the player's language: the text may be replaced by a new dialog while
    // this one types.
    typed_ = GameText::Translated(dialog_Str);
    // The views from Characters point into this local copy, which lives as long as the task does.
    const std::string full = typed_;
    std::string shown;
    shown.reserve(full.size());  // typing then never allocates
    typing_ = true;
    for (std::string_view character : Characters(full)) {
        shown.append(character);
        SetText(dialog_Text, shown);
        co_await plat::WaitRealSeconds{waitSecond};
    }
    typing_ = false;
    PlayVoice(false);
    // Tips and guide texts stop here with the box still open.
    if (type != Dialog_Type::Dialogue) co_return;
    co_await plat::WaitRealSeconds{guided ? kGuidedLingerSeconds : kLingerSeconds};
    if (continueAction) {
        auto action = continueAction;
        action();
    }
    // Comes last because it stops the task named kTypewriter, which is this one.
    HideDialog();
}

void DialogMgr::RegisterType() {
    plat::Registry::Get()
        .Register<DialogMgr>("DialogMgr")
        .Field("mask", &DialogMgr::mask)
        .Field("content", &DialogMgr::content)
        .Field("dialog_Text", &DialogMgr::dialog_Text)
        .Field("guideBtns", &DialogMgr::guideBtns)
        .Field("tipBtns", &DialogMgr::tipBtns)
        .Field("dialog_Str", &DialogMgr::dialog_Str)
        .Field("currentType", &DialogMgr::currentType)
        .Field("waitSecond", &DialogMgr::waitSecond)
        .ReadOnly("continueAction", [](const DialogMgr& d) { return static_cast<bool>(d.continueAction); })
        .ReadOnly("shown", [](const DialogMgr& d) { return d.content && d.content->ActiveSelf(); })
        .ReadOnly("typing", [](const DialogMgr& d) { return d.Typing(); })
        .Operation("HideDialog", &DialogMgr::HideDialog)
        .Operation("Click_Continue", &DialogMgr::Click_Continue);
}
