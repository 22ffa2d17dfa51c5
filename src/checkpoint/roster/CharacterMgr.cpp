/*
 * Draws a day's lists from the neighbour table, then makes one visitor at a time when the day
 * model asks. Awake loads the neighbours and, on a challenge night, its rules; Start needs that
 * table to draw today's list and the neighbour list. For a visitor, DrawVisitor picks numbers,
 * TemplateOf turns them into a template and Create_Character applies it to a new object. An error
 * in either table lands in tableError, which keeps visitors from being made.
 */
#include "checkpoint/roster/CharacterMgr.h"

#include <algorithm>

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/day/DayModel.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"
#include "shell/Constant.h"

void CharacterMgr::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    NeighborTable table = LoadNeighbors(kNeighbors);
    characterInfos = std::move(table.infos);
    // The language does not change during a day, so the day's papers are chosen once.
    if (GameText::English()) TakeEnglish(characterInfos);
    tableError = std::move(table.error);
    // Skipped after a failed neighbour read so that the first error stays. A night error goes into
    // the same string and makes Ready() false although the neighbours are loaded.
    if (tableError.empty()) LoadNight();
    if (!tableError.empty()) {
        plat::Log::Error("CharacterMgr: " + tableError);
        ShowIf(errorView, true);
        SetText(errorDetail, tableError);
    }
    DayModel& day = DayModel::current;
    day.Listen<VisitorWantedEvent>(*this, [this](const VisitorWantedEvent&) { Create_Character(); });
    day.Listen<RecognitionAskedEvent>(*this, [this](const RecognitionAskedEvent&) { recognition(); });
}

void CharacterMgr::LoadNight() {
    night.reset();
    if (nightLevel <= 0) return;
    NightTable nights = LoadNights(kNights, nightCount);
    if (!nights.error.empty()) {
        tableError = std::move(nights.error);
        return;
    }
    if (nightLevel > static_cast<int>(nights.nights.size())) {
        tableError = std::string(kNights) + ".csv: level " + std::to_string(nightLevel) + " has no line";
        return;
    }
    night = nights.nights[nightLevel - 1];
}

void CharacterMgr::Start() {
    // Seeded before the first draw, since the lists and the later visitors take their numbers from
    // this stream; adding or reordering a draw changes what a given seed brings.
    if (daySeed) plat::Random::Seed(*daySeed);
    Create_Todaylist();
    Create_Neighborlist();
}

void CharacterMgr::Create_Todaylist() {
    todaylist.clear();
    const int tableSize = static_cast<int>(characterInfos.size());
    int places = plat::Random::Range(6, 10);
    // The range's upper bound is exclusive, so there are 6 to 9 places. On a first run neighbours
    // 0 and 1, the pair DrawVisitor sends while guiding, take two of them: 8 places leave 6 to
    // draw.
    if (plat::Prefs::Get().GetInt("FirstTime", 1) == 1) {
        for (int guided : {0, 1}) {
            if (guided < tableSize) todaylist.push_back(guided);
        }
        places -= 2;
    }
    // A table smaller than the drawn size puts everyone on the list and stops there.
    for (; places > 0 && static_cast<int>(todaylist.size()) < tableSize; --places) {
        int n = plat::Random::Range(0, tableSize);
        // Redraws until the index is new. The size check in the loop condition guarantees that an
        // unused index is left; without it this could spin forever.
        while (std::find(todaylist.begin(), todaylist.end(), n) != todaylist.end())
            n = plat::Random::Range(0, tableSize);
        todaylist.push_back(n);
    }
    DayModel::current.Send(TodaysListDrawnEvent{todaylist});
}

// Takes the indices missing from today's list, in table order, so it must run after
// Create_Todaylist. It stays empty when that list holds the whole table.
void CharacterMgr::Create_Neighborlist() {
    neighborList.clear();
    for (int n = 0; n < static_cast<int>(characterInfos.size()); ++n) {
        if (std::find(todaylist.begin(), todaylist.end(), n) == todaylist.end()) neighborList.push_back(n);
    }
}

// Returns a variant number for TemplateOf. With 3 earned photos and no night, neighbours 0 to 2
// draw from all their day variants, while neighbour 3 and later ones get variant 0.
int CharacterMgr::DrawVariant(int neighbor) const {
    const CharacterInfo& info = characterInfos[neighbor];
    const int dayKinds = static_cast<int>(info.doppels.size());
    if (!night || !night->Sends(true)) {
        // Variants beyond the first come once the neighbour's album photo is earned; a night of the day's
        // doubles keeps that rule.
        const int kinds = neighbor < DataMgr::PhotoCount() ? dayKinds : 1;
        return plat::Random::Range(0, kinds);
    }
    // A night of subtler doubles draws from the variants its table names, whatever the album holds, so
    // the level brings the same visitors every time; the night's own are numbered after the day's.
    std::vector<int> allowed;
    if (night->Sends(false))
        for (int v = 0; v < dayKinds; ++v) allowed.push_back(v);
    if (night->Sends(true))
        for (int v = 0; v < static_cast<int>(info.nightDoppels.size()); ++v) allowed.push_back(dayKinds + v);
    // A neighbour without a variant of the night's kind sends his first double.
    if (allowed.empty()) allowed.push_back(0);
    return allowed[plat::Random::Range(0, static_cast<int>(allowed.size()))];
}

