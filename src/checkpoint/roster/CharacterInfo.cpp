/*
 * Turns the JSON table of neighbours and their doubles into CharacterInfo values, or into one
 * message naming the first fault. LoadNeighbors reads the packaged text, hands it to
 * ParseNeighbors and then checks the pictures. ParseNeighbors builds each entry through
 * ReadNeighbor and ReadDoppel, which pull fields through an EntryReader, and checks the floors
 * last. An error string travels through these steps: while it is empty reading goes on, and once
 * it is set the table comes back without entries. TakeEnglish is a separate pass over a finished
 * table.
 */
#include "checkpoint/roster/CharacterInfo.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/data/FileUtil.h"
#include "platform/data/Resources.h"

namespace {

using nlohmann::json;

// What the desk can show: a floor page of the register holds three residents, its caption a floor of
// two digits, and each field a line of its label (a name of eight wide characters fills it).
constexpr int kMaxFloor = 99;
constexpr std::size_t kResidentsPerFloor = 3;
constexpr std::size_t kMaxNameCharacters = 8;
constexpr std::size_t kMaxIdCharacters = 20;
constexpr std::size_t kMaxApartmentCharacters = 10;
constexpr std::size_t kMaxDateCharacters = 10;
constexpr std::size_t kMaxReasonCharacters = 24;
constexpr std::size_t kMaxTellCharacters = 120;
constexpr std::size_t kMaxPathCharacters = 200;
// English words take about three Latin letters where Chinese takes one character.
constexpr std::size_t kMaxEnglishNameCharacters = 3 * kMaxNameCharacters;
// For example, an apartment of up to 10 characters may have an English form of up to 30.
constexpr std::size_t kMaxEnglishApartmentCharacters = 3 * kMaxApartmentCharacters;
constexpr std::size_t kMaxEnglishReasonCharacters = 3 * kMaxReasonCharacters;

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "加载" takes
// six bytes and counts as 2, so the limits treat Chinese and Latin text alike.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Reads the fields of one entry; the first fault is kept with the place it was found.
class EntryReader {
  public:
    // Keeps references to the entry and the error string, so both must outlive the reader. The
    // entry must be a JSON object, which the callers check first. An error string that is already
    // set makes the reader skip its reads from the start.
    EntryReader(const json& entry, std::string place, std::string& error)
        : entry_(entry), place_(std::move(place)), error_(error) {}

    // The reading methods ask this first, so callers can list their reads one after another
    // without checking each, and the first fault is the one kept.
    bool Ok() const { return error_.empty(); }

