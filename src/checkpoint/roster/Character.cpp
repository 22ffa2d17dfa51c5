/*
 * Takes one visitor from arrival to departure and reports each stage to DayModel::current. Apply
 * fills in the template's values, Start sends him walking, and Checking has him prepare and hand
 * over papers unless the door is open. After that he leaves through Moving and Ending, or through
 * Arresting. PreparePapers and HandOver share papers_: the first writes the details, the second
 * adds which papers were shown and passes the whole on.
 */
#include "checkpoint/roster/Character.h"

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/day/DayModel.h"
#include "checkpoint/roster/CharacterInfo.h"
#include "checkpoint/services/Effects.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"

void Character::Apply(const VisitorTemplate& from, int neighborNumber, bool onTodaysList) {
    really = from.really;
    // The list flag comes from the caller. The template's own todays value is not used here.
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
    VisitorRecord record;
    record.really = really;
    record.neighbor = neighbor;
    record.face = from.face;
    record.tell = from.tell;
    record.marks = from.marks;
    // The record is moved away here, so its fields must be filled in before this call.
    DayModel::current.VisitorCame(std::move(record));
    if (plat::SceneObject* body = GameObject().Find(kBodyChild)) {
        if (auto* face = body->GetComponent<plat::Picture>()) face->SetSprite(photo_Small);
    }
}

void Character::Awake() {
    // A newer visitor takes the instance over from an earlier copy, which may still be waiting out
    // its delay in Ending.
    ClaimInstance(SecondCopy::TakesOver);
    animator = GetComponent<plat::Animator>();
}

void Character::Start() {
    checking = false;
    if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Enter");
    DayModel::current.Send(VisitorArrivedEvent{});
}

// With the door open, checking stays false and no papers are recorded. Otherwise PreparePapers has
// to run first, because HandOver passes papers_ to the day's record.
void Character::Checking() {
    if (!DayModel::current.doorLocked) {
        // The door stands open: he walks straight in without showing anything.
        if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Out");
        return;
    }
    checking = true;
    PreparePapers();
    HandOver();
}

// Outside the guide a double has a one in four chance of showing name_Doppel, the same chance of
// showing id_Doppel, and shows the real details otherwise. For example, draws of 7 and 3 pick the
// name, while 7 and 8 pick the id. In the guide both are used, so the lesson does not depend on
// luck. If the table gives no false detail, the field holds the real one and the papers look
// correct.
void Character::PreparePapers() {
    bool doppelName = false;
    bool doppelId = false;
    if (!really) {
        if (DayModel::current.guiding) {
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
    const std::string& shownName = doppelName ? name_Doppel : name;
    const std::string& shownId = doppelId ? id_Doppel : id;
    // Both papers take the same name, so a false name shows on the ID and the request alike.
    papers_.idName = papers_.requestName = shownName;
    papers_.idNumber = shownId;
    papers_.date = date;
    papers_.apartment = apartment;
    papers_.reason = reason;
    DayModel::current.Send(PapersPreparedEvent{really, photo_Small, shownName, shownId, date, photo_Long,
                                               shownName, apartment, reason});
}

// The draws replace the showID and showRequest values that Apply took over, and leave at least one
// paper shown. If g is 3, the request is shown and a second draw decides on the ID; if g is 7,
// only the ID is shown. That makes half the visitors ID only, a quarter request only and a quarter
// both.
void Character::HandOver() {
    if (DayModel::current.guiding) {
        showID = showRequest = true;
        DayModel::current.Send(GuidedCheckStartedEvent{*this});
    } else {
        const int g = plat::Random::Range(0, 10);
        showRequest = g <= 4;
        showID = g >= 5 || plat::Random::Range(0, 10) <= 4;
    }
    // The flags must be in papers_ before PapersShown, or the record would not tell which papers
    // the player saw.
    papers_.showedID = showID;
    papers_.showedRequest = showRequest;
    DayModel::current.PapersShown(papers_);
    DayModel::current.Send(PapersHandedOverEvent{showID, showRequest});
}

void Character::Moving() {
    checking = false;
    if (plat::Animator* walk = animator.Get()) walk->SetTrigger("Out");
    DayModel::current.Send(VisitorWalkingInEvent{});
}

// The day learns the outcome at once, but the object stays for one more second. The string passed
// to Invoke must keep matching the name Destroying.
void Character::Ending() {
    DayModel::current.WentIn(really);
    Invoke("Destroying", 1.0f);
    PlayEffect(SoundClips::Door);
}

void Character::Destroying() {
    DayModel::current.VisitorGone();
    plat::SceneObject::Destroy(&GameObject());
}

// Unlike Ending, this removes him without a delay and reports through Arrested alone, without
// going through Destroying.
void Character::Arresting() {
    DayModel::current.Arrested(really);
    plat::SceneObject::Destroy(&GameObject());
}

void Character::recognition() {
    DayModel::current.Send(RecognitionAskedEvent{});
}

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
