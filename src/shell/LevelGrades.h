#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Label;
}

// The best grade each challenge level was finished with, kept in the store under a key of its own per
// level ("BestGrade_1", …), so a broken value costs that level only: it reads as no grade and the next
// finish replaces it. A grade is one of the day's letters, "SSS" (best) down to "E".
struct LevelGrades {
    static constexpr std::string_view kKeyPrefix = "BestGrade_";
    static constexpr int kMostStars = 3;

    static std::string KeyOf(int level);
    // The level's best grade, or "" when it was never finished (or what is stored is no grade).
    static std::string Best(int level);
    // Stores `grade` for the level when it beats the best so far; an unknown grade is refused.
    static bool Keep(int level, std::string_view grade);
    // Stars a grade earns: 3 for "SSS" and "SS", 2 for "S" and "A", 1 for "B" and "C", 0 below or for none.
    static int StarsFor(std::string_view grade);
    // The grade's place from "E" (0) to "SSS" (7), or -1 for a text that is no grade.
    static int Rank(std::string_view grade);
};

// The stars under a level button: its best grade as earned stars among `kMostStars`, and the letter;
// hidden while the level was never finished. It reads the level of the button's LevelSelectBtn.
class LevelStars : public plat::Component {
  public:
    plat::Handle<plat::SceneObject> stars;
    plat::Handle<plat::Label> grade;

    void Start() override;
    // Shows the stored best grade.
    void Refresh();
    int StarsShown() const { return shown_; }
    static void RegisterType();

  private:
    int shown_ = 0;
};
