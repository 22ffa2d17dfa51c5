/*
 * Runs the door lock and the panic alarm, and reports both to the rest of the game through
 * DayModel. Button clicks, the panic switch and day events lead into the same few methods. The
 * alarm runs in timed steps: Click_Panic starts it, Arrest looks for a visitor, Arrseting has him
 * taken, and Renew resets the panel and leads to the outcome tip. While panic_Disable is set,
 * further calls of Click_Panic are ignored.
 */
#include "checkpoint/door/DoorControl.h"

#include <string>

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/day/DayModel.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/door/ControlButton.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/Effects.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

namespace {
// Null when there is no roster or nobody at the window. It is asked again at each step because the
// visitor can change between them.
Character* Visitor() {
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    return roster ? roster->character.Get() : nullptr;
}
void PressButton(const plat::Handle<ControlButton>& button, void (DoorControl::*click)(), DoorControl& door) {
    ControlButton* control = button.Get();
    plat::BindClick(control ? &control->GameObject() : nullptr, door, [&door, click] { (door.*click)(); });
}
}  // namespace

void DoorControl::Awake() {
    // A copy that fails to claim the instance binds nothing, so clicks and events aren't handled
    // twice.
    if (!ClaimInstance(SecondCopy::RemovesItself)) return;
    PressButton(button_Lock, &DoorControl::Click_Lock, *this);
    PressButton(button_Unlock, &DoorControl::Click_Unlock, *this);
    // The switch calls the handler on every change of its state, the player's and the door's own.
    if (plat::Toggle* panic = toggle_Panic.Get()) {
        plat::BindWhileAlive(panic->OnValueChanged(), *this, [this](bool) { Click_Panic(); });
    }
    ListenToTheDay();
}

void DoorControl::ListenToTheDay() {
    DayModel& day = DayModel::current;
    // Every new visitor finds the door locked, and it is locked again behind one who went in.
    day.Listen<VisitorArrivedEvent>(*this, [this](const VisitorArrivedEvent&) { Lock(); });
    day.Listen<VisitorInsideEvent>(*this, [this](const VisitorInsideEvent&) { Lock(); });
    day.Listen<DeskPausedEvent>(*this, [this](const DeskPausedEvent&) { Lock(); });
    // The event says whether a neighbour or a double was taken, and Renew picks its tip by that.
    day.Listen<VisitorArrestedEvent>(*this, [this](const VisitorArrestedEvent& e) { Renew(e.really); });
    // The hint settles the visitor as the player would: a neighbour is let in, a double reported.
    day.Listen<RecognitionGrantedEvent>(*this, [this](const RecognitionGrantedEvent& e) {
        if (e.really) {
            Click_Unlock();
            return;
        }
        // If this turns the switch on, its handler has already raised the alarm and the call below
        // returns at panic_Disable. If it was on already, no change is reported and the call below
        // does the work.
        if (plat::Toggle* panic = toggle_Panic.Get()) panic->SetIsOn(true);
        Click_Panic();
    });
}

void DoorControl::OnDestroy() {
    // Without a door nobody is kept from the window.
    if (Instance.Raw() == this) DayModel::current.doorLocked = true;
}

// The one place that changes the lock, keeping the field, the day model and the two buttons in
// agreement.
void DoorControl::SetLocked(bool isLocked) {
    locked = isLocked;
    DayModel::current.doorLocked = isLocked;
    ShowLocked(isLocked);
}

void DoorControl::Start() {
    // `locked` starts out true, so Lock() would return early and leave the model and buttons
    // unset.
    SetLocked(true);
    ShowIf(alarm_Light, false);
    Panic_Enable();
}

// The button matching the door's present state looks pressed, the other one active. Buttons
// disabled by the alarm ignore this.
void DoorControl::ShowLocked(bool isLocked) {
    if (ControlButton* lock = button_Lock.Get()) lock->Change_State(isLocked);
    if (ControlButton* unlock = button_Unlock.Get()) unlock->Change_State(!isLocked);
}

void DoorControl::ShowGoal() {
    SetText(goal, std::to_string(DayModel::current.passes_Count));
}

void DoorControl::Window(const char* trigger) {
    if (plat::Animator* window = window_Animator.Get()) window->SetTrigger(trigger);
}

// The silent way to lock, used by the day events; Click_Lock adds the sound.
void DoorControl::Lock() {
    if (locked) return;
    SetLocked(true);
}

void DoorControl::Click_Lock() {
    // Tested before Lock, which changes `locked`, so that the sound plays only when the door
    // really changes.
    if (locked) return;
    Lock();
    PlayEffect(SoundClips::Select);
}

void DoorControl::Click_Unlock() {
    if (!locked) return;
    SetLocked(false);
    DayModel::current.AdvanceGuide();
    // Only a visitor whose papers are being checked is sent in by this click. Otherwise the door
    // simply stands open.
    if (Character* visitor = Visitor(); visitor && visitor->checking) visitor->Moving();
    PlayEffect(SoundClips::Select);
    ShowGoal();
}

