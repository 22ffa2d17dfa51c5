#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class Label;
class Picture;
}  // namespace plat
struct CharacterInfo;

// One resident in the floor register: the registered photo, name, apartment and ID number.
class ResidentItem : public plat::Component {
  public:
    plat::Handle<plat::Picture> photo;
    plat::Handle<plat::Label> name;
    plat::Handle<plat::Label> apartment;
    plat::Handle<plat::Label> id;

    void Init(const plat::SpritePtr& s, const std::string& n, const std::string& a, const std::string& i);
    static void RegisterType();
};

// The floor register: every neighbour's registered data, one floor per page, the reference a careful
// guard checks a visitor's face and papers against. Filled once from the day's neighbour table.
class FloorInfoItem : public plat::Component {
  public:
    std::string row;  // layout of one resident row
    plat::Handle<plat::SceneObject> content;
    plat::Handle<plat::Label> floorText;
    plat::Handle<plat::Label> pagesText;
    int floorIndex = 0;
    std::vector<int> floors;  // the building's floor numbers, ascending

    void Start() override;
    void Init(const std::vector<CharacterInfo>& infos);
    void Set_Floor();
    void Click_Prev();
    void Click_Next();
    static void RegisterType();

  private:
    struct Row {
        int floor;
        plat::Handle<plat::SceneObject> object;
    };
    std::vector<Row> rows_;
};
