#pragma once
#include <filesystem>
#include <map>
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
    std::string name;   // the file's stem
    std::string theme;  // the theme table's name, from the recording's tags
    std::string color;  // "Light" or "Dark", from the tags
    std::string title;  // the name the player gave it; empty when none
    double seconds = 0;
    std::string date;  // "2026-12-24 15:30", when the file was last written
    bool readable = false;
};

// "My mixes": every recording in the player's music folder, newest first, a page of rows at a time,
// each with its theme, colour, date and length. A row plays its recording once through the game's own
// mixer with a progress bar and stops it; its delete button asks first. The folder is read each time
// the panel opens, so files copied in or taken away show up; a file that is not a readable sound is
// listed as such.
class MixesPanel : public BasicPanel {
  public:
    static constexpr const char* kTypeName = "MixesPanel";
    static constexpr const char* kRowTemplate = "UI/MixRow";
    // A page of the list holds this many rows.
    static constexpr int kRowsPerPage = 7;
    static constexpr float kRowHeight = 170;
    // The names players give their mixes, kept beside them in the folder (a line "file<TAB>name" each),
    // so the recordings themselves are never renamed or rewritten.
    static constexpr const char* kTitlesFile = ".titles";
    static constexpr std::size_t kMaxTitleCharacters = 40;
    // Played once, a recording fades in and out over this long so its cut edges do not click.
    static constexpr double kEdgeFadeSeconds = 0.005;

    // The row's first line: the name the player gave it, else the theme and colour in the current
    // language (the file's name when the recording carries no theme).
    static std::string TitleText(const MixEntry& entry);
    // The row's second line: date and length, or that the file cannot be read.
    static std::string InfoText(const MixEntry& entry);
    // Both lines together.
    static std::string RowText(const MixEntry& entry) { return TitleText(entry) + " · " + InfoText(entry); }
    // Every file of the folder, newest first.
    static std::vector<MixEntry> ReadFolder(const std::filesystem::path& folder);
    // The names file of a folder: file name -> title. Unreadable lines are skipped.
    static std::map<std::string, std::string> ReadTitles(const std::filesystem::path& folder);
    // Replaces the names file whole (written aside, then moved over it); false, logged, when it cannot be.
    static bool WriteTitles(const std::filesystem::path& folder,
                            const std::map<std::string, std::string>& titles);

    void Init() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Reads the folder and rebuilds the rows of the current page.
    void Refresh();
    int PageCount() const;
    int Page() const { return mPage; }
    // Shows a page (kept in range) of the list read last.
    void ShowPage(int page);
    // Plays a row's recording (a row of the page shown), or stops it when it is the one playing.
    void Click_Play(int row);
    void Click_Delete(int row);
    void ConfirmDelete(bool yes);
    // Where the device takes downloads (the browser), a row offers its recording as one, under the
    // name the player gave it, else the file's own.
    void Click_Download(int row);
    // Opens the name field for a row's mix; typing edits it, Enter or the save button keeps it (an
    // empty name gives the mix its theme's name back), Escape or cancel leaves it.
    void Click_Rename(int row);
    void ConfirmRename(bool save);
    const std::string& RenameText() const { return mRenameText; }

    const std::vector<MixEntry>& Entries() const { return mEntries; }
    int Playing() const { return mPlaying; }
    float Progress() const;

    plat::Handle<plat::SceneObject> mList;
    plat::Handle<plat::SceneObject> mEmpty;
    plat::Handle<plat::Button> mCloseBtn;
    plat::Handle<plat::SceneObject> mConfirm;
    plat::Handle<plat::Label> mConfirmTxt;
    plat::Handle<plat::Button> mConfirmYesBtn;
    plat::Handle<plat::Button> mConfirmNoBtn;
    plat::Handle<plat::AudioSource> mPlayer;
    plat::Handle<plat::SceneObject> mRename;
    plat::Handle<plat::Label> mRenameTxt;
    plat::Handle<plat::Button> mRenameSaveBtn;
    plat::Handle<plat::Button> mRenameCancelBtn;
    plat::Handle<plat::SceneObject> mPager;
    plat::Handle<plat::Label> mPageTxt;
    plat::Handle<plat::Button> mPrevBtn;
    plat::Handle<plat::Button> mNextBtn;

  private:
    struct Row {
        plat::Handle<plat::SceneObject> object;
        plat::Handle<plat::Picture> playIcon;
        plat::Handle<plat::Picture> progress;
    };
    // The width the row's name gives up for its download button.
    static constexpr float kDownloadRoom = 130;

    void StopPlaying();
    void BuildRows();
    void ShowDownload(plat::SceneObject& row, int index);
    void EditRenameText();
    // The entry a row of the shown page stands for; -1 for none.
    int EntryOf(int row) const;

    std::vector<MixEntry> mEntries;
    std::vector<Row> mRows;
    int mPlaying = -1;
    int mPendingDelete = -1;
    int mPendingRename = -1;
    std::string mRenameText;
    int mPage = 0;
    std::int64_t mPlayingFrames = 0;
};

}  // namespace Beatloom::UI
