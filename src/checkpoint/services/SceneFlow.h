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

    static void LoadThroughLoading(std::string_view target);
    // The scene the loading screen opens next: the stored target, "Main" when none was stored.
    static std::string NextScene();
    // Whether the loading screen may open `target`: one of the checkpoint game's own scenes but itself,
    // or a level the player has unlocked. The stored target is outside data; nothing else is opened.
    static bool MayOpen(std::string_view target);
};