    // A missing optional key leaves out as it was, which is how defaults and values copied from a
    // neighbour survive. A key that is present must hold a text that is not empty, even when it is
    // optional.
    void Text(const char* key, std::string& out, bool required, std::size_t maxCharacters) {
        if (!Ok()) return;
        auto it = entry_.find(key);
        if (it == entry_.end()) {
            if (required) Fail(key, "is missing");
            return;
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            Fail(key, "must be a text that is not empty");
            return;
        }
        // The limit is in characters, not bytes: a name of eight Chinese characters passes
        // although it takes 24 bytes.
        if (Characters(it->get_ref<const std::string&>()) > maxCharacters) {
            Fail(key, "must be at most " + std::to_string(maxCharacters) + " characters long");
            return;
        }
        out = it->get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        if (!Ok()) return;
        auto it = entry_.find(key);
        if (it == entry_.end()) return;
        if (!it->is_boolean()) return Fail(key, "must be true or false");
        out = it->get<bool>();
    }
    // A missing key is no fault and keeps the value out already has. Both ends of the range are
    // allowed.
    void Whole(const char* key, int& out, int least, int most) {
        if (!Ok()) return;
        auto it = entry_.find(key);
        if (it == entry_.end()) return;
        const std::string range = std::to_string(least) + " to " + std::to_string(most);
        // The JSON library counts 3 as an integer but 3.0 as a float, so the latter is refused. It
        // stores non-negative numbers as unsigned and negative ones as signed, hence the two
        // comparisons below. For instance, 4294967297 would turn into 1 as a 32-bit int, but
        // compared at 64 bits it fails against a limit of 99.
        if (!it->is_number_integer()) return Fail(key, "must be a whole number from " + range);
        // Compared wide: a value past the int range must not wrap into it.
        const bool inRange = it->is_number_unsigned()
                                 ? it->get<std::uint64_t>() >= std::uint64_t(std::max(least, 0)) &&
                                       it->get<std::uint64_t>() <= std::uint64_t(most)
                                 : it->get<std::int64_t>() >= least && it->get<std::int64_t>() <= most;
        if (!inRange) return Fail(key, "must be a whole number from " + range);
        out = it->get<int>();
    }
    // Rings on the face: a list of [x, y, radius], each a fraction of the picture from 0 to 1.
    void Marks(const char* key, std::vector<FaceMark>& out) {
        if (!Ok()) return;
        auto it = entry_.find(key);
        if (it == entry_.end()) return;
        const std::string why = "must be a list of at most " + std::to_string(FaceMark::kMost) +
                                " rings [x, y, radius], each a number from 0 to 1";
        if (!it->is_array() || it->size() > static_cast<std::size_t>(FaceMark::kMost)) return Fail(key, why);
        for (const json& ring : *it) {
            if (!ring.is_array() || ring.size() != 3) return Fail(key, why);
            float values[3];
            for (std::size_t i = 0; i < 3; ++i) {
                // The range is tested on the double, before the value is narrowed to float. Both 0
                // and 1 are accepted.
                if (!ring[i].is_number() || ring[i].get<double>() < 0.0 || ring[i].get<double>() > 1.0)
                    return Fail(key, why);
                values[i] = ring[i].get<float>();
            }
            // Rings are appended to what out already holds. Those read before a faulty one stay in
            // it, which does no harm because the caller drops the entry on any error.
            out.push_back({values[0], values[1], values[2]});
        }
    }
    // A list that must hold at least `least` items.
    const json* List(const char* key, std::size_t least) {
        // Returns null whenever a fault is set, whether by this call or an earlier one. The
        // pointer leads into the parsed document and is valid only as long as that is.
        if (!Ok()) return nullptr;
        auto it = entry_.find(key);
        if (it == entry_.end()) {
            Fail(key, "is missing");
            return nullptr;
        }
        if (!it->is_array() || it->size() < least) {
            Fail(key, "must be a list of at least " + std::to_string(least) + " entries");
            return nullptr;
        }
        return &*it;
    }
    // Replaces the message without looking at the old one; the Ok checks in the callers keep the
    // first fault. A typical result is: neighbors[4] (Anna).doppels[0]: "face" is missing.
    void Fail(const std::string& key, const std::string& why) {
        error_ = place_ + ": \"" + key + "\" " + why;
    }
    const std::string& Place() const { return place_; }

  private:
    const json& entry_;
    std::string place_;
    std::string& error_;
};

// The first `most` characters of a text, with "…" when it has more.
std::string Cut(const std::string& text, std::size_t most) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // The count goes up at each character's first byte, and the cut comes where one character
        // too many begins. With most at 8, a text of eight characters is returned whole and one of
        // nine is cut before the ninth. Cutting only at a first byte keeps a character from being
        // split.
        if (starts && characters++ == most) return text.substr(0, i) + "…";
    }
    return text;
}

// Runs before the entry's type has been checked, so it has to cope with an entry that is no object
// or has no usable name. The index alone is returned then.
std::string PlaceOf(const json& entry, const std::string& index) {
    if (entry.is_object()) {
        auto name = entry.find("name");
        if (name != entry.end() && name->is_string()) {
            // A name too long to be read is cut, so that the message stays readable.
            return index + " (" + Cut(name->get_ref<const std::string&>(), kMaxNameCharacters) + ")";
        }
    }
    return index;
}

void ReadDoppel(const json& entry, const std::string& place, const VisitorTemplate& real,
                VisitorTemplate& out, std::string& error) {
    if (!entry.is_object()) {
        error = place + ": must be an object";
        return;
    }
    // A variant is its neighbour with the details the author changed.
    out = real;
    // These lines must follow the copy, which would overwrite them, and precede the reads, which
    // may replace them. An entry that gives only a face thus becomes a double with the neighbour's
    // own name and id on its papers.
    out.really = false;
    out.todays = false;
    out.name_Doppel = real.name;
    out.id_Doppel = real.id;
    // Starts as the neighbour's English name. If that is set, a variant with a changed name_Doppel
    // needs its own name_Doppel_en too, because TakeEnglish puts the English text over the shown
    // one.
    out.name_Doppel_en = real.name_en;
    EntryReader read(entry, place, error);
    read.Text("face", out.face, true, kMaxPathCharacters);
    read.Text("tell", out.tell, false, kMaxTellCharacters);
    read.Text("name_Doppel", out.name_Doppel, false, kMaxNameCharacters);
    read.Text("id_Doppel", out.id_Doppel, false, kMaxIdCharacters);
    read.Text("date", out.date, false, kMaxDateCharacters);
    read.Text("apartment", out.apartment, false, kMaxApartmentCharacters);
    read.Text("reason", out.reason, false, kMaxReasonCharacters);
    read.Text("name_Doppel_en", out.name_Doppel_en, false, kMaxEnglishNameCharacters);
    read.Text("apartment_en", out.apartment_en, false, kMaxEnglishApartmentCharacters);
    read.Text("reason_en", out.reason_en, false, kMaxEnglishReasonCharacters);
    read.Flag("todays", out.todays);
    read.Flag("showID", out.showID);
    read.Flag("showRequest", out.showRequest);
    read.Marks("marks", out.marks);
}

