/*
 * Picks the text for the player's language from the localization table.
 */
#include "checkpoint/services/GameText.h"

#include "shell/Localization.h"

bool GameText::English() {
    return LocalizationManager::GetInstance().Language() != LocalizationManager::chinese;
}

std::string GameText::Translated(std::string_view line) {
    if (!English() || line.empty()) return std::string(line);
    std::string key(kLinePrefix);
    key.append(line);
    // An empty value counts as no translation, so the Chinese line is shown instead of a blank.
    const std::string& english = LocalizationManager::GetInstance().GetValue(key);
    return english.empty() ? std::string(line) : english;
}

std::string GameText::Label(std::string_view key) {
    return LocalizationManager::GetInstance().GetValue(key);
}