CharacterMgr::VisitorDraw CharacterMgr::DrawVisitor() const {
    VisitorDraw draw;
    // Guided visitors use no random number: index 0 brings neighbour 0 in person, any other index
    // brings neighbour 1 as his first double.
    if (const DayModel& day = DayModel::current; day.guiding) {
        draw.neighbor = day.guide_Index == 0 ? 0 : 1;
        draw.variant = day.guide_Index == 0 ? -1 : 0;
        draw.todays = true;
        return draw;
    }
    // d1 is 0 to 9, and 7, 8 or 9 picks from the neighbour list: 3 visitors in 10, unless that
    // list is empty.
    const int d1 = plat::Random::Range(0, 10);
    if (d1 >= 7 && !neighborList.empty()) {
        draw.neighbor = neighborList[plat::Random::Range(0, static_cast<int>(neighborList.size()))];
        const int d2 = plat::Random::Range(0, 10);
        if (d2 <= 2) {
            draw.todays = false;
        } else {
            draw.variant = DrawVariant(draw.neighbor);
            draw.todays = TemplateOf(draw)->todays;
            // Harder nights send more doubles who claim a place on today's list.
            if (night && night->claimsToday > 0 && !draw.todays)
                draw.todays = plat::Random::Range(0, 10) < night->claimsToday;
        }
        return draw;
    }
    draw.neighbor = todaylist[plat::Random::Range(0, static_cast<int>(todaylist.size()))];
    const int d2 = plat::Random::Range(0, 10);
    // For d1 up to 6 a double comes on d2 from 4 to 9, 6 times in 10. The 3 applies when d1 was
    // higher but the neighbour list was empty, and gives 7 in 10, the same share as in the branch
    // above.
    const int threshold = d1 <= 6 ? 4 : 3;
    if (d2 >= threshold) draw.variant = DrawVariant(draw.neighbor);
    draw.todays = true;
    return draw;
}

const VisitorTemplate* CharacterMgr::TemplateOf(const VisitorDraw& draw) const {
    if (draw.neighbor < 0 || draw.neighbor >= static_cast<int>(characterInfos.size())) return nullptr;
    const CharacterInfo& info = characterInfos[draw.neighbor];
    if (draw.variant < 0) return &info.neighbor;
    const auto day = static_cast<std::size_t>(draw.variant);
    if (day < info.doppels.size()) return &info.doppels[day];
    // Undoes the numbering of DrawVariant: with 2 day variants, variant 1 is still a day one and
    // variant 2 is the first subtle one (2 - 2 = 0).
    const std::size_t subtle = day - info.doppels.size();
    return subtle < info.nightDoppels.size() ? &info.nightDoppels[subtle] : nullptr;
}

void CharacterMgr::Create_Character() {
    if (!Ready() || todaylist.empty()) return;
    const VisitorDraw draw = DrawVisitor();
    const VisitorTemplate* chosen = TemplateOf(draw);
    if (!chosen) return;
    plat::SceneObject* made = plat::Layout::Instantiate(kVisitorLayout, content.Get());
    Character* visitor = made ? made->GetComponent<Character>() : nullptr;
    if (!visitor) {
        plat::Log::Error(std::string("CharacterMgr: the visitor layout ") + kVisitorLayout +
                         " holds no Character");
        if (made) plat::SceneObject::Destroy(made);
        return;
    }
    made->SetName("Character");
    visitor->Apply(*chosen, draw.neighbor, draw.todays);
    character = visitor;
}

void CharacterMgr::recognition() {
    Constant::Instance().openVideo([] {
        // Looked up when the callback runs, not captured when the video opens, so no event is sent
        // if the manager or the visitor is gone by then.
        CharacterMgr* roster = Instance.Get();
        Character* visitor = roster ? roster->character.Get() : nullptr;
        if (visitor) DayModel::current.Send(RecognitionGrantedEvent{visitor->really});
    });
}

void CharacterMgr::RegisterType() {
    plat::Registry::Get()
        .Register<CharacterMgr>("CharacterMgr")
        .Field("todaylist", &CharacterMgr::todaylist)
        .Field("neighborList", &CharacterMgr::neighborList)
        .Field("character", &CharacterMgr::character)
        .Field("content", &CharacterMgr::content)
        .Field("errorView", &CharacterMgr::errorView)
        .Field("errorDetail", &CharacterMgr::errorDetail)
        .ReadOnly("neighbors",
                  [](const CharacterMgr& m) { return static_cast<int>(m.characterInfos.size()); })
        .ReadOnly("tableError", [](const CharacterMgr& m) { return m.tableError; })
        .ReadOnly("daySeed",
                  [](const CharacterMgr&) { return daySeed ? static_cast<long long>(*daySeed) : -1LL; })
        .Operation("Create_Character", &CharacterMgr::Create_Character)
        .Operation("recognition", &CharacterMgr::recognition);
}
