/*
 * Runs one visitor's stay at the door, from filling in his data to removing his object. Apply
 * copies a template, Start sends him in and locks the door, and Checking either lets him pass
 * through an open door or hands over his papers. From there Moving and Ending take him inside, or
 * Arresting removes him. The results go into static counters of GameManager, which Destroying
 * reads to choose between the next visitor and the end of the game.
 */
#include "checkpoint/door/Character.h"

#include "checkpoint/Effects.h"
#include "checkpoint/ViewSetters.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/door/DoorControl.h"
#include "checkpoint/door/GameManager.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/roster/CharacterInfo.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"

// Copies the template into the visitor's own fields, so later changes to them leave the template
// as it was. Both photos are the same sprite, which is also put on the body child if it has a
// picture.
void Character::Apply(const VisitorTemplate& from, int neighborNumber, bool onTodaysList) {
    really = from.really;
    todays = onTodaysList;
    photo_Small = plat::Resources::Get().LoadSprite(from.face);
    photo_Long = photo_Small;
    name = from.name;
    id = from.id;
    apartment = from.apartment;
    date = from.date;
    reason = from.reason;
    name_Doppel = from.name_Doppel;
    id_Doppel = from.id_Doppel;
    showID = from.showID;
    showRequest = from.showRequest;
    neighbor = neighborNumber;
    tell = from.tell;
    if (plat::SceneObject* body = GameObject().Find(kBodyChild)) {
        if (auto* face = body->GetComponent<plat::Picture>()) face->SetSprite(photo_Small);
    }
}

void Character::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    animator = GetComponent<plat::Animator>();
}

// Locks the door on arrival, so a door left open for the previous visitor doesn't let this one
// through unchecked.
void Character::Start() {
    checking = false;
    if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Enter");
    if (DoorControl* door = DoorControl::Instance.Get()) door->Lock();
    if (GameManager* day = GameManager::Instance.Get()) {
        if (ChecklistItem* checklist = day->checklist.Get()) checklist->Init();
    }
}

void Character::Checking() {
    DoorControl* door = DoorControl::Instance.Get();
    // With no door in the scene he is treated as standing before a locked one and shows his
    // papers.
    if (door && !door->locked) {
        // The door stands open: he walks straight in without showing anything.
        if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Out");
        // Leaves `checking` false, since no papers were handed over.
        return;
    }
    checking = true;
    // The papers are filled in before HandOver makes them visible.
    PreparePapers();
    HandOver();
}

// Decides which details are wrong before filling in both papers. A neighbour's papers carry his
// own data, and a double met during the guide gets both the name and the ID wrong.
void Character::PreparePapers() {
    bool doppelName = false;
    bool doppelId = false;
    if (!really) {
        if (GuideMgr::guiding) {
            // A first roll of 2 leaves the papers correct. A 7 followed by a 3 falsifies the name,
            // and a 7 followed by a 6 falsifies the ID.
            doppelName = doppelId = true;
        } else if (plat::Random::Range(0, 10) >= 5) {
            // Half of the doubles get one detail of their papers wrong, the others carry correct ones.
            if (plat::Random::Range(0, 10) <= 4) {
                doppelName = true;
            } else {
                doppelId = true;
            }
        }
    }
    // Both papers get the same name, so a false one can't be found by comparing them with each
    // other.
    const std::string& shownName = doppelName ? name_Doppel : name;
    GameManager* day = GameManager::Instance.Get();
    if (!day) return;
    day->Set_ID(photo_Small, shownName, doppelId ? id_Doppel : id, date);
    day->Set_Request(really, photo_Long, shownName, apartment, reason);
}

// Sets both flags anew in either branch, replacing the values Apply took from the template.
void Character::HandOver() {
    if (GuideMgr::guiding) {
        showID = showRequest = true;
        if (GuideMgr* guide = GuideMgr::Instance.Get())
            StartTask(guide->Delay_StepStart(), "Delay_StepStart");
    } else {
        const int g = plat::Random::Range(0, 10);
        showRequest = g <= 4;
        // At least one paper is shown in every case. With g = 7 it is the ID alone; with g = 3 it
        // is the request, joined by the ID if the second roll is 4 or less.
        showID = g >= 5 || plat::Random::Range(0, 10) <= 4;
    }
    if (GameCanvas* desk = GameCanvas::Instance.Get()) {
        if (showID) ShowIf(desk->obj_ID, true);
        if (showRequest) ShowIf(desk->obj_Request, true);
    }
}

