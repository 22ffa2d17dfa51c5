/*
 * Fills the desk's papers and today's list, and runs the guard's questions to the visitor. The
 * paper views only display what they are given and check nothing. The checklist's toggles decide
 * whether the ask button shows; pressing it picks one answer from the visitor's state, keeps it on
 * the answers card and speaks it through the dialog. A forgotten paper reaches the desk through an
 * action left with that dialog.
 */
#include "checkpoint/desk/DeskViews.h"

#include "checkpoint/desk/AnswersCard.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/Effects.h"
#include "platform/core/Registry.h"
#include "platform/data/Layout.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

// ---- papers

void IDItem::SetID(const plat::SpritePtr& img, const std::string& nameStr, const std::string& idStr,
                   const std::string& dateStr) {
    SetPicture(photo, img);
    SetText(name, nameStr);
    SetText(id, idStr);
    SetText(date, dateStr);
}

void IDItem::RegisterType() {
    plat::Registry::Get()
        .Register<IDItem>("IDItem")
        .Field("photo", &IDItem::photo)
        .Field("name", &IDItem::name)
        .Field("id", &IDItem::id)
        .Field("date", &IDItem::date);
}

// `really` decides only the stamp. Photo and texts appear as passed in, so a double's wrong
// details stay visible for the guard to find.
void RequestItem::Set_Request(bool really, const plat::SpritePtr& img, const std::string& nameStr,
                              const std::string& apartmentStr, const std::string& reasonStr) {
    SetPicture(photo, img);
    SetText(name, nameStr);
    SetText(apartment, apartmentStr);
    SetText(reason, reasonStr);
    ShowIf(logo, really);
}

void RequestItem::RegisterType() {
    plat::Registry::Get()
        .Register<RequestItem>("RequestItem")
        .Field("photo", &RequestItem::photo)
        .Field("name", &RequestItem::name)
        .Field("apartment", &RequestItem::apartment)
        .Field("reason", &RequestItem::reason)
        .Field("logo", &RequestItem::logo);
}

// ---- today's list

void TodayItem::Init(const plat::SpritePtr& s, const std::string& n, const std::string& a) {
    SetPicture(photo, s);
    SetText(name, n);
    SetText(apartment, a);
}

void TodayItem::RegisterType() {
    plat::Registry::Get()
        .Register<TodayItem>("TodayItem")
        .Field("photo", &TodayItem::photo)
        .Field("name", &TodayItem::name)
        .Field("apartment", &TodayItem::apartment);
}

void TodaylistItem::Init(const std::vector<int>& todaylist) {
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    if (!roster) return;
    for (int n : todaylist) {
        // A number outside the neighbour table is skipped, since it would index past the vector;
        // the remaining rows are still made.
        if (n < 0 || n >= static_cast<int>(roster->characterInfos.size())) continue;
        plat::SceneObject* row = plat::Layout::Instantiate(item, content.Get());
        TodayItem* view = row ? row->GetComponent<TodayItem>() : nullptr;
        if (!view) continue;
        // Rows show the registered neighbour's face, name and apartment, whoever later comes to
        // the window under that name.
        const VisitorTemplate& real = roster->characterInfos[n].neighbor;
        view->Init(plat::Resources::Get().LoadSprite(real.face), real.name, real.apartment);
    }
}

void TodaylistItem::RegisterType() {
    plat::Registry::Get()
        .Register<TodaylistItem>("TodaylistItem")
        .Field("item", &TodaylistItem::item)
        .Field("content", &TodaylistItem::content);
}

// ---- questions

void ChecklistItem::Awake() {
    for (const auto* option : Options()) {
        if (plat::Toggle* toggle = option->Get()) {
            // The new value is ignored because CheckOptions reads every toggle again: clearing one
            // must leave the button up while another is still ticked.
            plat::BindWhileAlive(toggle->OnValueChanged(), *this, [this](bool) { CheckOptions(); });
        }
    }
    plat::BindClick(inquiry.Get(), *this, [this] { Click_Inquiry(); });
}

void ChecklistItem::Start() {
    Init();
}

void ChecklistItem::Init() {
    canInquiry = false;
    for (const auto* option : Options()) {
        // Cleared without notifying, as each change would otherwise run CheckOptions and play the
        // select sound.
        if (plat::Toggle* toggle = option->Get()) toggle->SetIsOnWithoutNotify(false);
    }
    ShowIf(inquiry, false);
}

