// Checks the checkpoint game's content: the neighbour table against the faces it names and the day
// the game is set on (February 1955), and the baked sounds for format, loudness, length and seams.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ContentFiles.h"
#include "Loudness.h"

namespace {

using namespace content_test;
using nlohmann::json;

// The day of the game; an ID card carries the month it runs out.
constexpr int kTodayMonths = 1955 * 12 + 2;

// "MM/YYYY" as a count of months, or nothing when it does not parse.
std::optional<int> Months(const std::string& date) {
    static const std::regex shape(R"((\d\d)/(\d\d\d\d))");
    std::smatch m;
    if (!std::regex_match(date, m, shape)) return std::nullopt;
    int month = std::stoi(m[1]), year = std::stoi(m[2]);
    if (month < 1 || month > 12) return std::nullopt;
    return year * 12 + month;
}

TEST(CheckpointContent, DateParserAcceptsOnlyRealMonths) {
    EXPECT_EQ(Months("02/1955"), kTodayMonths);
    EXPECT_EQ(Months("12/1954"), kTodayMonths - 2);
    for (const char* bad : {"13/1956", "00/1956", "1/1956", "01-1956", "01/56", "", "01/19560"}) {
        EXPECT_FALSE(Months(bad)) << bad;
    }
}

json Neighbours() {
    auto file = FindFile("Checkpoint/Data/Neighbors", {".json"});
    if (!file) return json();
    return json::parse(ReadFile(*file), nullptr, false);
}

std::string PictureBytes(const std::string& path) {
    auto file = FindFile(path, {".svg", ".png"});
    return file ? ReadFile(*file) : std::string();
}

TEST(CheckpointContent, NeighbourTableIsCompleteAndEveryPictureExists) {
    json table = Neighbours();
    ASSERT_TRUE(table.is_object()) << "Checkpoint/Data/Neighbors is missing or not JSON";
    const json& neighbours = table.at("neighbors");
    ASSERT_GE(neighbours.size(), 12u);
    std::set<std::string> names, ids, apartments;
    std::set<int> floors;
    for (size_t i = 0; i < neighbours.size(); ++i) {
        const json& nb = neighbours[i];
        SCOPED_TRACE("neighbour " + std::to_string(i));
        for (const char* key : {"name", "id", "apartment", "date", "reason", "face"}) {
            ASSERT_TRUE(nb.contains(key) && nb[key].is_string() && !nb[key].get<std::string>().empty())
                << key;
        }
        ASSERT_TRUE(nb.contains("floor") && nb["floor"].is_number_integer());
        std::string apartment = nb["apartment"];
        int floor = nb["floor"];
        floors.insert(floor);
        EXPECT_TRUE(apartment.starts_with(std::to_string(floor)))
            << apartment << " is not on floor " << floor;
        EXPECT_TRUE(names.insert(nb["name"]).second) << "two neighbours named " << nb["name"];
        EXPECT_TRUE(ids.insert(nb["id"]).second) << "two neighbours with ID " << nb["id"];
        EXPECT_TRUE(apartments.insert(apartment).second) << "two neighbours in " << apartment;

        EXPECT_FALSE(PictureBytes(nb["face"]).empty()) << nb["face"];
        ASSERT_TRUE(nb.contains("doppel_Photos") && nb["doppel_Photos"].size() >= 2);
        for (const json& photo : nb["doppel_Photos"]) EXPECT_FALSE(PictureBytes(photo).empty()) << photo;
        ASSERT_TRUE(nb.contains("doppels") && nb["doppels"].size() >= 2);
        for (const json& dp : nb["doppels"]) {
            ASSERT_TRUE(dp.contains("face") && dp["face"].is_string());
            EXPECT_FALSE(PictureBytes(dp["face"]).empty()) << dp["face"];
        }
    }
    EXPECT_GE(floors.size(), 3u) << "the floor view groups residents by floor";
}

// A doppelganger is spotted by comparing: its face must differ from the registered one (and from
// its siblings'), every wrong paper must differ from the true one, and a wrong date must be wrong on
// the day itself — an expired card — while every true card is still valid.
TEST(CheckpointContent, EveryDoppelgangerCarriesATellAPlayerCanCheck) {
    json table = Neighbours();
    ASSERT_TRUE(table.is_object());
    const std::regex idShape(R"(\d{4}-\d{4}-\d{2})");
    for (size_t i = 0; i < table["neighbors"].size(); ++i) {
        const json& nb = table["neighbors"][i];
        SCOPED_TRACE("neighbour " + std::to_string(i) + " " + nb.value("name", ""));
        std::optional<int> months = Months(nb["date"]);
        ASSERT_TRUE(months) << nb["date"];
        EXPECT_GT(*months, kTodayMonths) << "a neighbour's own card must be valid in February 1955";
        EXPECT_LE(*months, 1965 * 12) << "a card valid for more than ten years reads as a typo";
        EXPECT_TRUE(std::regex_match(nb["id"].get<std::string>(), idShape)) << nb["id"];

        std::string realFace = PictureBytes(nb["face"]);
        std::set<std::string> faces = {realFace};
        for (size_t k = 0; k < nb["doppels"].size(); ++k) {
            const json& dp = nb["doppels"][k];
            SCOPED_TRACE("doppel " + std::to_string(k));
            EXPECT_FALSE(dp.value("tell", "").empty());
            EXPECT_NE(dp["face"], nb["face"]);
            EXPECT_TRUE(faces.insert(PictureBytes(dp["face"])).second)
                << "looks like the neighbour or a sibling";
            for (const char* key : {"name_Doppel", "id_Doppel"}) {
                ASSERT_TRUE(dp.contains(key)) << "a doppelganger's papers may show the wrong " << key;
            }
            EXPECT_NE(dp["name_Doppel"], nb["name"]);
            EXPECT_NE(dp["id_Doppel"], nb["id"]);
            EXPECT_TRUE(std::regex_match(dp["id_Doppel"].get<std::string>(), idShape))
                << "a wrong ID should look like an ID: " << dp["id_Doppel"];
            if (dp.contains("date")) {
                std::optional<int> wrong = Months(dp["date"]);
                ASSERT_TRUE(wrong) << dp["date"];
                EXPECT_LT(*wrong, kTodayMonths) << "a wrong date is a card that ran out before February 1955";
            }
            if (dp.contains("apartment")) {
                EXPECT_NE(dp["apartment"], nb["apartment"]);
            }
            if (dp.contains("reason")) {
                EXPECT_NE(dp["reason"], nb["reason"]);
            }
            for (const char* flag : {"todays", "showID", "showRequest"}) {
                if (dp.contains(flag)) {
                    EXPECT_TRUE(dp[flag].is_boolean()) << flag;
                }
            }
        }
        // The album shows what was under the borrowed face: a picture of its own.
        const json& photos = nb["doppel_Photos"];
        std::string album = PictureBytes(photos[1]);
        EXPECT_NE(album, realFace);
        EXPECT_NE(album, PictureBytes(photos[0]));
    }
    // The guided first day reports neighbour 1's first doppelganger for a wrong face and a wrong
    // name and ID, and lets neighbour 0 in.
    const json& guided = table["neighbors"][1]["doppels"][0];
    EXPECT_NE(guided["name_Doppel"], table["neighbors"][1]["name"]);
    EXPECT_NE(guided["id_Doppel"], table["neighbors"][1]["id"]);
}

// --- sounds ----------------------------------------------------------------------------------

struct SoundCase {
    const char* path;
    bool loop;
    double minSeconds, maxSeconds;
    double loudnessDb;  // as heard at the default volumes, by the meter the sounds are levelled with
};

// The music plays at the player's music volume, 2 tenths unless changed (DataMgr), and effects at
// their full 10 tenths.
const double kMusicPlaybackDb = 20.0 * std::log10(0.2);

// The mix of the door game: every effect equally loud, the siren over them as the alarm it is, the
// murmur of the queue and the music under the clicks yet audible.
constexpr SoundCase kSounds[] = {
    {"Checkpoint/Sounds/Select", false, 0.03, 0.3, -21},
    {"Checkpoint/Sounds/Window", false, 0.2, 1.2, -21},
    {"Checkpoint/Sounds/Door", false, 0.4, 2.0, -21},
    {"Checkpoint/Sounds/Folder", false, 0.15, 1.0, -21},
    {"Checkpoint/Sounds/Badge", false, 0.4, 2.5, -21},
    {"Checkpoint/Sounds/Countdown", false, 0.05, 0.9, -21},
    {"Checkpoint/Sounds/Siren", true, 1.0, 6.0, -14},
    {"Checkpoint/Sounds/Voice", true, 2.0, 8.0, -24},
    {"Checkpoint/Music/Menu", true, 8.0, 60.0, -30},
    {"Checkpoint/Music/Background", true, 8.0, 60.0, -30},
};

Wav Load(const std::string& path) {
    auto file = FindFile(path, {".wav"});
    return file ? ReadWav(*file) : Wav();
}

TEST(CheckpointContent, SoundsArePcmWithHeadroomCleanEdgesAndTheirLoudness) {
    for (const SoundCase& sound : kSounds) {
        SCOPED_TRACE(sound.path);
        Wav wav = Load(sound.path);
        ASSERT_FALSE(wav.samples.empty()) << "missing or empty";
        ExpectGameFormat(wav);
        double seconds = wav.samples.size() / 48000.0;
        EXPECT_GE(seconds, sound.minSeconds);
        EXPECT_LE(seconds, sound.maxSeconds);

        const auto& s = wav.samples;
        EXPECT_LE(Peak(s), FullScaleAt(-1.0)) << "peaks above -1 dBFS";
        double heard = loopsynth::LoudnessDb(s, 32768.0);
        if (std::string(sound.path).starts_with("Checkpoint/Music/")) heard += kMusicPlaybackDb;
        EXPECT_NEAR(heard, sound.loudnessDb, 1.0) << "loudness as heard, in dBFS";
        if (sound.loop) {
            // Rendered circularly, so the seam is as smooth as the samples around it.
            EXPECT_LE(SeamStep(s), LargestStepNearSeam(s, 64)) << "the loop clicks at its seam";
        } else {
            // A one-shot starts and ends at rest, or it clicks when it starts or stops.
            EXPECT_LE(std::abs(s.front()), FullScaleAt(-60.0));
            EXPECT_LE(std::abs(s.back()), FullScaleAt(-60.0));
        }
    }
}

// The siren alternates two pitches: the zero-crossing rate of its first and second half-period differ.
TEST(CheckpointContent, SirenHasTwoTones) {
    Wav wav = Load("Checkpoint/Sounds/Siren");
    ASSERT_GE(wav.samples.size(), 48000u);
    auto crossings = [&](size_t from, size_t to) {
        int count = 0;
        for (size_t i = from + 1; i < to; ++i) count += (wav.samples[i - 1] < 0) != (wav.samples[i] < 0);
        return count;
    };
    int low = crossings(4800, 19200), high = crossings(28800, 43200);
    EXPECT_GT(std::abs(high - low), std::min(high, low) / 8) << low << " vs " << high << " crossings";
}

}  // namespace
