/*
 * Runs the desk screen. A button click arrives as a name, is looked up in a route table and then
 * in a chain of special names, and ends in views shown or hidden, a guide step, a screen code or a
 * call to another service. Events from DayModel::current put the papers on the desk and take them
 * away, the sliders write their settings through DataMgr, and a task animates the album progress
 * and books a new photo. Awake binds buttons, sliders and events; Start then sets the opening
 * state of the views and fills in the stored values.
 */
#include "checkpoint/desk/GameCanvas.h"

#include <algorithm>

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/day/DayModel.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/Effects.h"
#include "checkpoint/services/RouterButtons.h"
#include "checkpoint/services/SceneFlow.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"
#include "shell/Constant.h"

namespace {

// What a desk button does after the shared click sound: views it shows and hides, and then either a
// guide step (while the walkthrough runs, for the paper and list buttons) or a screen code.
struct Route {
    // Compared exactly with the name Button_Click receives; the first match wins, so a name
    // repeated further down the table would never be reached.
    const char* name;
    // Pointers to members rather than to objects, so the table can be constexpr and is applied to
    // whichever desk handles the click.
    plat::Handle<plat::SceneObject> GameCanvas::*show = nullptr;
    plat::Handle<plat::SceneObject> GameCanvas::*hide = nullptr;
    // Not sent when the row is a guide step and the walkthrough is running.
    int code = 0;  // 0: none
    // Swaps the screen code for AdvanceGuide while DayModel::current.guiding is set; outside the
    // walkthrough the row sends its code as usual.
    bool guideStep = false;
    // The register is a paper folder: opening and closing it both sound like one.
    bool folder = false;
};

// One row per plain open or close button. "Today", for example, shows view_Todays and hides
// obj_Today, then advances the guide during the walkthrough or sends code 9 otherwise;
// "TodayClose" swaps the two back and sends 8.
constexpr Route kRoutes[] = {
    {"Checklist", &GameCanvas::view_Checklist, nullptr, 10},
    {"ChecklistClose", nullptr, &GameCanvas::view_Checklist, 9},
    {"Phone", &GameCanvas::view_Phone, nullptr, 11},
    {"PhoneClose", nullptr, &GameCanvas::view_Phone, 7},
    {"Photos", &GameCanvas::view_Photos, nullptr, 12},
    {"PhotosClose", nullptr, &GameCanvas::view_Photos, 0},
    {"Floor", &GameCanvas::view_Info, nullptr, 6, true, true},
    {"FloorClose", nullptr, &GameCanvas::view_Info, 4, true, true},
    {"ID", &GameCanvas::view_ID, nullptr, 8, true},
    {"IDClose", nullptr, &GameCanvas::view_ID, 6, true},
    {"Request", &GameCanvas::view_Request, nullptr, 7, true},
    {"RequestClose", nullptr, &GameCanvas::view_Request, 8, true},
    {"Today", &GameCanvas::view_Todays, &GameCanvas::obj_Today, 9, true},
    {"TodayClose", &GameCanvas::obj_Today, &GameCanvas::view_Todays, 8, true},
    // The new-photo card closes with its own button and sends no screen code.
    {"NewPhotoClose", nullptr, &GameCanvas::view_NewPhoto, 0},
};

// The lambda keeps the bare `name` pointer, so the text must outlive the binding; the callers pass
// string literals.
void OnClick(const plat::Handle<plat::SceneObject>& object, GameCanvas& desk, const char* name) {
    plat::BindClick(object.Get(), desk, [&desk, name] { desk.Button_Click(name); });
}

// Opens a rewarded video; once it is watched, the wall's note that offered it gives way to what it shows.
void RevealAfterVideo(plat::Handle<plat::SceneObject> GameCanvas::*offer,
                      plat::Handle<plat::SceneObject> GameCanvas::*reward) {
    // The callback runs when the video is done, and by then the desk that asked may be gone. It
    // therefore captures just the two member pointers and looks the desk up again through
    // Instance, doing nothing if there is none.
    Constant::Instance().openVideo([offer, reward] {
        GameCanvas* desk = GameCanvas::Instance.Get();
        if (!desk) return;
        ShowIf(desk->*offer, false);
        ShowIf(desk->*reward, true);
    });
}

}  // namespace

