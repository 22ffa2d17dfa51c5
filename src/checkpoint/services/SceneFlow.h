#pragma once
#include <string>
#include <string_view>

// The checkpoint game's scenes and the one way between them: the target is stored under the key
// "Scene" and the loading screen opens, which then loads the target (kept across runs).
struct SceneFlow {
    static constexpr const char* kMain = "Main";
    static constexpr const char* kTutorial = "Tutorial";
    static constexpr const char* kGame = "Game";
    static constexpr const char* kLoading = "Loading";
    static constexpr const char* kSceneKey = "Scene";

    // The shell's scene that holds the challenge days' buttons.
    static constexpr const char* kChallengeDays = "ModeSelect";

    static void LoadThroughLoading(std::string_view target);
    // Whether a day's scene is a challenge day (those scenes are named by their level number).
    static bool IsChallengeDay(std::string_view sceneName);
    // Where "Home" leads from a day: a challenge day back to the level buttons, any other day to the menu.
    static void LeaveDay(std::string_view sceneName);
    // The scene the loading screen opens next: the stored target, "Main" when none was stored.
    static std::string NextScene();
    // Whether the loading screen may open `target`: one of the checkpoint game's own scenes but itself,
    // or a level the player has unlocked. The stored target is outside data; nothing else is opened.
    static bool MayOpen(std::string_view target);
};