// Takes back the papers and ends the check as he walks off.
void Character::Moving() {
    checking = false;
    if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Out");
    if (GameCanvas* desk = GameCanvas::Instance.Get()) {
        ShowIf(desk->obj_ID, false);
        ShowIf(desk->obj_Request, false);
    }
}

// A double who gets this far counts as escaped; a neighbour changes no counter here.
void Character::Ending() {
    if (!really) {
        ++GameManager::escape_Count;
        if (GameCanvas* desk = GameCanvas::Instance.Get()) desk->Update_EscapeInfo();
    }
    // The method is named by a string, so renaming Destroying means changing this line too.
    Invoke("Destroying", 1.0f);
    PlayEffect(SoundClips::Door);
}

void Character::Destroying() {
    // The limits are passed at 15 passes or 10 escapes. No new visitor is created then.
    if (GameManager::passes_Count > 14 || GameManager::escape_Count > 9) {
        if (GameManager* day = GameManager::Instance.Get()) day->Game_Over();
    } else if (CharacterMgr* roster = CharacterMgr::Instance.Get()) {
        roster->Create_Character();
    }
    if (DoorControl* door = DoorControl::Instance.Get()) door->Lock();
    // Comes last, once the successor and the door have been dealt with.
    plat::SceneObject::Destroy(&GameObject());
}

// Guide arrests leave the counters alone. Otherwise an arrest adds one to passes_Count and one to
// either wrong_Count or capture_Count. No successor is created here; DDD::HideSelf does that when
// the interlude ends.
void Character::Arresting() {
    if (!GuideMgr::guiding) {
        if (really) {
            ++GameManager::wrong_Count;
        } else {
            ++GameManager::capture_Count;
        }
        ++GameManager::passes_Count;
    }
    // Passes on whether he was a real neighbour, which selects the text of the outcome tip.
    if (DoorControl* door = DoorControl::Instance.Get()) door->Renew(really);
    if (GameCanvas* desk = GameCanvas::Instance.Get()) {
        ShowIf(desk->obj_ID, false);
        ShowIf(desk->obj_Request, false);
        // The opened views must close as well, or the arrested visitor's papers would stay on the
        // desk.
        ShowIf(desk->view_ID, false);
        ShowIf(desk->view_Request, false);
    }
    plat::SceneObject::Destroy(&GameObject());
}

void Character::recognition() {
    if (CharacterMgr* roster = CharacterMgr::Instance.Get()) roster->recognition();
}

// Operations are registered under string names, so a renamed method needs its entry here checked
// as well.
void Character::RegisterType() {
    plat::Registry::Get()
        .Register<Character>("Character")
        .Field("really", &Character::really)
        .Field("todays", &Character::todays)
        .Field("photo_Small", &Character::photo_Small)
        .Field("photo_Long", &Character::photo_Long)
        .Field("name", &Character::name)
        .Field("id", &Character::id)
        .Field("apartment", &Character::apartment)
        .Field("date", &Character::date)
        .Field("reason", &Character::reason)
        .Field("name_Doppel", &Character::name_Doppel)
        .Field("id_Doppel", &Character::id_Doppel)
        .Field("animator", &Character::animator)
        .Field("showID", &Character::showID)
        .Field("showRequest", &Character::showRequest)
        .Field("checking", &Character::checking)
        .Field("neighbor", &Character::neighbor)
        .Field("tell", &Character::tell)
        .ReadOnly("isInstance", [](const Character& c) { return Instance.Get() == &c; })
        .Operation("Checking", &Character::Checking)
        .Operation("Moving", &Character::Moving)
        .Operation("Ending", &Character::Ending)
        .Operation("Destroying", &Character::Destroying)
        .Operation("Arresting", &Character::Arresting)
        .Operation("recognition", &Character::recognition);
}