void ReadNeighbor(const json& entry, const std::string& place, CharacterInfo& out, std::string& error) {
    if (!entry.is_object()) {
        error = place + ": must be an object";
        return;
    }
    EntryReader read(entry, place, error);
    // Refers to the neighbour inside out, so the reads below fill it in place. It has to be
    // complete before the doubles are read, since each of them starts as a copy of it.
    VisitorTemplate& real = out.neighbor;
    read.Text("name", real.name, true, kMaxNameCharacters);
    read.Text("id", real.id, true, kMaxIdCharacters);
    read.Text("apartment", real.apartment, true, kMaxApartmentCharacters);
    read.Text("date", real.date, false, kMaxDateCharacters);
    read.Text("reason", real.reason, false, kMaxReasonCharacters);
    read.Text("face", real.face, true, kMaxPathCharacters);
    read.Text("name_en", real.name_en, false, kMaxEnglishNameCharacters);
    read.Text("apartment_en", real.apartment_en, false, kMaxEnglishApartmentCharacters);
    read.Text("reason_en", real.reason_en, false, kMaxEnglishReasonCharacters);
    read.Whole("floor", out.floor, 1, kMaxFloor);
    out.name = real.name;
    out.neighbor_Photo = real.face;
    // At least one double and two photos are required, whereas night_doppels further down may be
    // missing or empty.
    const json* doppels = read.List("doppels", 1);
    const json* photos = read.List("doppel_Photos", 2);
    // Past this check neither list pointer is null, because List returns null only when a fault is
    // set.
    if (!read.Ok()) return;
    for (std::size_t i = 0; i < doppels->size() && error.empty(); ++i) {
        out.doppels.emplace_back();
        // The new element is filled in place. The vector does not grow during the call, and real
        // lies outside it, so both references hold.
        ReadDoppel((*doppels)[i], place + ".doppels[" + std::to_string(i) + "]", real, out.doppels.back(),
                   error);
    }
    if (auto nights = entry.find("night_doppels"); error.empty() && nights != entry.end()) {
        if (!nights->is_array()) {
            error = place + ": \"night_doppels\" must be a list";
            return;
        }
        for (std::size_t i = 0; i < nights->size() && error.empty(); ++i) {
            out.nightDoppels.emplace_back();
            ReadDoppel((*nights)[i], place + ".night_doppels[" + std::to_string(i) + "]", real,
                       out.nightDoppels.back(), error);
        }
    }
    for (std::size_t i = 0; i < photos->size() && error.empty(); ++i) {
        const json& photo = (*photos)[i];
        // The type is tested first, because get_ref throws on a value that is not a string.
        if (!photo.is_string() || photo.get_ref<const std::string&>().empty() ||
            Characters(photo.get_ref<const std::string&>()) > kMaxPathCharacters) {
            error = place + ": \"doppel_Photos\" entry " + std::to_string(i) + " must be a picture path";
            return;
        }
        out.doppel_Photos.push_back(photo.get<std::string>());
    }
}

// Every picture the table names must be packaged; the first missing one is reported.
std::string MissingPicture(const std::vector<CharacterInfo>& infos) {
    auto missing = [](const std::string& path) {
        // Paths in the table carry no extension; a file with either of these two will do.
        return !plat::Resources::Get().ResolveFile(path, {".png", ".svg"});
    };
    for (std::size_t n = 0; n < infos.size(); ++n) {
        const CharacterInfo& info = infos[n];
        const std::string place = "neighbors[" + std::to_string(n) + "] (" + info.name + ")";
        if (missing(info.neighbor.face))
            return place + ": the face \"" + info.neighbor.face + "\" is not packaged";
        // Both kinds of doubles go through one loop, and the text paired with each list becomes
        // part of the message.
        for (const auto& [list, doppels] :
             {std::pair{".doppels[", &info.doppels}, std::pair{".night_doppels[", &info.nightDoppels}}) {
            for (std::size_t v = 0; v < doppels->size(); ++v) {
                if (missing((*doppels)[v].face))
                    return place + list + std::to_string(v) + "]: the face \"" + (*doppels)[v].face +
                           "\" is not packaged";
            }
        }
        for (const std::string& photo : info.doppel_Photos) {
            if (missing(photo)) return place + ": the photo \"" + photo + "\" is not packaged";
        }
    }
    return {};
}

