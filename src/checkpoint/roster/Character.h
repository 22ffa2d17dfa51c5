#pragma once
#include <string>

#include "checkpoint/day/Mistake.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/data/Sprite.h"

namespace plat {
class Animator;
class Picture;
}  // namespace plat
struct VisitorTemplate;

// The visitor at the door: walks up to the window ("Enter", ending in Checking), hands over papers,
// and either walks in through the door ("Out", ending in Ending) or is arrested.
class Character : public plat::Component, public plat::SingleInstance<Character> {
  public:
    // The child that shows the visitor's face.
    static constexpr const char* kBodyChild = "Body";

    bool really = true;
    bool todays = false;
    plat::SpritePtr photo_Small;
    plat::SpritePtr photo_Long;
    std::string name;
    std::string id;
    std::string apartment;
    std::string date = "01/1960";
    std::string reason = "个人原因需要出入公寓";
    std::string name_Doppel;
    std::string id_Doppel;
    plat::Handle<plat::Animator> animator;
    bool showID = true;
    bool showRequest = true;
    bool checking = false;
    // The neighbour this visitor is, or pretends to be (-1 for none), and what gives a double away.
    int neighbor = -1;
    std::string tell;

    // Takes the template's values; called right after the copy is made.
    void Apply(const VisitorTemplate& from, int neighborNumber, bool onTodaysList);

    void Awake() override;
    void Start() override;

    void Checking();
    void Moving();
    void Ending();
    void Destroying();
    void Arresting();
    void recognition();

    static void RegisterType();

  private:
    void PreparePapers();
    void HandOver();

    // His papers as he shows them, for the day's record.
    ShownPapers papers_;
};
