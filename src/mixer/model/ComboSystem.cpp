/*
 * Loads each variant's secret combos on demand, matches them against the roles being heard, and
 * records the found ones in the prefs. CombosOf is the way to the lists for both matching and
 * counting, and it caches what ReadCombos accepts. Found ids are not cached: they are parsed from
 * one comma-separated string whenever they are asked for, so the store stays the single source.
 * Counting needs the theme list of GameModel, which OnInit fetches.
 */
#include "mixer/model/ComboSystem.h"

#include <algorithm>

#include "mixer/model/GameModel.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"

namespace Beatloom {

namespace {

constexpr char kSeparator = ',';

// A non-empty text field of `entry`, or an empty one with `error` naming it.
std::string TextField(const nlohmann::json& entry, const char* key, const std::string& where,
                      std::string& error) {
    // The order matters: indexing a const JSON object with a missing key is undefined, so
    // `contains` must come first, and the type is checked before the text is taken.
    if (!entry.contains(key) || !entry[key].is_string() || entry[key].get<std::string>().empty()) {
        error = where + " \"" + key + "\": not a text, or empty";
        return {};
    }
    return entry[key].get<std::string>();
}

}  // namespace

void ComboSystem::OnInit() {
    // Until this has run the pointer is null and both counts return 0.
    mGameModel = GetModel<GameModel>();
}

// All or nothing: the first fault discards the combos already read. `error` must be empty on
// entry, since it is tested after each text field and old text would look like a fault.
std::vector<SecretCombo> ComboSystem::ReadCombos(const nlohmann::json& list, std::string& error) {
    std::vector<SecretCombo> combos;
    if (!list.is_array()) {
        error = "not a list of combos";
        return {};
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        // Counted from 1 for the reader of the message: the entry at index 0 is "combo 1".
        const std::string where = "combo " + std::to_string(i + 1);
        if (!entry.is_object()) {
            error = where + ": not an object";
            return {};
        }
        SecretCombo combo;
        for (auto [field, key] : {std::pair{&combo.id, "id"}, std::pair{&combo.name, "name"},
                                  std::pair{&combo.sound, "sound"}, std::pair{&combo.frames, "frames"}}) {
            *field = TextField(entry, key, where, error);
            if (!error.empty()) return {};
        }
        if (!entry.contains("roles") || !entry["roles"].is_array() || entry["roles"].size() < 2) {
            error = where + " \"roles\": not a list of two roles or more";
            return {};
        }
        for (const nlohmann::json& role : entry["roles"]) {
            if (!role.is_string() || role.get<std::string>().empty()) {
                error = where + " \"roles\": " + role.dump() + " is not a role name";
                return {};
            }
            combo.roles.push_back(role.get<std::string>());
        }
        const bool taken = std::any_of(combos.begin(), combos.end(),
                                       [&](const SecretCombo& other) { return other.id == combo.id; });
        // Ids are stored joined by commas, so "a,b" would read back as two ids, "a" and "b". Two
        // combos sharing an id in this list could not be told apart once one was found.
        if (taken || combo.id.find(kSeparator) != std::string::npos) {
            error = where + " \"id\": \"" + combo.id + "\" is taken or holds a comma";
            return {};
        }
        combos.push_back(std::move(combo));
    }
    return combos;
}

const std::vector<SecretCombo>& ComboSystem::CombosOf(const std::string& variant) const {
    // A variant with a missing or broken list is cached as empty too, so its file is not tried
    // again and its error is not logged again.
    if (auto known = mCombos.find(variant); known != mCombos.end()) return known->second;
    const std::string path = "Themes/" + variant + "/Combos";
    std::vector<SecretCombo> combos;
    // A variant without secrets is fine; a broken list is a packaging fault, told once.
    if (plat::Resources::Get().ResolveFile(path, {".json"})) {
        if (std::optional<nlohmann::json> list = plat::Resources::Get().LoadJson(path)) {
            std::string error;
            combos = ReadCombos(*list, error);
            if (!error.empty()) plat::Log::Error("ComboSystem: " + path + ": " + error);
        }
    }
    // Map entries do not move when others are added and nothing here erases them, so the returned
    // reference stays valid as long as this system lives.
    return mCombos.emplace(variant, std::move(combos)).first->second;
}

// Order does not matter: roles {A, B} match heard {B, A}, but not {A, B, C}. When several combos
// fit, the one listed first wins. The result points into the cache and must not be deleted; null
// means no match.
const SecretCombo* ComboSystem::Match(const std::string& variant,
                                      const std::vector<std::string>& heard) const {
    for (const SecretCombo& combo : CombosOf(variant)) {
        // The band must be the combo and nothing else: a full stage is no shortcut to every secret.
        if (heard.size() != combo.roles.size()) continue;
        const bool all = std::all_of(combo.roles.begin(), combo.roles.end(), [&](const std::string& role) {
            return std::find(heard.begin(), heard.end(), role) != heard.end();
        });
        if (all) return &combo;
    }
    return nullptr;
}

// The first call may read the list files of all variants, since each one goes through CombosOf.
int ComboSystem::TotalCount() const {
    int total = 0;
    if (!mGameModel) return 0;
    for (const RhythmTheme& theme : mGameModel->Themes())
        total += int(CombosOf(theme.Light).size() + CombosOf(theme.Dark).size());
    return total;
}

std::vector<std::string> ComboSystem::FoundIds() {
    std::vector<std::string> ids;
    const std::string stored = plat::Prefs::Get().GetString(kFoundKey, "");
    // For "a,b" the passes take "a" (start 0, end 1) and "b" (start 2, end 3), then start becomes
    // 4 and the loop ends. The min turns "no more commas" into the end of the text. Empty pieces
    // are skipped, so an empty store gives no ids.
    for (std::size_t start = 0; start <= stored.size();) {
        const std::size_t end = std::min(stored.find(kSeparator, start), stored.size());
        if (end > start) ids.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

bool ComboSystem::IsFound(std::string_view id) const {
    const std::vector<std::string> ids = FoundIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int ComboSystem::FoundCount() const {
    // Only combos the game still has count: an id from an older store, or a stray one, does not.
    int found = 0;
    // Walks the current combos rather than the stored ids, so the result cannot exceed TotalCount.
    if (!mGameModel) return 0;
    for (const RhythmTheme& theme : mGameModel->Themes())
        for (const std::string* variant : {&theme.Light, &theme.Dark})
            for (const SecretCombo& combo : CombosOf(*variant)) found += IsFound(combo.id) ? 1 : 0;
    return found;
}

bool ComboSystem::MarkFound(const SecretCombo& combo) {
    // Keeps an id from being stored twice and lets the caller tell a first find from a repeat.
    if (IsFound(combo.id)) return false;
    std::string stored = plat::Prefs::Get().GetString(kFoundKey, "");
    // The comma goes only between ids: "a" followed by "b" is stored as "a,b". The id is appended
    // unescaped, relying on ReadCombos to have refused commas.
    if (!stored.empty()) stored += kSeparator;
    plat::Prefs::Get().SetString(kFoundKey, stored + combo.id);
    plat::Log::Info("ComboSystem: found " + combo.id);
    return true;
}

void ComboSystem::RegisterType() {
    // Both values are computed afresh on every read, and FoundCount parses the stored ids once per
    // combo.
    plat::Registry::Get()
        .Register<ComboSystem>("ComboSystem")
        .ReadOnly("FoundCount", [](const ComboSystem& s) { return s.FoundCount(); })
        .ReadOnly("TotalCount", [](const ComboSystem& s) { return s.TotalCount(); });
}

}  // namespace Beatloom