void DoorControl::Click_Panic() {
    Click_Panic(false, false);
}

// With Jswitch true, `j` decides between on and off; otherwise the switch's own position does, and
// a missing switch counts as off.
void DoorControl::Click_Panic(bool Jswitch, bool j) {
    if (panic_Disable) return;
    plat::Toggle* panic = toggle_Panic.Get();
    const bool on = Jswitch ? j : (panic && panic->IsOn());
    ShowIf(alarm_Light, on);
    if (ControlButton* lock = button_Lock.Get()) lock->Button_Disable(on);
    if (ControlButton* unlock = button_Unlock.Get()) unlock->Button_Disable(on);
    DayModel::current.AdvanceGuide();
    // Blocks the switch until a later step frees it, so the alarm can't be toggled again while its
    // timed calls are pending.
    Panic_Disable();
    if (on) {
        Window("Show");
        // With a visitor present the arrest comes 0.5 + 1.0 = 1.5 seconds after the alarm, and the
        // switch stays blocked until then. With nobody there it is free after 0.5 seconds.
        Invoke("Arrest", kArrestDelay);
    } else {
        Invoke("Panic_Enable", kPanicLockSeconds);
        Window("Hide");
    }
    PlayEffect(SoundClips::Window);
    PlaySiren(on);
    ShowGoal();
}

void DoorControl::Panic_Enable() {
    panic_Disable = false;
    if (plat::Toggle* panic = toggle_Panic.Get()) panic->SetInteractable(true);
}

void DoorControl::Panic_Disable() {
    panic_Disable = true;
    if (plat::Toggle* panic = toggle_Panic.Get()) panic->SetInteractable(false);
}

void DoorControl::Arrest() {
    if (Visitor()) {
        Invoke("Arrseting", kArrestingDelay);
    } else {
        // Nobody to take: the switch is free again and the alarm sounds until it is switched off.
        Panic_Enable();
    }
}

void DoorControl::Arrseting() {
    // Comes before the arrest so that switching off in Renew isn't ignored by Click_Panic.
    Panic_Enable();
    plat::Toggle* panic = toggle_Panic.Get();
    // The alarm may have been reset during the delay, and then nobody is taken.
    if (panic && panic->IsOn()) {
        if (Character* visitor = Visitor()) visitor->Arresting();
    }
}

// Turning the switch off runs Click_Panic when that isn't blocked. The same resets are repeated
// here for the case where it is blocked or the switch was off already.
void DoorControl::Renew(bool really) {
    if (plat::Toggle* panic = toggle_Panic.Get()) panic->SetIsOn(false);
    ShowIf(alarm_Light, false);
    if (ControlButton* lock = button_Lock.Get()) lock->Button_Disable(false);
    if (ControlButton* unlock = button_Unlock.Get()) unlock->Button_Disable(false);
    Window("Hide");
    PlaySiren(false);
    PlayEffect(SoundClips::Window);
    DayModel::current.Send(InterludeEvent{InterludeEvent::Step::Show});
    StartTask(Renewing(really), "Renewing");
}

// Waits, then shows the outcome as a tip. The interlude is told to leave only when the player
// presses Continue.
plat::Task DoorControl::Renewing(bool really) {
    co_await plat::WaitRealSeconds{kOutcomeDelay};
    DialogMgr* dialog = DialogMgr::Instance.Get();
    if (!dialog) co_return;
    // Set before the dialog opens, so the action is in place whenever the tip is closed with
    // Continue.
    dialog->SetAction([] { DayModel::current.Send(InterludeEvent{InterludeEvent::Step::Out}); });
    dialog->ShowDialog(Dialog_Type::Tip, really ? kWrongArrestText : kCaptureText, true);
}

// The cast picks the overload of Click_Panic without parameters. Arrest, Arrseting and
// Panic_Enable are also named by string in the Invoke calls, so those names must stay in step.
void DoorControl::RegisterType() {
    plat::Registry::Get()
        .Register<DoorControl>("DoorControl")
        .Field("goal", &DoorControl::goal)
        .Field("locked", &DoorControl::locked)
        .Field("toggle_Panic", &DoorControl::toggle_Panic)
        .Field("alarm_Light", &DoorControl::alarm_Light)
        .Field("window_Animator", &DoorControl::window_Animator)
        .Field("button_Lock", &DoorControl::button_Lock)
        .Field("button_Unlock", &DoorControl::button_Unlock)
        .Field("panic_Disable", &DoorControl::panic_Disable)
        .Operation("Lock", &DoorControl::Lock)
        .Operation("Click_Lock", &DoorControl::Click_Lock)
        .Operation("Click_Unlock", &DoorControl::Click_Unlock)
        .Operation("Click_Panic", static_cast<void (DoorControl::*)()>(&DoorControl::Click_Panic))
        .Operation("Panic_Enable", &DoorControl::Panic_Enable)
        .Operation("Panic_Disable", &DoorControl::Panic_Disable)
        .Operation("Arrest", &DoorControl::Arrest)
        .Operation("Arrseting", &DoorControl::Arrseting);
}
