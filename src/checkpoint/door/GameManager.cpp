#include "checkpoint/door/GameManager.h"

#include <algorithm>

#include "checkpoint/Effects.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/desk/PhotosItem.h"
#include "checkpoint/door/DoorControl.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "shell/Constant.h"

GameManager::Grade GameManager::GradeFor(int escapes, int wrongArrests) {
    // Letting doubles in costs most; every two wrong arrests cost one step.
    static constexpr int kBaseByEscapes[] = {7, 6, 5, 4, 3, 2, 1, 1};
    const int base = escapes < 0 ? 7 : escapes < 8 ? kBaseByEscapes[escapes] : 0;
    const int index = base - wrongArrests / 2;
    static const Grade kByIndex[] = {{"E", 20}, {"D", 30}, {"C", 40},  {"B", 50},
                                     {"A", 60}, {"S", 70}, {"SS", 80}, {"SSS", 90}};
    return kByIndex[std::clamp(index, 0, 7)];
}

void GameManager::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    capture_Count = escape_Count = wrong_Count = passes_Count = 0;
}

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

void GameManager::Game_Over() {
    const Grade result = GradeFor(escape_Count, wrong_Count);
    DataMgr::SetPhotoProgress(DataMgr::PhotoProgress() + result.points);
    GameCanvas* desk = GameCanvas::Instance.Get();
    if (desk) {
        desk->SetProgress();
        desk->SetResult(std::to_string(capture_Count), std::to_string(escape_Count),
                        std::to_string(wrong_Count), result.grade);
    }
    PlayEffect(SoundClips::Badge);
    Constant::Instance().changeState(3);
}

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
