#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mixer/model/RhythmTheme.h"
#include "platform/arch/Architecture.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/Sprite.h"

namespace Beatloom {

class GameModel;
class RoleInfo;

// Turns a theme, a colour variant and a role name into the mixer's pictures and sounds. Every path
// starts with "Themes/" and the variant's folder; nothing is cached here (the resource store caches).
// An empty colour means the model's current colour.
class ResSystem : public plat::ISystem {
  public:
    using SpriteSet = std::vector<plat::SpritePtr>;
    using SoundPtr = std::shared_ptr<const plat::AudioClip>;
    // (normal pictogram, in-use pictogram)
    using PictoPair = std::pair<plat::SpritePtr, plat::SpritePtr>;

    void OnInit() override;

    plat::SpritePtr GetGameBackground(const RhythmTheme& theme, std::string_view color = {}) const;
    plat::SpritePtr GetThemeIcon(const RhythmTheme& theme, std::string_view color = {}) const;
    plat::SpritePtr GetSlpash(const RhythmTheme& theme, std::string_view color = {}) const;
    SpriteSet GetDefaultRoleSprite(const RhythmTheme& theme, std::string_view color = {}) const;
    plat::SpritePtr GetRoleSkin(std::string_view roleName, const RhythmTheme& theme,
                                std::string_view color = {}) const;
    // The animation's frames in the store's order; empty when the role or its pictures are missing.
    SpriteSet GetRoleAnimSkin(std::string_view roleName, const RhythmTheme& theme,
                              std::string_view color = {}) const;
    SoundPtr GetRoleSound(std::string_view roleName, const RhythmTheme& theme,
                          std::string_view color = {}) const;
    // Every role's loop of the theme in its colour is decoded ahead, a slice a frame, so a drop onto the
    // stage does not wait for a whole decode; the loops of a theme left before are no longer decoded.
    void PreloadRoleSounds(const RhythmTheme& theme, std::string_view color = {}) const;
    PictoPair GetRolePicto(std::string_view roleName, const RhythmTheme& theme,
                           std::string_view color = {}) const;

    // The first picture of the set with the name, or null.
    static plat::SpritePtr GetChildSprite(const SpriteSet& sprites, std::string_view name);

    // "Themes/" + the variant's folder.
    static std::string VariantRoot(const RhythmTheme& theme, std::string_view color);
    // A role path starting with "./" lives in the variant's own folder (Anim, Sounds); any other
    // path is taken from "Themes/".
    static std::string RoleResourcePath(const RhythmTheme& theme, std::string_view color,
                                        std::string_view variantFolder, std::string_view rolePath);

    static void RegisterType();

  private:
    // The colour to use: the given one, else the model's current one.
    std::string_view ColorOrCurrent(std::string_view color) const;
    // The role's row of the variant, or null after reporting the missing role through `report`.
    const RoleInfo* FindRole(std::string_view roleName, const RhythmTheme& theme, std::string_view color,
                             void (*report)(std::string_view)) const;

    GameModel* mGameModel = nullptr;
};

}  // namespace Beatloom
