#pragma once
#include <string>
#include <string_view>

namespace Beatloom {

// The mixer's scene names and scene switching.
class SceneController {
  public:
    static constexpr const char* kMainScene = "BeatloomMain";
    static constexpr const char* kGameScene = "BeatloomGame";
    static constexpr const char* kLoadingScene = "BeatloomLoading";

    static std::string CurrentSceneName();
    // Replaces the current scene at the end of this frame.
    static void LoadScene(std::string_view name);
};

}  // namespace Beatloom