void GameCanvas::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    BindRouterButtons(GameObject(), *this, [this](const std::string& name) { Button_Click(name); });
    // The papers and the list on the desk are buttons themselves and keep their field names.
    OnClick(obj_ID, *this, "ID");
    OnClick(obj_Request, *this, "Request");
    OnClick(obj_Today, *this, "Today");
    OnClick(obj_Pause, *this, "Pause");
    // Both slider handlers ignore the value passed in and read the slider itself, which lets
    // Changed_Sound and Changed_Music work without arguments.
    if (plat::Slider* slider = soundSlider.Get()) {
        plat::BindWhileAlive(slider->OnValueChanged(), *this, [this](float) { Changed_Sound(); });
    }
    if (plat::Slider* slider = musicSlider.Get()) {
        plat::BindWhileAlive(slider->OnValueChanged(), *this, [this](float) { Changed_Music(); });
    }
    ListenToTheDay();
}

// The papers lie on the desk while the visitor stands at the window with them.
void GameCanvas::ListenToTheDay() {
    DayModel& day = DayModel::current;
    // A flag that is false leaves its paper as it is instead of hiding it, so papers handed over
    // one after the other add up on the desk.
    day.Listen<PapersHandedOverEvent>(*this, [this](const PapersHandedOverEvent& e) {
        if (e.showID) ShowIf(obj_ID, true);
        if (e.showRequest) ShowIf(obj_Request, true);
    });
    // Clears the last visitor's papers from the desk before the next one hands over his own.
    // Enlarged views are left alone here, unlike on an arrest.
    day.Listen<VisitorWalkingInEvent>(*this, [this](const VisitorWalkingInEvent&) {
        ShowIf(obj_ID, false);
        ShowIf(obj_Request, false);
    });
    // An arrest can come while a paper is being read, so the enlarged views close together with
    // the papers they belong to.
    day.Listen<VisitorArrestedEvent>(*this, [this](const VisitorArrestedEvent&) {
        ShowIf(obj_ID, false);
        ShowIf(obj_Request, false);
        ShowIf(view_ID, false);
        ShowIf(view_Request, false);
    });
    // The event's contents are not used: the label is reread from DayModel and shows the count as
    // it stands when this handler runs.
    day.Listen<EscapeCountedEvent>(*this, [this](const EscapeCountedEvent&) { Update_EscapeInfo(); });
}

void GameCanvas::Start() {
    // obj_Today and obj_Pause are not in this list and keep the state the scene gives them.
    for (auto* view : {&obj_ID, &obj_Request, &view_Info, &view_Request, &view_ID, &view_Todays, &view_Result,
                       &view_Phone, &view_Checklist, &view_Photos, &view_NewPhoto}) {
        ShowIf(*view, false);
    }
    // Handled apart from the list above because this handle points to an Animator, not to a
    // SceneObject.
    if (plat::Animator* paused = view_Paused.Get()) paused->GameObject().SetActive(false);
    // Set without notifying, since the change handlers bound in Awake would otherwise write the
    // value just loaded straight back to DataMgr.
    if (plat::Slider* slider = soundSlider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(DataMgr::Sound()));
    if (plat::Slider* slider = musicSlider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(DataMgr::Music()));
    Update_EscapeInfo();
}

// Table names are tried first and return from inside the loop; other names fall through to the
// chain below, and a name found in neither does nothing beyond the click sound.
void GameCanvas::Button_Click(const std::string& name) {
    PlayEffect(SoundClips::Select);
    for (const Route& route : kRoutes) {
        if (name != route.name) continue;
        if (route.folder) Play_Folder();
        if (route.show) ShowIf(this->*route.show, true);
        if (route.hide) ShowIf(this->*route.hide, false);
        // During the walkthrough "ID" advances the guide instead of sending 8. "Phone" is no guide
        // step and sends 11 in either case.
        if (route.guideStep && DayModel::current.guiding) {
            DayModel::current.AdvanceGuide();
        } else if (route.code != 0) {
            Constant::Instance().changeState(route.code);
        }
        return;
    }
    // Without a live DialogMgr the dial button just clicks.
    if (name == "PhoneDial") {
        if (DialogMgr* dialog = DialogMgr::Instance.Get()) {
            dialog->SetAction([] {});
            dialog->ShowDialog(Dialog_Type::Dialogue, kPhoneText, true);
        }
    } else if (name == "Pause") {
        // Stays hidden until HidePaused brings it back, so the desk offers no second pause while
        // the paused view is up or closing.
        ShowIf(obj_Pause, false);
        if (plat::Animator* paused = view_Paused.Get()) {
            paused->GameObject().SetActive(true);
            paused->Play("Show");  // it was left hidden by the last resume
        }
        DayModel::current.Send(DeskPausedEvent{});
        // Resume sends the same code, so the number alone does not tell the receiver which of the
        // two happened.
        Constant::Instance().changeState(5);
    } else if (name == "Resume") {
        // A second tap while the view is already closing changes nothing.
        if (IsInvoking("HidePaused")) return;
        if (plat::Animator* paused = view_Paused.Get()) paused->SetTrigger("Hide");
        // The view stays active for kResumeSeconds so that the "Hide" animation can be seen;
        // switching it off at once would cut it short. The name must match the one IsInvoking
        // checks above, or repeated taps would no longer be caught.
        Invoke("HidePaused", kResumeSeconds);
        Constant::Instance().changeState(5);
    } else if (name == "Hint") {
        if (CharacterMgr* roster = CharacterMgr::Instance.Get()) roster->recognition();
    } else if (name == "Home") {
        SceneFlow::LeaveDay(GameObject().GetScene()->Name());
    } else if (name == "Retry") {
        // The day this desk belongs to again: "Game", or the challenge day it was opened as.
        SceneFlow::LoadThroughLoading(GameObject().GetScene()->Name());
    }
}

