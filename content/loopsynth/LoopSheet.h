#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace loopsynth {

// One sounding event of a layer, in samples from the loop start.
struct Event {
    double start = 0;           // may be fractional (swing)
    double length = 0;          // held length; instruments add their own release tail
    std::vector<double> notes;  // MIDI note numbers; empty for unpitched hits
    char symbol = 'x';          // drum-pattern character, selects the articulation of a hit
    char vowel = 0;             // formant vowel of voice notes, 0 = the layer's default
    double velocity = 1;
};

struct Layer {
    std::string instrument;
    nlohmann::json params;  // instrument settings; each instrument reads what it knows
    std::vector<Event> events;
    double gainDb = 0;
};

struct Role {
    std::string name;
    std::string sound;     // as written in the role table: "./X" is relative to the variant's Sounds folder
    double levelDb = -12;  // peak level of the finished loop
    std::vector<Layer> layers;
    std::filesystem::path OutputPath(const std::string& variant) const;
};

// Roles that, heard together for a whole loop, play a bonus loop layered on the band.
struct Combo {
    std::string name;                // the text the game shows once the combo is found
    std::vector<std::string> roles;  // names of the sheet's roles
    Role bonus;                      // rendered to the variant's Sounds/Bonus, exactly one loop long
};

struct LoopSheet {
    std::string variant;
    double tempo = 120;
    int bars = 4;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int loopSamples = 0;
    // A theme's loops sum on the stage, so each keeps 9 dB of headroom; a piece that is heard on its
    // own (the door game's music) may declare so and use the headroom itself.
    bool playsAlone = false;
    std::vector<Role> roles;
    std::vector<Combo> combos;
    double MaxLevelDb() const { return playsAlone ? -1.0 : -9.0; }
};

// Reads a loop sheet; throws std::runtime_error naming the file, role and field on any fault.
LoopSheet ReadLoopSheet(const std::filesystem::path& file);

}  // namespace loopsynth
