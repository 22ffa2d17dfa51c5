/*
 * Finds the pictures and sounds of themes and roles by building resource paths from the model's
 * rows. Public lookups first replace an empty colour with the current one, then choose the variant
 * folder, and role lookups also fetch the role's row for its path. A missing resource is returned
 * as null or an empty set, in several cases after a report. Colour changes also hand the variant's
 * sound paths to the preloader.
 */
#include "mixer/model/ResSystem.h"

#include "mixer/model/Events.h"
#include "mixer/model/GameModel.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/core/Fault.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/Resources.h"

namespace Beatloom {

namespace {

// Marks a role path as local to the variant's folder; other paths start at the common "Themes/"
// root.
constexpr std::string_view kLocalPrefix = "./";

plat::SpritePtr LoadSprite(const std::string& path) {
    return plat::Resources::Get().LoadSprite(path);
}
ResSystem::SpriteSet LoadSpriteSet(const std::string& path) {
    return plat::Resources::Get().LoadSpriteSet(path);
}

}  // namespace

void ResSystem::OnInit() {
    mGameModel = GetModel<GameModel>();
    // A theme or colour picked on the menu starts its loops decoding while the player heads to the stage.
    RegisterEvent<ThemeColorChangeEvent>([this](const ThemeColorChangeEvent& change) {
        if (const RhythmTheme* theme = mGameModel ? mGameModel->CurrentTheme() : nullptr)
            PreloadRoleSounds(*theme, change.color);
    });
}

// The result may refer to the model's own colour text, so it is meant for use within one lookup
// and not for keeping past a colour change.
std::string_view ResSystem::ColorOrCurrent(std::string_view color) const {
    if (!color.empty() || !mGameModel) return color;
    return mGameModel->CurrentColor();
}

// The colour must be resolved already: an empty one would choose the Dark variant.
std::string ResSystem::VariantRoot(const RhythmTheme& theme, std::string_view color) {
    return "Themes/" + VariantOf(theme, color);
}

std::string ResSystem::RoleResourcePath(const RhythmTheme& theme, std::string_view color,
                                        std::string_view variantFolder, std::string_view rolePath) {
    // With the variant "Neon" and the folder "Sounds", "./kick" becomes "Themes/Neon/Sounds/kick",
    // while "Common/kick" becomes "Themes/Common/kick" and ignores both.
    if (rolePath.starts_with(kLocalPrefix)) {
        return VariantRoot(theme, color) + "/" + std::string(variantFolder) + "/" +
               std::string(rolePath.substr(kLocalPrefix.size()));
    }
    return "Themes/" + std::string(rolePath);
}

plat::SpritePtr ResSystem::GetGameBackground(const RhythmTheme& theme, std::string_view color) const {
    return LoadSprite(VariantRoot(theme, ColorOrCurrent(color)) + "/UI/background");
}

plat::SpritePtr ResSystem::GetThemeIcon(const RhythmTheme& theme, std::string_view color) const {
    return LoadSprite(VariantRoot(theme, ColorOrCurrent(color)) + "/UI/ThemeIcon");
}

plat::SpritePtr ResSystem::GetSlpash(const RhythmTheme& theme, std::string_view color) const {
    const std::string& variant = VariantOf(theme, ColorOrCurrent(color));
    plat::SpritePtr splash = LoadSprite("Themes/" + variant + "/UI/splash");
    // The report does not replace the result, so callers still receive null.
    if (!splash) plat::Faults::Report("ResSystem: Splash of " + variant + " not found");
    return splash;
}

ResSystem::SpriteSet ResSystem::GetDefaultRoleSprite(const RhythmTheme& theme, std::string_view color) const {
    return LoadSpriteSet(VariantRoot(theme, ColorOrCurrent(color)) + "/Sprites/polo");
}

// The caller passes the log function, so the same miss is an error for a skin or sound and a
// warning for an animation. The model has by then tried the other variant too.
const RoleInfo* ResSystem::FindRole(std::string_view roleName, const RhythmTheme& theme,
                                    std::string_view color, void (*report)(std::string_view)) const {
    const RoleInfo* role = mGameModel->GetRoleInfo(roleName, theme, color);
    if (!role) report("ResSystem: Role " + std::string(roleName) + " not found");
    return role;
}

plat::SpritePtr ResSystem::GetRoleSkin(std::string_view roleName, const RhythmTheme& theme,
                                       std::string_view color) const {
    color = ColorOrCurrent(color);
    const RoleInfo* role = FindRole(roleName, theme, color, plat::Log::Error);
    if (!role) return nullptr;
    std::string path = RoleResourcePath(theme, color, "Anim", role->SpritePath());
    // A local path names a sprite set, of which the skin is the sprite called "Body"; any other
    // path names a single sprite.
    plat::SpritePtr skin = role->SpritePath().starts_with(kLocalPrefix)
                               ? GetChildSprite(LoadSpriteSet(path), "Body")
                               : LoadSprite(path);
    // Without its skin a character would vanish from the stage.
    if (!skin)
        plat::Faults::Report("ResSystem: Role " + std::string(roleName) + " skin not found at " + path);
    return skin;
}

ResSystem::SpriteSet ResSystem::GetRoleAnimSkin(std::string_view roleName, const RhythmTheme& theme,
                                                std::string_view color) const {
    color = ColorOrCurrent(color);
    const RoleInfo* role = FindRole(roleName, theme, color, plat::Log::Warning);
    if (!role) return {};
    std::string path = RoleResourcePath(theme, color, "Anim", role->SpritePath());
    SpriteSet frames = LoadSpriteSet(path);
    if (!frames.empty()) return frames;
    plat::Faults::Report("ResSystem: Role " + std::string(roleName) + " anim not found");
    // A path that holds one plain sprite still gives a usable animation of one frame, though the
    // missing set has been reported.
    if (plat::SpritePtr single = LoadSprite(path)) return {single};
    return {};
}

ResSystem::SoundPtr ResSystem::GetRoleSound(std::string_view roleName, const RhythmTheme& theme,
                                            std::string_view color) const {
    color = ColorOrCurrent(color);
    const RoleInfo* role = FindRole(roleName, theme, color, plat::Log::Error);
    if (!role) return nullptr;
    // The clip is loaded by path; a missing role has already returned null above.
    return plat::AudioClip::Load(RoleResourcePath(theme, color, "Sounds", role->ASoundPath()));
}

void ResSystem::PreloadRoleSounds(const RhythmTheme& theme, std::string_view color) const {
    color = ColorOrCurrent(color);
    std::vector<std::string> sounds;
    for (const RoleInfo* role : mGameModel->GetRoleInfos(theme, color))
        sounds.push_back(RoleResourcePath(theme, color, "Sounds", role->ASoundPath()));
    plat::ClipPreloader::Get().Want(sounds);
}

ResSystem::PictoPair ResSystem::GetRolePicto(std::string_view roleName, const RhythmTheme& theme,
                                             std::string_view color) const {
    color = ColorOrCurrent(color);
    const std::string name(roleName);
    // The row serves only as proof that the role exists; the pictures are found by the role's
    // name, not by its sprite path.
    if (!mGameModel->GetRoleInfo(roleName, theme, color)) {
        plat::Log::Error("ResSystem: Role " + name + " of " + std::string(color) + " of " + theme.ID +
                         " Theme not found");
        return {};
    }
    const std::string& variant = VariantOf(theme, color);
    const std::string root = "Themes/" + variant + "/Sprites/";
    // Each step replaces both pictures: a pair never mixes two sources.
    SpriteSet set = LoadSpriteSet(root + "picto");
    // A set numbered from 1 matches here. With only "_0" and "_1" present, this step finds "_1"
    // and null, and the next one replaces both with "_0" and "_1". A set holding all three numbers
    // yields "_1" and "_2".
    PictoPair pair{GetChildSprite(set, name + "_1"), GetChildSprite(set, name + "_2")};
    if (!pair.first || !pair.second)
        pair = {GetChildSprite(set, name + "_0"), GetChildSprite(set, name + "_1")};
    // The last resort is two separate sprites in the "pictos" folder, numbered from 0.
    if (!pair.first || !pair.second)
        pair = {LoadSprite(root + "pictos/" + name + "_0"), LoadSprite(root + "pictos/" + name + "_1")};
    if (!pair.first || !pair.second) {
        plat::Faults::Report("ResSystem: " + name + " picto of " + std::string(color) + " of " + variant +
                             " of " + theme.ID + " not found");
        // Half a pair is dropped as well, so callers get two pictures or two nulls.
        return {};
    }
    return pair;
}

plat::SpritePtr ResSystem::GetChildSprite(const SpriteSet& sprites, std::string_view name) {
    for (const plat::SpritePtr& sprite : sprites) {
        // Null entries are skipped, the name must match exactly, and the first match wins.
        if (sprite && sprite->name == name) return sprite;
    }
    return nullptr;
}

void ResSystem::RegisterType() {
    plat::Registry::Get().Register<ResSystem>("ResSystem").ReadOnly("mGameModel", [](const ResSystem& s) {
        // The inspector sees only whether the model was found: its type name, or an empty text
        // before OnInit.
        return std::string(s.mGameModel ? "GameModel" : "");
    });
}

}  // namespace Beatloom
