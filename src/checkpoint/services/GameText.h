#pragma once
#include <string>
#include <string_view>

// The checkpoint game's own lines (dialogs, answers, guide texts, captions) are written in Chinese and
// shown exactly so in Chinese. In English the label table gives each line's English under the key
// "say." followed by the Chinese line itself, so every line keeps one source text and the table keys
// stay readable next to it.
struct GameText {
    static constexpr std::string_view kLinePrefix = "say.";

    // Whether the player reads English (any language but "zh" reads the English column).
    static bool English();
    // `line` in the player's language: itself in Chinese; its table English otherwise, or `line` when
    // the table has none (the language test lists such lines).
    static std::string Translated(std::string_view line);
    // A fixed label's text by its table key, for labels that code builds (a count after a caption).
    static std::string Label(std::string_view key);
};
