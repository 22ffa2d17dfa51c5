#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"

namespace plat {
class Label;
}

enum class Dialog_Type { Tip = 0, Guide = 1, Dialogue = 2 };

// The dialog box: one text at a time, typed one character (Unicode code point) after another on real
// time. Tips close on "Continue", guide texts by the guide's "Next"/"Skip", spoken lines by themselves.
class DialogMgr : public plat::Component, public plat::SingleInstance<DialogMgr> {
  public:
    static constexpr const char* kTypewriter = "ShowContent";
    static constexpr float kGuidedCharSeconds = 0.05f;
    static constexpr float kCharSeconds = 0.1f;
    static constexpr float kGuidedLingerSeconds = 1.0f;
    static constexpr float kLingerSeconds = 0.5f;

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

    // The text split into characters, each one code point in UTF-8 (a broken byte stands alone).
    static std::vector<std::string_view> Characters(std::string_view text);

    static void RegisterType();

  private:
    plat::Task ShowContent();
};
