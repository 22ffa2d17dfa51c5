#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"
#include "platform/ui/Graphics.h"

class PhotosItem;

// One album entry; entry `index` holds neighbour `index`'s doppelganger photo, unlocked for good once
// that many photos are earned. A tap on an unlocked entry opens the album's detail view.
class PhotoItem : public plat::Component {
  public:
    void Update_State();
    void Clicked();

    void Start() override;

    bool locked = true;
    int index = 0;
    plat::SpritePtr iconImg;
    plat::SpritePtr lockImg;
    plat::Handle<plat::Picture> photoImg;
    plat::Handle<PhotosItem> photos;
};

// The photo album, in pages with a page label and a detail view. The menu and the desk share it.
class PhotosItem : public plat::Component {
  public:
    void Set_Pages();
    void Click_Prev();
    void Click_Next();
    void Show_Detail(const plat::SpritePtr& img);
    // Closes the detail view (bound to the view itself).
    void Hide_Detail();
    void Init();
    void Update_State();

    void Start() override;

    std::vector<plat::Handle<PhotoItem>> photos;
    std::vector<plat::Handle<plat::SceneObject>> pages;
    plat::Handle<plat::Label> pagesText;
    plat::Handle<plat::SceneObject> detail_Obj;
    plat::Handle<plat::Picture> detail_Photo;
    int pageIndex = 0;
};

// Makes the album's types known to the registry.
void RegisterAlbumTypes();