void GameCanvas::Play_Folder() {
    PlayEffect(SoundClips::Folder);
}

void GameCanvas::PlaySound() {
    PlayEffect(SoundClips::Select);
}

// The cast drops the fraction, so a slider at 7.9 is stored as 7; Changed_Music does the same.
void GameCanvas::Changed_Sound() {
    if (plat::Slider* slider = soundSlider.Get()) DataMgr::SetSound(static_cast<int>(slider->Value()));
}

void GameCanvas::Changed_Music() {
    if (plat::Slider* slider = musicSlider.Get()) DataMgr::SetMusic(static_cast<int>(slider->Value()));
}

void GameCanvas::Update_EscapeInfo() {
    SetText(escapeCount, std::to_string(DayModel::current.escape_Count));
}

// The arguments are captures, escapes, wrong decisions and score, in that order. The texts are
// filled before the view is shown, so it does not appear with old figures.
void GameCanvas::SetResult(const std::string& str1, const std::string& str2, const std::string& str3,
                           const std::string& str4) {
    SetText(capture_Text, str1);
    SetText(escape_Text, str2);
    SetText(wrong_Text, str3);
    SetText(score_Text, str4);
    ShowIf(view_Result, true);
}

// `value` is a percentage: 45 fills 0.45 of the bar and reads "45/100". It is not clamped here.
void GameCanvas::ShowProgress(int value) {
    if (plat::Picture* fill = progressFill.Get()) fill->SetFillAmount(static_cast<float>(value) / 100.0f);
    SetText(progressText, std::to_string(value) + "/100");
}

// The album holds one photo per neighbour in the roster. Once the count reaches the roster's size
// there is nothing left to earn and the bar is hidden; a missing roster counts as size 0.
void GameCanvas::SetProgress() {
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    const int neighbors = roster ? static_cast<int>(roster->characterInfos.size()) : 0;
    if (DataMgr::PhotoCount() >= neighbors) {
        ShowIf(progress, false);
        return;
    }
    ShowIf(progress, true);
    // An earlier run is stopped first, as two tasks at once would both write the bar and could
    // both book a photo.
    StopTask("Progressing");
    StartTask(Progressing(), "Progressing");
}

// Counts the bar up from 0, then turns 100 points into one photo. With 60 stored it stops at 60
// and returns; with 130 it fills to 100, stores 30 as the rest, shows "30/100" and adds one photo.
// Nothing is stored until the bar has filled, so a run stopped earlier leaves the saved progress
// untouched.
plat::Task GameCanvas::Progressing() {
    ShowProgress(0);
    const int target = std::clamp(DataMgr::PhotoProgress(), 0, 100);
    DayModel::current.Send(AlbumChangedEvent{});
    for (int shown = 0; shown < target;) {
        ShowProgress(++shown);
        co_await plat::WaitRealSeconds{kProgressStepSeconds};
    }
    // Reads the store again because `target` was clamped to 100 and no longer holds any surplus.
    if (DataMgr::PhotoProgress() < 100) co_return;
    DataMgr::SetPhotoProgress(DataMgr::PhotoProgress() - 100);
    ShowProgress(DataMgr::PhotoProgress());
    DataMgr::SetPhotoCount(DataMgr::PhotoCount() + 1);
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    // Photos are numbered from 0, so the newest one is the count less one: going from 3 photos to
    // 4 earns index 3, the neighbour's place in characterInfos.
    const int earned = DataMgr::PhotoCount() - 1;
    if (roster && earned < static_cast<int>(roster->characterInfos.size())) {
        const auto& photos = roster->characterInfos[earned].doppel_Photos;
        // The card uses the second photo in the list, hence the check for more than one. With
        // fewer the icon keeps its former sprite and the card still opens.
        if (plat::Picture* icon = photoIcon.Get(); icon && photos.size() > 1)
            icon->SetSprite(plat::Resources::Get().LoadSprite(photos[1]));
    }
    // Sent after the new count is stored, so a listener that reads DataMgr finds the added photo.
    DayModel::current.Send(AlbumChangedEvent{});
    ShowIf(view_NewPhoto, true);
}

