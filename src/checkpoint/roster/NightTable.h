#pragma once
#include <string>
#include <string_view>
#include <vector>

// How hard one challenge night is, as the night table gives it: which doppelganger variants it may send,
// how often a double who is not on today's list claims he is, and the story pinned on the wall.
struct Night {
    // Which variants of a neighbour's doubles the night draws from.
    enum class Doubles { Day, Subtle, All };

    int level = 0;
    Doubles doubles = Doubles::Day;
    // In tenths: the chance that a double drawn from the neighbour list says he is on today's list.
    int claimsToday = 0;
    std::string note;

    // Whether a variant (subtle or not) may come on this night.
    bool Sends(bool subtleVariant) const {
        return doubles == Doubles::All || (doubles == Doubles::Subtle) == subtleVariant;
    }
};

// The nights by level (entry k is level k + 1), or why the table could not be read (a text naming the
// file, the line and the column).
struct NightTable {
    std::vector<Night> nights;
    std::string error;
};

// Reads the table from its text; `file` names it in messages. Every level from 1 to `levels` needs
// exactly one line.
NightTable ParseNights(std::string_view text, std::string_view file, int levels);
// Reads the packaged table resource (a path without extension).
NightTable LoadNights(std::string_view resourcePath, int levels);