void ChecklistItem::CheckOptions() {
    PlayEffect(SoundClips::Select);
    // Starts from false and is raised by any ticked toggle, so unticking the last one hides the
    // button again.
    canInquiry = false;
    for (const auto* option : Options()) {
        if (plat::Toggle* toggle = option->Get(); toggle && toggle->IsOn()) canInquiry = true;
    }
    ShowIf(inquiry, canInquiry);
}

void ChecklistItem::Click_Inquiry() {
    GameCanvas* desk = GameCanvas::Instance.Get();
    // The checklist closes before the visitor and dialog are looked up, so it goes away even when
    // there is nobody to ask.
    if (desk) ShowIf(desk->view_Checklist, false);
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    Character* visitor = roster ? roster->character.Get() : nullptr;
    DialogMgr* dialog = DialogMgr::Instance.Get();
    if (!visitor || !dialog) return;
    auto ticked = [](const plat::Handle<plat::Toggle>& t) { return t && t->IsOn(); };
    // A paper not handed over is handed over once the answer closes.
    auto handOver = [](bool request) {
        // Only the flag is captured. The action runs later, when the visitor or desk seen now may
        // be gone, so both are looked up again at that moment.
        return [request] {
            CharacterMgr* mgr = CharacterMgr::Instance.Get();
            Character* now = mgr ? mgr->character.Get() : nullptr;
            GameCanvas* table = GameCanvas::Instance.Get();
            if (!now || !table) return;
            (request ? now->showRequest : now->showID) = true;
            ShowIf(request ? table->obj_Request : table->obj_ID, true);
        };
    };
    const char* answer = nullptr;
    int question = 0;
    std::function<void()> then;
    // Chooses the answer about a paper. With the ID ticked and `showID` false, the visitor says he
    // forgot it and `then` becomes handOver(false), which sets `showID` and shows the ID on the
    // desk. If it was already handed over, the answer depends on whether he is real, and `then`
    // stays empty.
    const auto aboutPaper = [&](bool handed, bool request) {
        if (!handed) {
            answer = kForgotText;
            then = handOver(request);
        } else {
            answer = visitor->really ? kPapersFineText : kPapersLaughText;
        }
    };
    // The order of these branches is the priority: with both looks and today ticked, only looks is
    // asked. `question` must match the card's line numbers, and the ID branch relies on its
    // initial 0.
    if (ticked(option_ID)) {
        aboutPaper(visitor->showID, false);
    } else if (ticked(option_Look)) {
        question = 1;
        answer = visitor->really ? kLooksFineText : kLooksLaughText;
    } else if (ticked(option_Request)) {
        question = 2;
        aboutPaper(visitor->showRequest, true);
    } else if (ticked(option_Todays)) {
        // This answer follows the visitor's `todays` flag alone, not whether he is real.
        question = 3;
        answer = visitor->todays ? kTodayText : kNotTodayText;
    }
    // Reached with no answer when nothing is ticked; then nothing is kept or spoken.
    if (!answer) return;
    // The card is optional, and the untranslated text is passed because Keep translates it itself.
    if (AnswersCard* card = AnswersCard::Instance.Get()) card->Keep(question, answer);
    // The action is set before the dialog is shown, so it is in place however soon the dialog
    // closes. Without one, SetAction is not called at all.
    if (then) dialog->SetAction(std::move(then));
    dialog->ShowDialog(Dialog_Type::Dialogue, answer, true);
}

void ChecklistItem::RegisterType() {
    plat::Registry::Get()
        .Register<ChecklistItem>("ChecklistItem")
        .Field("inquiry", &ChecklistItem::inquiry)
        .Field("option_ID", &ChecklistItem::option_ID)
        .Field("option_Look", &ChecklistItem::option_Look)
        .Field("option_Request", &ChecklistItem::option_Request)
        .Field("option_Todays", &ChecklistItem::option_Todays)
        .Field("canInquiry", &ChecklistItem::canInquiry)
        .Operation("Init", &ChecklistItem::Init)
        .Operation("CheckOptions", &ChecklistItem::CheckOptions)
        .Operation("Click_Inquiry", &ChecklistItem::Click_Inquiry);
}
