#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"

namespace plat {
class Label;
}

enum class Dialog_Type { Tip = 0, Guide = 1, Dialogue = 2 };

// Where the box stands: as authored, or above or below what a line asks the player to look at.
enum class BoxPlace { Authored, Top, Bottom };

// The dialog box: one text at a time, typed one character (Unicode code point) after another on real
// time. Tips close on "Continue", guide texts by the guide's "Next"/"Skip", spoken lines by themselves.
class DialogMgr : public plat::Component, public plat::SingleInstance<DialogMgr> {
  public:
    static constexpr const char* kTypewriter = "ShowContent";
    static constexpr float kGuidedCharSeconds = 0.05f;
    static constexpr float kCharSeconds = 0.1f;
    static constexpr float kGuidedLingerSeconds = 1.0f;
    static constexpr float kLingerSeconds = 0.5f;
    // The box's centre in the other places: above the desk's open views, below the window.
    static constexpr float kTopY = 1740.0f;
    static constexpr float kBottomY = 160.0f;
    static constexpr float kPulseSeconds = 0.16f;
    static constexpr float kPulseScale = 1.05f;

    plat::Handle<plat::SceneObject> mask;
    plat::Handle<plat::SceneObject> content;
    plat::Handle<plat::Label> dialog_Text;
    plat::Handle<plat::SceneObject> guideBtns;
    plat::Handle<plat::SceneObject> tipBtns;
    std::string dialog_Str;
    Dialog_Type currentType = Dialog_Type::Tip;
    std::function<void()> continueAction;
    float waitSecond = 0;

    void Awake() override;

    void ShowDialog(Dialog_Type type, std::string str, bool masked);
    void HideDialog();
    void SetAction(std::function<void()> action);
    void Click_Continue();
    // A tap on the box or its dimmer while a line is typing: a text the player closes shows whole at
    // once; a spoken line, whose timing is fixed, makes the box pulse.
    void Click_Box();
    bool Typing() const { return typing_; }
    // Stands the box for the next dialog; a closed dialog puts it back where it was authored.
    void PlaceBox(BoxPlace place);

    // The text split into characters, each one code point in UTF-8 (a broken byte stands alone).
    static std::vector<std::string_view> Characters(std::string_view text);

    static void RegisterType();

  private:
    plat::Task ShowContent();
    plat::Task Pulse();

    bool typing_ = false;
    std::string typed_;  // the text being typed, in the player's language
    plat::Vec2 authoredPosition_;
};