// The register shows a floor on one page: a floor with more residents than a page holds is refused.
std::string CrowdedFloor(const std::vector<CharacterInfo>& infos) {
    // The map is sorted by floor, so the lowest crowded floor is the one reported.
    std::map<int, std::vector<std::size_t>> residents;
    for (std::size_t n = 0; n < infos.size(); ++n) residents[infos[n].floor].push_back(n);
    for (const auto& [floor, numbers] : residents) {
        if (numbers.size() <= kResidentsPerFloor) continue;
        // Numbers were added in table order, so this is the first resident who no longer fits. If
        // neighbours 1, 3, 5 and 6 share floor 4, the message names number 6.
        const std::size_t extra = numbers[kResidentsPerFloor];
        return "neighbors[" + std::to_string(extra) + "] (" + infos[extra].name + "): floor " +
               std::to_string(floor) + " already has " + std::to_string(kResidentsPerFloor) +
               " residents, as many as a page of the floor register shows";
    }
    return {};
}

}  // namespace

// Overwrites the shown texts, so the originals are gone from this template afterwards. A field
// without an English form keeps its original text, which may leave a visitor with a mix of both.
void VisitorTemplate::TakeEnglish() {
    for (auto [english, shown] : {std::pair{&name_en, &name}, std::pair{&apartment_en, &apartment},
                                  std::pair{&reason_en, &reason}, std::pair{&name_Doppel_en, &name_Doppel}}) {
        if (!english->empty()) *shown = *english;
    }
}

// Doubles hold their own copies of the texts, so changing the neighbour alone would not reach
// them.
void TakeEnglish(std::vector<CharacterInfo>& infos) {
    for (CharacterInfo& info : infos) {
        info.neighbor.TakeEnglish();
        for (VisitorTemplate& doppel : info.doppels) doppel.TakeEnglish();
        for (VisitorTemplate& doppel : info.nightDoppels) doppel.TakeEnglish();
    }
}

// Works on text alone and does not look at the packaged pictures. The file argument only serves to
// name the source in messages. The caller tells success by an empty error.
NeighborTable ParseNeighbors(std::string_view text, std::string_view file) {
    NeighborTable table;
    const std::string name(file);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library counts the byte position from 1, while the offset used here counts from 0:
        // byte 1 becomes offset 0. A position of 0 stays 0 instead of wrapping around.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        table.error = name + " " + plat::TextPosition(text, at) + ": not valid JSON";
        return table;
    } catch (const json::out_of_range&) {
        // The reader refuses a number too large for a double while it parses, not as a syntax error.
        table.error = name + ": not valid JSON: a number is too large";
        return table;
    }
    const auto list = root.is_object() ? root.find("neighbors") : root.end();
    // The order of the tests matters: the iterator may be followed only once it is known not to be
    // the end.
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        table.error = name + ": the top level must hold a list \"neighbors\"";
        return table;
    }
    // The first-day guide sends neighbours 0 and 1.
    if (list->size() < 2) {
        table.error =
            name + ": \"neighbors\" needs at least 2 entries, it has " + std::to_string(list->size());
        return table;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        CharacterInfo info;
        // Each entry gets a fresh error string and a fresh info, and is moved into the table only
        // after it has been read without a fault.
        std::string error;
        ReadNeighbor((*list)[i], PlaceOf((*list)[i], "neighbors[" + std::to_string(i) + "]"), info, error);
        if (!error.empty()) {
            table.error = name + ": " + error;
            table.infos.clear();
            return table;
        }
        table.infos.push_back(std::move(info));
    }
    // Needs the complete list, since a floor's residents may be spread over the table.
    if (std::string crowded = CrowdedFloor(table.infos); !crowded.empty()) {
        table.error = name + ": " + crowded;
        table.infos.clear();
    }
    return table;
}

// A file that cannot be read returns at once, with the message ReadPackaged left in table.error.
// Otherwise the parse result replaces the table.
NeighborTable LoadNeighbors(std::string_view resourcePath) {
    const std::string shown = std::string(resourcePath) + ".json";
    NeighborTable table;
    auto text = plat::Resources::Get().ReadPackaged(resourcePath, ".json", table.error);
    if (!text) return table;
    table = ParseNeighbors(*text, shown);
    // Pictures are checked only after a clean parse, so a fault in the text is reported ahead of a
    // missing file.
    if (table.error.empty()) {
        if (std::string missing = MissingPicture(table.infos); !missing.empty()) {
            table.error = shown + ": " + missing;
            table.infos.clear();
        }
    }
    return table;
}
