#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/arch/Architecture.h"

namespace Beatloom {

class GameModel;

// A secret combo of a colour variant: roles that, heard together for a whole loop, play a bonus scene
// with its own loop layered on the band.
struct SecretCombo {
    std::string id;
    std::string name;  // the label the game shows once the combo is found
    std::vector<std::string> roles;
    std::string sound;   // the bonus loop, one loop long
    std::string frames;  // the bonus scene's pictures
};

// The secret combos of every theme, read from each variant's "Themes/<variant>/Combos", and the ones
// the player has found, kept in the store under "FoundCombos".
class ComboSystem : public plat::ISystem {
  public:
    static constexpr const char* kFoundKey = "FoundCombos";

    void OnInit() override;

    // The variant's combos; none when it has no list or a broken one (logged, naming file and key).
    const std::vector<SecretCombo>& CombosOf(const std::string& variant) const;
    // The first combo of the variant whose roles are exactly the roles `heard` (each heard once).
    const SecretCombo* Match(const std::string& variant, const std::vector<std::string>& heard) const;
    // Over every variant of every theme, hidden ones included.
    int TotalCount() const;
    int FoundCount() const;
    bool IsFound(std::string_view id) const;
    // Keeps the combo as found; false when it already was.
    bool MarkFound(const SecretCombo& combo);

    // Reads a combo list; on a fault `error` says which key is wrong and the list is empty.
    static std::vector<SecretCombo> ReadCombos(const nlohmann::json& list, std::string& error);

    static void RegisterType();

  private:
    static std::vector<std::string> FoundIds();

    GameModel* mGameModel = nullptr;
    // Read on first use, kept for the life of the process.
    mutable std::map<std::string, std::vector<SecretCombo>, std::less<>> mCombos;
};

}  // namespace Beatloom
