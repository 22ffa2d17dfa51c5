#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class Label;
class Picture;
class Toggle;
}  // namespace plat

// The ID card view.
class IDItem : public plat::Component {
  public:
    plat::Handle<plat::Picture> photo;
    plat::Handle<plat::Label> name;
    plat::Handle<plat::Label> id;
    plat::Handle<plat::Label> date;

    void SetID(const plat::SpritePtr& img, const std::string& nameStr, const std::string& idStr,
               const std::string& dateStr);
    static void RegisterType();
};

// The entry request view; its stamp (`logo`) is on a real neighbour's request only.
class RequestItem : public plat::Component {
  public:
    plat::Handle<plat::Picture> photo;
    plat::Handle<plat::Label> name;
    plat::Handle<plat::Label> apartment;
    plat::Handle<plat::Label> reason;
    plat::Handle<plat::SceneObject> logo;

    void Set_Request(bool really, const plat::SpritePtr& img, const std::string& nameStr,
                     const std::string& apartmentStr, const std::string& reasonStr);
    static void RegisterType();
};

// One row of today's list.
class TodayItem : public plat::Component {
  public:
    plat::Handle<plat::Picture> photo;
    plat::Handle<plat::Label> name;
    plat::Handle<plat::Label> apartment;

    void Init(const plat::SpritePtr& s, const std::string& n, const std::string& a);
    static void RegisterType();
};

// Today's list: one row per expected neighbour, made from the row layout `item` under `content`.
class TodaylistItem : public plat::Component {
  public:
    std::string item;
    plat::Handle<plat::SceneObject> content;

    void Init(const std::vector<int>& todaylist);
    static void RegisterType();
};

// The questions the guard can put to the visitor; the first ticked one is asked.
class ChecklistItem : public plat::Component {
  public:
    static constexpr const char* kForgotText = "啊，抱歉，我忘了拿出来了";
    static constexpr const char* kPapersFineText = "我没有发现有什么不对的地方";
    static constexpr const char* kPapersLaughText = "哈哈，哈哈，有吗？";
    static constexpr const char* kLooksFineText = "有什么不对的地方吗?";
    static constexpr const char* kLooksLaughText = "哈哈，哈哈，有什么不一样吗?";
    static constexpr const char* kTodayText = "是的，是今天";
    static constexpr const char* kNotTodayText = "抱歉，是不在今天，请允许我进入吧";

    plat::Handle<plat::SceneObject> inquiry;
    plat::Handle<plat::Toggle> option_ID;
    plat::Handle<plat::Toggle> option_Look;
    plat::Handle<plat::Toggle> option_Request;
    plat::Handle<plat::Toggle> option_Todays;
    bool canInquiry = false;

    void Awake() override;
    void Start() override;
    void Init();
    void CheckOptions();
    void Click_Inquiry();
    static void RegisterType();

  private:
    // The four questions in the order they are asked.
    std::array<const plat::Handle<plat::Toggle>*, 4> Options() const {
        return {&option_ID, &option_Look, &option_Request, &option_Todays};
    }
};
