/*
 * Runs the photo album: its pages, its locked and unlocked photos, and the enlarged photo. The
 * album passes Update_State on to its items, which compare their index with the stored photo
 * count; a tap on an unlocked item comes back to the album as Show_Detail. Items do not watch the
 * count, so Init or Update_State has to be called after it changes.
 */
#include "checkpoint/desk/PhotosItem.h"

#include <string>

#include "checkpoint/desk/PageTurn.h"
#include "checkpoint/services/DataMgr.h"
#include "platform/core/Registry.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewSetters.h"

// ---- PhotoItem

void PhotoItem::Start() {
    if (plat::Button* button = GetComponent<plat::Button>()) button->OnClick().Add([this] { Clicked(); });
}

void PhotoItem::Update_State() {
    // Indexes start at 0, so a count of 3 unlocks items 0, 1 and 2. The lock is only ever taken
    // off here, never put back.
    if (locked && index < DataMgr::PhotoCount()) locked = false;
    SetPicture(photoImg, locked ? lockImg : iconImg);
}

void PhotoItem::Clicked() {
    // Goes by the state left by the last Update_State, not by the stored count.
    if (locked) return;
    if (PhotosItem* album = photos.Get()) album->Show_Detail(iconImg);
}

// ---- PhotosItem

void PhotosItem::Start() {
    Hide_Detail();
    pageIndex = 0;
    Set_Pages();
}

// Leaves one page showing and hides the rest. pageIndex starts at 0 but the label at 1, so the
// first of 4 pages reads "1/4".
void PhotosItem::Set_Pages() {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ShowIf(pages[i], static_cast<int>(i) == pageIndex);
    }
    SetText(pagesText, std::to_string(pageIndex + 1) + "/" + std::to_string(pages.size()));
}

void PhotosItem::Click_Prev() {
    // TurnPage answers false at the ends, where nothing has moved and no redraw is needed.
    if (TurnPage(pageIndex, static_cast<int>(pages.size()), -1)) Set_Pages();
}

void PhotosItem::Click_Next() {
    if (TurnPage(pageIndex, static_cast<int>(pages.size()), 1)) Set_Pages();
}

void PhotosItem::Show_Detail(const plat::SpritePtr& img) {
    SetPicture(detail_Photo, img);
    ShowIf(detail_Obj, true);
}

void PhotosItem::Hide_Detail() {
    ShowIf(detail_Obj, false);
}

void PhotosItem::Init() {
    Update_State();
}

void PhotosItem::Update_State() {
    for (const auto& entry : photos) {
        // Entries whose item no longer exists are skipped.
        if (PhotoItem* live = entry.Get()) live->Update_State();
    }
}

void RegisterAlbumTypes() {
    plat::Registry::Get()
        .Register<PhotoItem>("PhotoItem")
        .Field("locked", &PhotoItem::locked)
        .Field("index", &PhotoItem::index)
        .Field("iconImg", &PhotoItem::iconImg)
        .Field("lockImg", &PhotoItem::lockImg)
        .Field("photoImg", &PhotoItem::photoImg)
        .Field("photos", &PhotoItem::photos)
        .Operation("Clicked", &PhotoItem::Clicked);
    plat::Registry::Get()
        .Register<PhotosItem>("PhotosItem")
        .Field("photos", &PhotosItem::photos)
        .Field("pages", &PhotosItem::pages)
        .Field("pagesText", &PhotosItem::pagesText)
        .Field("detail_Obj", &PhotosItem::detail_Obj)
        .Field("detail_Photo", &PhotosItem::detail_Photo)
        .Field("pageIndex", &PhotosItem::pageIndex)
        .Operation("Click_Prev", &PhotosItem::Click_Prev)
        .Operation("Click_Next", &PhotosItem::Click_Next)
        .Operation("Hide_Detail", &PhotosItem::Hide_Detail)
        .Operation("Init", &PhotosItem::Init)
        .Operation("Update_State", &PhotosItem::Update_State);
}
