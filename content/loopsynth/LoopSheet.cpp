/*
 * Turns a JSON loop sheet into roles whose layers hold events with start, length, velocity and
 * notes, measured in samples. ReadLoopSheet first fixes the loop length, then builds the harmony
 * and the step grid from it, and finally reads the roles and the combos that refer to them. Each
 * layer goes through ReadLayer, which expands either a drum pattern or a note line until it fills
 * the loop. JSON errors and runtime errors raised on the way are rethrown with the file and the
 * role or combo where they occurred.
 */
#include "LoopSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace loopsynth {
namespace {

// Semitone offsets above the root. Each scale must have seven entries, because Harmony::Note
// divides degrees by 7. The table is static, so Harmony can keep a pointer to an entry.
const std::map<std::string, std::vector<int>>& Scales() {
    static const std::map<std::string, std::vector<int>> scales = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"phrygian", {0, 1, 3, 5, 7, 8, 10}}, {"harmonic_minor", {0, 2, 3, 5, 7, 8, 11}},
    };
    return scales;
}

// Sharp and flat spellings share a number, C# and Db both being 1. The match is exact, so "c" is
// an unknown key.
int PitchClass(const std::string& key) {
    static const std::map<std::string, int> names = {
        {"C", 0},  {"C#", 1}, {"Db", 1}, {"D", 2},  {"D#", 3}, {"Eb", 3},  {"E", 4},   {"F", 5}, {"F#", 6},
        {"Gb", 6}, {"G", 7},  {"G#", 8}, {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    auto it = names.find(key);
    if (it == names.end()) throw std::runtime_error("unknown key \"" + key + "\"");
    return it->second;
}

// scale must be set before Note is called, as Note dereferences it unchecked.
struct Harmony {
    int root = 0;
    const std::vector<int>* scale = nullptr;

    // "1".."7" (and higher for the next octaves), optional leading # or b, trailing ' (up) or , (down).
    double Note(const std::string& text, int octave) const {
        size_t i = 0;
        int accidental = 0;
        // One accidental at most is accepted; a second one leaves no digit at this position and is
        // reported as a missing degree.
        if (i < text.size() && (text[i] == '#' || text[i] == 'b')) accidental = text[i++] == '#' ? 1 : -1;
        size_t digits = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (digits == i) throw std::runtime_error("note \"" + text + "\" has no scale degree");
        int degree = std::stoi(text.substr(digits, i - digits));
        if (degree < 1) throw std::runtime_error("note \"" + text + "\" has degree below 1");
        int shift = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == '\'')
                shift += 12;
            else if (text[i] == ',')
                shift -= 12;
            else
                throw std::runtime_error("note \"" + text + "\" has stray character");
        }
        int d = degree - 1;
        // octave + 1 makes C in octave 4 MIDI note 60. In C major at octave 4, "1" is 60. "9" has
        // d = 8, so it takes entry 1 (2 semitones) plus one octave: 74. "#4'" is 60 + 5 + 1 + 12 =
        // 78.
        return 12 * (octave + 1) + root + (*scale)[d % 7] + 12 * (d / 7) + accidental + shift;
    }
};

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        // Bar lines are there for the reader and take up no step, but they need spaces around them
        // to be seen as separate tokens.
        if (token == "|") continue;
        // "T*N" writes the token T N times: "-*15" holds a note for fifteen more steps.
        int count = 1;
        // A star at the very start has no token to repeat and is left as it stands.
        if (size_t star = token.rfind('*'); star != std::string::npos && star > 0) {
            count = std::stoi(token.substr(star + 1));
            token.resize(star);
        }
        // A count of 0 writes nothing, which shortens the pattern.
        for (int i = 0; i < count; ++i) tokens.push_back(token);
    }
    return tokens;
}

// Lower-case 'o' is a soft ghost hit, capitals are accents and everything else sits between them.
// 'o' and 'O' thus differ in loudness for all instruments.
double Velocity(char symbol) {
    if (symbol == 'o') return 0.45;
    if (std::isupper(static_cast<unsigned char>(symbol))) return 1.0;
    return 0.8;
}

struct Grid {
    int totalSteps = 0;
    double stepSamples = 0;
    double swing = 0;

    // Swing delays every second step by a fraction of a step. With 6000-sample steps and a swing
    // of 0.2, step 3 starts at 18000 + 1200 = 19200. Lengths are not adjusted for it.
    double StepStart(int step) const {
        double start = step * stepSamples;
        if (step % 2 == 1) start += swing * stepSamples;
        return start;
    }

    // A pattern must fit the loop a whole number of times: 16 steps fill a 64-step loop, 12 do
    // not. Testing for zero first guards the modulo.
    void CheckRepeat(size_t patternSteps) const {
        if (patternSteps == 0 || totalSteps % static_cast<int>(patternSteps) != 0) {
            throw std::runtime_error("pattern of " + std::to_string(patternSteps) +
                                     " steps does not divide the loop's " + std::to_string(totalSteps) +
                                     " steps");
        }
    }
};

