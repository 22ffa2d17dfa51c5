#pragma once
#include <functional>
#include <optional>
#include <string>

#include "mixer/model/RhythmTheme.h"
#include "platform/arch/Architecture.h"

namespace Beatloom {

// Makes a theme current behind the transition panel. The callback runs at once, while the transition
// is still fading in; the model changes when the transition is opaque, then it fades out.
// Send it through BeatloomProj::Interface().SendCommand(...).
class ChangeThemeCommand : public plat::ICommand {
  public:
    // The theme should be one of GameModel::Themes(); null does nothing.
    explicit ChangeThemeCommand(const RhythmTheme* theme, std::function<void()> callback = {})
        : mTheme(theme), mCallback(std::move(callback)) {}
    void OnExecute() override;

    const RhythmTheme* mTheme;
    std::function<void()> mCallback;
};

// Switches the colour variant: at once in the main scene, behind the transition panel in the game
// scene, not at all elsewhere. Making one outside the game scene starts loading the game scene.
class ChangeThemeColorCommand : public plat::ICommand {
  public:
    explicit ChangeThemeColorCommand(std::optional<std::string> color);
    void OnExecute() override;

    std::optional<std::string> mColor;
};

}  // namespace Beatloom