// Swaps wrbutton for wrcount, but not before the video's callback runs; ViewObjectives does the
// same with goalbutton and goalpanel.
void GameCanvas::querycondition() {
    RevealAfterVideo(&GameCanvas::wrbutton, &GameCanvas::wrcount);
}

void GameCanvas::ViewObjectives() {
    RevealAfterVideo(&GameCanvas::goalbutton, &GameCanvas::goalpanel);
}

// The second half of Resume, run after the delay. It undoes what Pause did: the pause button
// returns and the paused view goes inactive.
void GameCanvas::HidePaused() {
    ShowIf(obj_Pause, true);
    if (plat::Animator* paused = view_Paused.Get()) paused->GameObject().SetActive(false);
}

// Names come in the order of the table, with view_Paused last, whatever order the player opened
// them in. Empty handles are skipped.
std::vector<std::string> GameCanvas::OpenViews() const {
    std::vector<std::string> open;
    const std::pair<const char*, const plat::Handle<plat::SceneObject>*> views[] = {
        {"view_Info", &view_Info},     {"view_Request", &view_Request},     {"view_ID", &view_ID},
        {"view_Todays", &view_Todays}, {"view_Checklist", &view_Checklist}, {"view_Phone", &view_Phone},
        {"view_Photos", &view_Photos}, {"view_NewPhoto", &view_NewPhoto},   {"view_Result", &view_Result}};
    for (const auto& [name, view] : views) {
        if (*view && (*view)->ActiveSelf()) open.emplace_back(name);
    }
    if (view_Paused && view_Paused->GameObject().ActiveSelf()) open.emplace_back("view_Paused");
    return open;
}

void GameCanvas::RegisterType() {
    auto type = plat::Registry::Get().Register<GameCanvas>("GameCanvas");
    type.Field("goalpanel", &GameCanvas::goalpanel)
        .Field("goalbutton", &GameCanvas::goalbutton)
        .Field("wrcount", &GameCanvas::wrcount)
        .Field("wrbutton", &GameCanvas::wrbutton)
        .Field("view_Paused", &GameCanvas::view_Paused)
        .Field("view_Info", &GameCanvas::view_Info)
        .Field("view_Request", &GameCanvas::view_Request)
        .Field("view_ID", &GameCanvas::view_ID)
        .Field("view_Todays", &GameCanvas::view_Todays)
        .Field("view_Checklist", &GameCanvas::view_Checklist)
        .Field("view_Phone", &GameCanvas::view_Phone)
        .Field("view_Photos", &GameCanvas::view_Photos)
        .Field("view_NewPhoto", &GameCanvas::view_NewPhoto)
        .Field("view_Result", &GameCanvas::view_Result)
        .Field("obj_Pause", &GameCanvas::obj_Pause)
        .Field("obj_Request", &GameCanvas::obj_Request)
        .Field("obj_ID", &GameCanvas::obj_ID)
        .Field("obj_Today", &GameCanvas::obj_Today)
        .Field("soundSlider", &GameCanvas::soundSlider)
        .Field("musicSlider", &GameCanvas::musicSlider)
        .Field("escapeCount", &GameCanvas::escapeCount)
        .Field("capture_Text", &GameCanvas::capture_Text)
        .Field("escape_Text", &GameCanvas::escape_Text)
        .Field("wrong_Text", &GameCanvas::wrong_Text)
        .Field("score_Text", &GameCanvas::score_Text)
        .Field("progress", &GameCanvas::progress)
        .Field("progressFill", &GameCanvas::progressFill)
        .Field("progressText", &GameCanvas::progressText)
        .Field("photoIcon", &GameCanvas::photoIcon)
        .Operation("Play_Folder", &GameCanvas::Play_Folder)
        .Operation("PlaySound", &GameCanvas::PlaySound)
        .Operation("Update_EscapeInfo", &GameCanvas::Update_EscapeInfo)
        .Operation("SetProgress", &GameCanvas::SetProgress)
        .Operation("querycondition", &GameCanvas::querycondition)
        .Operation("ViewObjectives", &GameCanvas::ViewObjectives)
        .Operation("HidePaused", &GameCanvas::HidePaused);
    // Which views the player has open, for the driver.
    type.ReadOnly("open", [](const GameCanvas& desk) { return desk.OpenViews(); });
}
