/*
 * Carries the day model's events to the scene's views and closes the day with its grade. Awake
 * starts the day and subscribes; Start then opens the guide, whose end comes back as
 * OpeningOverEvent and brings the first visitor. Each visitor's papers arrive as an event and go
 * on to the card and request views. DayOverEvent ends in Game_Over, which stores progress before
 * it fills the result view. Views are looked up through handles at the moment of use, and an
 * absent one is skipped.
 */
#include "checkpoint/door/GameManager.h"

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/door/DoorControl.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/Effects.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "shell/Constant.h"
#include "shell/LevelGrades.h"

void GameManager::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    DayModel::current.StartDay();
    ListenToTheDay();
}

// Registered when created, before any part of the scene starts: the roster hands over today's list
// at its first frame.
void GameManager::ListenToTheDay() {
    DayModel& day = DayModel::current;
    day.Listen<TodaysListDrawnEvent>(*this, [this](const TodaysListDrawnEvent& e) {
        if (TodaylistItem* view = todaylist.Get()) view->Init(e.todaylist);
    });
    day.Listen<VisitorArrivedEvent>(*this, [this](const VisitorArrivedEvent&) {
        if (ChecklistItem* questions = checklist.Get()) questions->Init();
    });
    // One event fills both papers. The request also gets the `really` flag, while the card gets
    // only its photo and texts.
    day.Listen<PapersPreparedEvent>(*this, [this](const PapersPreparedEvent& e) {
        Set_ID(e.idPhoto, e.idName, e.idNumber, e.date);
        Set_Request(e.really, e.requestPhoto, e.requestName, e.apartment, e.reason);
    });
    day.Listen<OpeningOverEvent>(*this, [this](const OpeningOverEvent&) { Game_Start(); });
    day.Listen<DayOverEvent>(*this, [this](const DayOverEvent&) { Game_Over(); });
    // Show switches the object on; any other step fires the "Out" trigger and leaves the object
    // active, so the animation can still play.
    day.Listen<InterludeEvent>(*this, [this](const InterludeEvent& e) {
        plat::Animator* interlude = ddd.Get();
        if (!interlude) return;
        if (e.step == InterludeEvent::Step::Show) {
            interlude->GameObject().SetActive(true);
        } else {
            interlude->SetTrigger("Out");
        }
    });
    day.Listen<AlbumChangedEvent>(*this, [this](const AlbumChangedEvent&) {
        if (PhotosItem* album = photos.Get()) album->Update_State();
    });
}

// Returning early leaves out the guide, the album update, the music and the change to state 2. A
// scene with no roster at all does not return here: only a roster that exists and is not ready
// stops the opening.
void GameManager::Start() {
    // A day without its neighbour table cannot open; the roster shows why.
    if (CharacterMgr* roster = CharacterMgr::Instance.Get(); roster && !roster->Ready()) return;
    Game_Guide();
    if (PhotosItem* album = photos.Get()) album->Update_State();
    PlayMusic(MusicClips::Background);
}

void GameManager::Game_Guide() {
    if (GuideMgr* opening = guide.Get()) opening->Guide_Init();
    Constant::Instance().changeState(2);
}

// Reached when the guide's closing task sends OpeningOverEvent, or through the registered
// operation of the same name.
void GameManager::Game_Start() {
    if (CharacterMgr* roster = CharacterMgr::Instance.Get()) roster->Create_Character();
}

void GameManager::Set_ID(const plat::SpritePtr& img, const std::string& nameStr, const std::string& idStr,
                         const std::string& dateStr) {
    if (IDItem* card = id.Get()) card->SetID(img, nameStr, idStr, dateStr);
}

void GameManager::Set_Request(bool really, const plat::SpritePtr& img, const std::string& nameStr,
                              const std::string& apartmentStr, const std::string& reasonStr) {
    if (RequestItem* paper = request.Get()) paper->Set_Request(really, img, nameStr, apartmentStr, reasonStr);
}

// Not repeatable without effect: each run reads the stored progress, puts it through
// AddAlbumPoints with today's points and writes it back.
void GameManager::Game_Over() {
    const Grade result = DayModel::current.TodaysGrade();
    DataMgr::SetPhotoProgress(DayModel::AddAlbumPoints(DataMgr::PhotoProgress(), result.points));
    // The desk only displays the result. Without one, the progress above and the night's grade
    // below are still kept.
    GameCanvas* desk = GameCanvas::Instance.Get();
    if (desk) {
        desk->SetProgress();
        desk->SetResult(std::to_string(capture_Count), std::to_string(escape_Count),
                        std::to_string(wrong_Count), result.grade);
    }
    // A challenge night keeps its best grade for the stars on its level button.
    if (CharacterMgr::nightLevel > 0) LevelGrades::Keep(CharacterMgr::nightLevel, result.grade);
    PlayEffect(SoundClips::Badge);
    Constant::Instance().changeState(3);
}

// The counters go through lambdas that ignore their object, because they are static references and
// C++ has no member pointer to those.
void GameManager::RegisterType() {
    plat::Registry::Get()
        .Register<GameManager>("GameManager")
        .Field("guide", &GameManager::guide)
        .Field("door", &GameManager::door)
        .Field("ddd", &GameManager::ddd)
        .Field("id", &GameManager::id)
        .Field("todaylist", &GameManager::todaylist)
        .Field("request", &GameManager::request)
        .Field("checklist", &GameManager::checklist)
        .Field("photos", &GameManager::photos)
        .ReadOnly("capture_Count", [](const GameManager&) { return capture_Count; })
        .ReadOnly("escape_Count", [](const GameManager&) { return escape_Count; })
        .ReadOnly("wrong_Count", [](const GameManager&) { return wrong_Count; })
        .ReadOnly("passes_Count", [](const GameManager&) { return passes_Count; })
        .Operation("Game_Start", &GameManager::Game_Start)
        .Operation("Game_Over", &GameManager::Game_Over);
}