std::vector<Event> HitEvents(const std::string& pattern, const Grid& grid) {
    std::string steps;
    for (char c : pattern) {
        if (c != ' ' && c != '|') steps += c;
    }
    grid.CheckRepeat(steps.size());
    std::vector<Event> events;
    for (int step = 0; step < grid.totalSteps; ++step) {
        // Short patterns repeat until the loop is full.
        char symbol = steps[step % steps.size()];
        // Just the dot is silent. Other characters become hits, and it is left to the instrument
        // what, if anything, the symbol changes.
        if (symbol == '.') continue;
        Event event;
        event.start = grid.StepStart(step);
        event.length = grid.stepSamples;
        // notes stays empty, which is how pitched instruments recognise a pattern event and refuse
        // it.
        event.symbol = symbol;
        event.velocity = Velocity(symbol);
        events.push_back(event);
    }
    return events;
}

// Tokens per step: "." rest, "-" holds the previous note, otherwise notes joined by "+",
// optionally followed by ":<vowel>" and/or "!" for an accent.
std::vector<Event> NoteEvents(const std::string& text, const Grid& grid, const Harmony& harmony, int octave) {
    std::vector<std::string> tokens = Tokens(text);
    grid.CheckRepeat(tokens.size());
    std::vector<Event> events;
    // True while the last event can still be lengthened. It carries over from one repeat to the
    // next, so a "-" opening the pattern extends the note that ended the previous pass.
    bool holding = false;
    for (int step = 0; step < grid.totalSteps; ++step) {
        std::string token = tokens[step % tokens.size()];
        if (token == "-") {
            // "1 - - ." gives one event three steps long. After a rest, or at the very start,
            // there is nothing to hold and the step stays silent.
            if (holding) events.back().length += grid.stepSamples;
            continue;
        }
        holding = false;
        if (token == ".") continue;
        Event event;
        event.start = grid.StepStart(step);
        event.length = grid.stepSamples;
        event.velocity = 0.8;
        // The accent is taken off before the vowel is looked for, so it has to come last: "1+3:a!"
        // loses "!", then ":a", and leaves "1+3" to be split into two notes.
        if (!token.empty() && token.back() == '!') {
            event.velocity = 1.0;
            token.pop_back();
        }
        if (size_t colon = token.find(':'); colon != std::string::npos) {
            // Exactly one character may follow the colon. Which vowels exist is checked later,
            // when the event is rendered.
            if (colon + 2 != token.size())
                throw std::runtime_error("token \"" + token + "\" has a bad vowel");
            event.vowel = token[colon + 1];
            token.resize(colon);
        }
        std::stringstream chord(token);
        for (std::string note; std::getline(chord, note, '+');)
            event.notes.push_back(harmony.Note(note, octave));
        events.push_back(event);
        holding = true;
    }
    return events;
}

Layer ReadLayer(const nlohmann::json& json, const Grid& grid, const Harmony& harmony) {
    Layer layer;
    layer.instrument = json.at("instrument").get<std::string>();
    layer.params = json.value("params", nlohmann::json::object());
    layer.gainDb = json.value("gain_db", 0.0);
    // A copy, so a layer's own swing does not reach its neighbours.
    Grid layerGrid = grid;
    layerGrid.swing = json.value("swing", grid.swing);
    // If a layer has both keys, "pattern" wins and "notes" is ignored.
    if (json.contains("pattern")) {
        layer.events = HitEvents(json.at("pattern").get<std::string>(), layerGrid);
    } else if (json.contains("notes")) {
        layer.events =
            NoteEvents(json.at("notes").get<std::string>(), layerGrid, harmony, json.value("octave", 4));
    } else {
        throw std::runtime_error("layer has neither \"pattern\" nor \"notes\"");
    }
    return layer;
}

// Accepts paths that stay under the output folder as written. ".." is refused as a whole
// component, so "a/../b" fails while "a..b" passes. Backslashes are refused because some platforms
// treat them as separators.
bool IsSafeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::filesystem::path p(path);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::filesystem::path Role::OutputPath(const std::string& variant) const {
    // For variant "X", "./a/b" becomes "X/Sounds/a/b.wav", while "a/b" becomes "a/b.wav". The
    // ending is appended, so a dot within the name survives.
    std::string relative = sound.starts_with("./") ? variant + "/Sounds/" + sound.substr(2) : sound;
    return std::filesystem::path(relative + ".wav");
}

