#pragma once
#include <string>

#include "checkpoint/day/Mistake.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Label;
class Picture;
}  // namespace plat

// The review of a day, opened from the result screen: every mistake on the day's record, one to a page,
// the visitor's face beside the registered photo of the neighbour he was or pretended to be, his papers
// beside the register's, and what gave a double away ringed in red (on the face, the date, the room).
// A day without a mistake says so.
class NightReview : public plat::Component {
  public:
    plat::Handle<plat::SceneObject> openButton;
    plat::Handle<plat::SceneObject> view;
    plat::Handle<plat::SceneObject> page;
    plat::Handle<plat::SceneObject> none;
    plat::Handle<plat::Label> kind;
    plat::Handle<plat::Label> pageText;
    plat::Handle<plat::Picture> visitorFace;
    plat::Handle<plat::Picture> registerFace;
    plat::Handle<plat::Label> tell;
    plat::Handle<plat::SceneObject> prev;
    plat::Handle<plat::SceneObject> next;
    plat::Handle<plat::SceneObject> close;
    // The rows of the papers, each with its "Shown" and "Registered" labels and its "Ring"; under this.
    plat::Handle<plat::SceneObject> rows;
    int pageIndex = 0;

    void Awake() override;
    void Start() override;
    void Open();
    void Close();
    void Click_Prev();
    void Click_Next();
    // The rows whose shown text is ringed on the page now, by name (for the driver's dump).
    std::string RingedRows() const;
    // How many rings the visitor's face shows on the page now.
    int RingsShown() const;

    static void RegisterType();

  private:
    void ShowPage();
};
