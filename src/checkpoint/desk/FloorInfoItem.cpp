/*
 * Shows the neighbour table as a register with one page per floor. Init creates the rows for all
 * floors at once and collects the distinct floor numbers; turning a page only changes `floorIndex`
 * and lets Set_Floor switch rows on or off. `floors` and `rows_` must therefore come from the same
 * Init call.
 */
#include "checkpoint/desk/FloorInfoItem.h"

#include <algorithm>

#include "checkpoint/desk/PageTurn.h"
#include "checkpoint/roster/CharacterInfo.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

void ResidentItem::Init(const plat::SpritePtr& s, const std::string& n, const std::string& a,
                        const std::string& i) {
    SetPicture(photo, s);
    SetText(name, n);
    SetText(apartment, a);
    SetText(id, i);
}

void ResidentItem::RegisterType() {
    plat::Registry::Get()
        .Register<ResidentItem>("ResidentItem")
        .Field("photo", &ResidentItem::photo)
        .Field("name", &ResidentItem::name)
        .Field("apartment", &ResidentItem::apartment)
        .Field("id", &ResidentItem::id);
}

void FloorInfoItem::Start() {
    // Without a roster at this point Init does not run, and the register gets no rows.
    if (CharacterMgr* roster = CharacterMgr::Instance.Get()) Init(roster->characterInfos);
}

void FloorInfoItem::Init(const std::vector<CharacterInfo>& infos) {
    // The old row objects are destroyed before the list is cleared, because these handles are how
    // the view finds them again. This lets Init be called again with another table.
    for (const Row& r : rows_) {
        if (plat::SceneObject* o = r.object.Get()) plat::SceneObject::Destroy(o);
    }
    rows_.clear();
    floors.clear();
    for (const CharacterInfo& info : infos) {
        // Each floor is entered once, in table order: residents on floors 3, 1, 3 give {3, 1},
        // which the sort below turns into {1, 3}.
        if (std::find(floors.begin(), floors.end(), info.floor) == floors.end()) floors.push_back(info.floor);
        plat::SceneObject* object = plat::Layout::Instantiate(row, content.Get());
        ResidentItem* resident = object ? object->GetComponent<ResidentItem>() : nullptr;
        // A row that could not be made is left out, but its floor has already been entered and
        // keeps its page.
        if (!resident) continue;
        const VisitorTemplate& real = info.neighbor;
        resident->Init(plat::Resources::Get().LoadSprite(real.face), real.name, real.apartment, real.id);
        rows_.push_back({info.floor, object});
    }
    std::sort(floors.begin(), floors.end());
    // Set_Floor reads `floors` by position, so it has to follow the sort. In the example above,
    // index 0 then shows floor 1.
    floorIndex = 0;
    Set_Floor();
}

void FloorInfoItem::Set_Floor() {
    // An index at or past the end falls back to floor 0, which also covers an empty register.
    const int floor = floorIndex < static_cast<int>(floors.size()) ? floors[floorIndex] : 0;
    for (const Row& r : rows_) {
        if (plat::SceneObject* o = r.object.Get()) o->SetActive(r.floor == floor);
    }
    // English puts the floor's number after its caption ("Residents, floor 2").
    const std::string number = std::to_string(floor);
    SetText(floorText, floors.empty()        ? ""
                       : GameText::English() ? GameText::Translated("楼住户") + " " + number
                                             : number + "楼住户");
    // Pages count from 1 for the reader: index 1 of two floors reads "2/2", and an empty register
    // reads "0/0".
    SetText(pagesText,
            std::to_string(floors.empty() ? 0 : floorIndex + 1) + "/" + std::to_string(floors.size()));
}

void FloorInfoItem::Click_Prev() {
    // The rows and captions are refreshed only when TurnPage reports true.
    if (TurnPage(floorIndex, static_cast<int>(floors.size()), -1)) Set_Floor();
}

void FloorInfoItem::Click_Next() {
    if (TurnPage(floorIndex, static_cast<int>(floors.size()), 1)) Set_Floor();
}

void FloorInfoItem::RegisterType() {
    plat::Registry::Get()
        .Register<FloorInfoItem>("FloorInfoItem")
        .Field("row", &FloorInfoItem::row)
        .Field("content", &FloorInfoItem::content)
        .Field("floorText", &FloorInfoItem::floorText)
        .Field("pagesText", &FloorInfoItem::pagesText)
        .Field("floorIndex", &FloorInfoItem::floorIndex)
        .ReadOnly("floors", [](const FloorInfoItem& view) { return view.floors; })
        .Operation("Click_Prev", &FloorInfoItem::Click_Prev)
        .Operation("Click_Next", &FloorInfoItem::Click_Next);
}
