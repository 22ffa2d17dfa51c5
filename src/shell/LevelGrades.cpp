/*
 * Stores the best grade of each level and shows it as stars and a letter. Keep and Best both check
 * grades through Rank, so text that is no grade is neither saved nor shown. LevelStars takes the
 * level number from the LevelSelectBtn beside it and reads the store in Start and on Refresh, so a
 * grade saved later appears after another Refresh.
 */
#include "shell/LevelGrades.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Graphics.h"
#include "shell/LevelSelectBtn.h"

namespace {

// The position is the rank, and StarsFor halves it, so inserting or moving a letter changes both
// comparisons and star counts.
constexpr std::array<std::string_view, 8> kGradesFromWorst = {"E", "D", "C", "B", "A", "S", "SS", "SSS"};
constexpr const char* kStarOn = "My/Levels/star_on";
constexpr const char* kStarOff = "My/Levels/star_off";

}  // namespace

std::string LevelGrades::KeyOf(int level) {
    return std::string(kKeyPrefix) + std::to_string(level);
}

int LevelGrades::Rank(std::string_view grade) {
    for (std::size_t rank = 0; rank < kGradesFromWorst.size(); ++rank) {
        if (kGradesFromWorst[rank] == grade) return static_cast<int>(rank);
    }
    return -1;
}

std::string LevelGrades::Best(int level) {
    const std::string key = KeyOf(level);
    plat::Prefs& store = plat::Prefs::Get();
    if (!store.HasKey(key)) return {};
    std::string stored = store.GetString(key);
    if (Rank(stored) < 0) {
        plat::Log::Warning("LevelGrades: the stored value of \"" + key + "\" is no grade; level " +
                           std::to_string(level) + " counts as not finished");
        return {};
    }
    return stored;
}

bool LevelGrades::Keep(int level, std::string_view grade) {
    const int rank = Rank(grade);
    if (rank < 0) {
        plat::Log::Warning("LevelGrades: \"" + std::string(grade) + "\" is no grade; level " +
                           std::to_string(level) + " keeps its best");
        return false;
    }
    // A level without a valid grade ranks -1, so even "E" at 0 is stored. An equal grade is not
    // written again and returns false, as a worse one does.
    if (rank <= Rank(Best(level))) return false;
    return plat::Prefs::Get().SetString(KeyOf(level), grade);
}

int LevelGrades::StarsFor(std::string_view grade) {
    const int rank = Rank(grade);
    // Whole-number division pairs the ranks: "SSS" is 7 / 2 = 3, "B" is 3 / 2 = 1 and "D" is 1 / 2
    // = 0.
    return rank < 0 ? 0 : rank / 2;
}

void LevelStars::Start() {
    Refresh();
}

void LevelStars::Refresh() {
    const LevelSelectBtn* button = GetComponent<LevelSelectBtn>();
    // Without a LevelSelectBtn the level counts as unfinished, which hides the row and clears the
    // letter.
    const std::string best = button ? LevelGrades::Best(button->levelName) : std::string();
    shown_ = LevelGrades::StarsFor(best);
    if (plat::SceneObject* row = stars.Get()) {
        // Visibility follows the grade, not the star count: a level finished with "E" shows its
        // row with three unlit stars.
        row->SetActive(!best.empty());
        plat::Resources& store = plat::Resources::Get();
        for (int star = 1; star <= LevelGrades::kMostStars; ++star) {
            plat::SceneObject* picture = row->Find("Star" + std::to_string(star));
            auto* image = picture ? picture->GetComponent<plat::Picture>() : nullptr;
            // For "A", rank 4 gives two stars, so Star1 and Star2 are lit and Star3 is not. Unlit
            // ones are set too, which clears what an earlier Refresh left.
            if (image) image->SetSprite(store.LoadSprite(star <= shown_ ? kStarOn : kStarOff));
        }
    }
    if (plat::Label* letter = grade.Get()) letter->SetText(best);
}

void LevelStars::RegisterType() {
    plat::Registry::Get()
        .Register<LevelStars>("LevelStars")
        .Field("stars", &LevelStars::stars)
        .Field("grade", &LevelStars::grade)
        .ReadOnly("starsShown", [](const LevelStars& s) { return s.StarsShown(); })
        .Operation("Refresh", &LevelStars::Refresh);
}