LoopSheet ReadLoopSheet(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    LoopSheet sheet;
    // Tells the handlers below which part was being read. It is declared outside the try block so
    // that they can use it, and is updated before each role and combo.
    std::string where = file.string();
    try {
        sheet.variant = json.at("variant").get<std::string>();
        sheet.tempo = json.at("tempo").get<double>();
        sheet.bars = json.at("bars").get<int>();
        sheet.beatsPerBar = json.value("beats_per_bar", 4);
        sheet.stepsPerBeat = json.value("steps_per_beat", 4);
        sheet.playsAlone = json.value("plays_alone", false);
        // Must come before the length calculation, which divides by the tempo.
        if (sheet.tempo <= 0 || sheet.bars <= 0 || sheet.beatsPerBar <= 0 || sheet.stepsPerBeat <= 0) {
            throw std::runtime_error("tempo, bars, beats_per_bar and steps_per_beat must be positive");
        }
        // Four bars of four beats at 120 give 8 s, or 384000 samples. One bar at 110 gives
        // 104727.27 and is rejected, since a loop cannot end between two samples. The small
        // tolerance absorbs floating-point rounding.
        double exact = sheet.bars * sheet.beatsPerBar * 60.0 / sheet.tempo * 48000.0;
        if (std::abs(exact - std::round(exact)) > 1e-6) {
            throw std::runtime_error("loop length of " + std::to_string(exact) +
                                     " samples is not a whole number; choose another tempo or bar count");
        }
        sheet.loopSamples = static_cast<int>(std::round(exact));

        Harmony harmony;
        harmony.root = PitchClass(json.at("key").get<std::string>());
        std::string scaleName = json.at("scale").get<std::string>();
        auto scale = Scales().find(scaleName);
        if (scale == Scales().end()) throw std::runtime_error("unknown scale \"" + scaleName + "\"");
        // Points into the static table, so it stays valid after this function returns.
        harmony.scale = &scale->second;

        Grid grid;
        grid.totalSteps = sheet.bars * sheet.beatsPerBar * sheet.stepsPerBeat;
        // Kept as a double, because a whole loop need not divide into whole steps; the fractions
        // stay in the event starts instead of adding up as drift.
        grid.stepSamples = static_cast<double>(sheet.loopSamples) / grid.totalSteps;
        grid.swing = json.value("swing", 0.0);

        // Shared by roles and combo bonuses. It relies on the grid, the harmony and plays_alone
        // having been read already.
        const auto readRole = [&](const nlohmann::json& roleJson, Role& role) {
            role.sound = roleJson.at("sound").get<std::string>();
            if (!IsSafeRelative(role.sound)) throw std::runtime_error("sound path must stay below Themes/");
            role.levelDb = roleJson.value("level_db", -12.0);
            // The limit depends on whether the sheet plays alone; a level exactly at the limit is
            // accepted.
            if (role.levelDb > sheet.MaxLevelDb()) {
                throw std::runtime_error(sheet.playsAlone
                                             ? "level_db above -1 leaves no headroom"
                                             : "level_db above -9 leaves too little headroom for the loops "
                                               "that sum with it (a sheet heard on its own may declare "
                                               "\"plays_alone\": true)");
            }
            if (roleJson.contains("layers")) {
                for (const auto& layerJson : roleJson.at("layers")) {
                    role.layers.push_back(ReadLayer(layerJson, grid, harmony));
                }
            } else {
                // Without "layers" the role object itself is read as its one layer, so simple
                // roles need no nesting.
                role.layers.push_back(ReadLayer(roleJson, grid, harmony));
            }
        };
        for (const auto& roleJson : json.at("roles")) {
            Role role;
            role.name = roleJson.at("name").get<std::string>();
            where = file.string() + ": role \"" + role.name + "\"";
            readRole(roleJson, role);
            sheet.roles.push_back(std::move(role));
        }
        if (json.contains("combos")) {
            // Combos come after all roles because their names are looked up in sheet.roles.
            // Counting by index lets an error name the entry even if its own name is missing.
            for (std::size_t c = 0; c < json.at("combos").size(); ++c) {
                const nlohmann::json& comboJson = json.at("combos").at(c);
                where = file.string() + ": combos[" + std::to_string(c) + "]";
                Combo combo;
                combo.name = comboJson.at("name").get<std::string>();
                if (combo.name.empty()) throw std::runtime_error("\"name\" is empty");
                for (const auto& roleName : comboJson.at("roles")) {
                    const std::string name = roleName.get<std::string>();
                    const bool known = std::any_of(sheet.roles.begin(), sheet.roles.end(),
                                                   [&](const Role& role) { return role.name == name; });
                    if (!known) throw std::runtime_error("\"roles\": no role \"" + name + "\" in this sheet");
                    if (std::find(combo.roles.begin(), combo.roles.end(), name) != combo.roles.end())
                        throw std::runtime_error("\"roles\": \"" + name + "\" is named twice");
                    combo.roles.push_back(name);
                }
                if (combo.roles.size() < 2)
                    throw std::runtime_error("\"roles\": a combo needs two roles or more");
                where += " \"bonus\"";
                // The name is fixed and not read from the sheet; everything else about the bonus
                // follows the same rules as a role.
                combo.bonus.name = "Bonus";
                readRole(comboJson.at("bonus"), combo.bonus);
                sheet.combos.push_back(std::move(combo));
            }
        }
        where = file.string();
        // Checked last, after the location has been set back to the plain file, so the message
        // does not point at the last combo.
        if (sheet.roles.empty()) throw std::runtime_error("sheet has no roles");
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, hence a handler of
        // their own; callers see one type for both.
        throw std::runtime_error(where + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    return sheet;
}

}  // namespace loopsynth
