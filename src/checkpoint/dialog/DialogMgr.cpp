#include "checkpoint/dialog/DialogMgr.h"

#include "checkpoint/Effects.h"
#include "checkpoint/ViewSetters.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"

namespace {
// Binds the button named `name` below `group` to `click` while the box lives.
void Bind(const plat::Handle<plat::SceneObject>& group, const char* name, DialogMgr& box,
          std::function<void()> click) {
    plat::SceneObject* root = group.Get();
    plat::SceneObject* object = root ? root->FindDeep(name) : nullptr;
    auto* button = object ? object->GetComponent<plat::Button>() : nullptr;
    if (!button) return;
    button->OnClick().Add([life = box.LifeToken(), click = std::move(click)] {
        if (life->alive) click();
    });
}
}  // namespace

std::vector<std::string_view> DialogMgr::Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        if (i + length > text.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k) {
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
    Bind(tipBtns, "Continue", *this, [this] { Click_Continue(); });
    Bind(guideBtns, "Next", *this, [] {
        if (GuideMgr* guide = GuideMgr::Instance.Get()) guide->Click_Next();
    });
    Bind(guideBtns, "Skip", *this, [] {
        if (GuideMgr* guide = GuideMgr::Instance.Get()) guide->Clikc_Skip();
    });
    HideDialog();
}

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
    ShowIf(content, false);
    ShowIf(mask, false);
    continueAction = nullptr;
}

void DialogMgr::SetAction(std::function<void()> action) {
    continueAction = std::move(action);
}

void DialogMgr::Click_Continue() {
    if (continueAction) {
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
    const bool guided = GuideMgr::guiding;
    waitSecond = guided ? kGuidedCharSeconds : kCharSeconds;
    // The label shows a copy, in the player's language: the text may be replaced by a new dialog while
    // this one types.
    const std::string full = GameText::Translated(dialog_Str);
    std::string shown;
    shown.reserve(full.size());  // typing then never allocates
    for (std::string_view character : Characters(full)) {
        shown.append(character);
        SetText(dialog_Text, shown);
        co_await plat::WaitRealSeconds{waitSecond};
    }
    PlayVoice(false);
    if (type != Dialog_Type::Dialogue) co_return;
    co_await plat::WaitRealSeconds{guided ? kGuidedLingerSeconds : kLingerSeconds};
    if (continueAction) {
        auto action = continueAction;
        action();
    }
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
        .Operation("HideDialog", &DialogMgr::HideDialog)
        .Operation("Click_Continue", &DialogMgr::Click_Continue);
}
