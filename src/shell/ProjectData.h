#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Sprite.h"

// Which part of the project data a ProjectData component shows.
enum class DataType { Title = 0, Background = 1, Unknow = 3, Icon = 4 };

// The product's title, rights holder, background and icon, shown on title screens. The title and the
// holder are build settings (CMake cache variables DOORBEAT_GAME_TITLE and DOORBEAT_AGENCY); the pictures
// are "ProjectData/<title>/background" and "ProjectData/<title>/icon", loaded once per run.
class ProjectData : public plat::Component {
  public:
    static void InitData();
    // Shows the field that `dataType` names on this object's label or picture.
    void UpdateData();

    void Start() override;
    static void RegisterType();

    DataType dataType = DataType::Unknow;

    static inline bool inited = false;
    static inline std::string gameTitle = DOORBEAT_GAME_TITLE;
    static inline std::string agency = DOORBEAT_AGENCY;
    static inline plat::SpritePtr background;
    static inline plat::SpritePtr icon;
};
