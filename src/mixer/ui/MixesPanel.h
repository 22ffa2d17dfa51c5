#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "mixer/ui/BasicPanel.h"
#include "platform/core/Object.h"

namespace plat {
class AudioSource;
class Button;
class Label;
class Picture;
}  // namespace plat

namespace Beatloom::UI {

// One recording in the folder of mixes, as the list shows it.
struct MixEntry {
    std::filesystem::path file;
    std::string name;  // the file's stem
    std::string theme;
    double seconds = 0;
    std::string date;  // "2026-12-24 15:30", when the file was last written
    bool readable = false;
};

// "My mixes": the recordings in the player's music folder, newest first, each with its theme, length
// and date. A row plays its recording through the game's own mixer with a progress bar and stops it;
// its delete button asks first. The folder is read each time the panel opens, so files copied in or
// taken away show up; a file that is not a readable sound is listed as such.
class MixesPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "MixesPanel";
    static constexpr const char* kRowTemplate = "UI/MixRow";
    // The list shows this many of the newest.
    static constexpr int kMaxRows = 7;
    static constexpr float kRowHeight = 170;

    // The row's second line: theme, length and date, or that the file cannot be read.
    static std::string InfoText(const MixEntry& entry);
    // Name and second line together.
    static std::string RowText(const MixEntry& entry) { return entry.name + " · " + InfoText(entry); }
    // Every file of the folder, newest first.
    static std::vector<MixEntry> ReadFolder(const std::filesystem::path& folder);

    void Init() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Reads the folder and rebuilds the rows.
    void Refresh();
    // Plays a row's recording, or stops it when it is the one playing.
    void Click_Play(int row);
    void Click_Delete(int row);
    void ConfirmDelete(bool yes);

    const std::vector<MixEntry>& Entries() const { return mEntries; }
    int Playing() const { return mPlaying; }
    float Progress() const;

    plat::Handle<plat::SceneObject> mList;
    plat::Handle<plat::Label> mEmptyTxt;
    plat::Handle<plat::Button> mCloseBtn;
    plat::Handle<plat::SceneObject> mConfirm;
    plat::Handle<plat::Label> mConfirmTxt;
    plat::Handle<plat::Button> mConfirmYesBtn;
    plat::Handle<plat::Button> mConfirmNoBtn;
    plat::Handle<plat::AudioSource> mPlayer;

  private:
    struct Row {
        plat::Handle<plat::SceneObject> object;
        plat::Handle<plat::Picture> playIcon;
        plat::Handle<plat::Picture> progress;
    };
    void StopPlaying();

    std::vector<MixEntry> mEntries;
    std::vector<Row> mRows;
    int mPlaying = -1;
    int mPendingDelete = -1;
    std::int64_t mPlayingFrames = 0;
};

}  // namespace Beatloom::UI
