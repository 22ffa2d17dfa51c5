#include "mixer/ui/MixesPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>

#include "mixer/model/RecordSystem.h"
#include "mixer/ui/GameUI.h"
#include "mixer/ui/ThemeText.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"
#include "platform/data/FileOffer.h"
#include "platform/data/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FontService.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"
#include "shell/Localization.h"

namespace Beatloom::UI {
namespace {

template <class T>
T* PartOf(plat::SceneObject& root, const char* path) {
    plat::SceneObject* object = root.Find(path);
    T* part = object ? object->GetComponent<T>() : nullptr;
    if (!part) plat::Log::Warning(root.Name() + ": no child '" + std::string(path) + "' of the right kind");
    return part;
}

void SetText(plat::SceneObject& root, const char* path, const std::string& text) {
    if (plat::Label* label = PartOf<plat::Label>(root, path)) label->SetText(text);
}

void OnClick(plat::Button* button, std::function<void()> action) {
    if (button) button->OnClick().Add(std::move(action));
}

std::string Clock(double seconds) {
    const auto whole = long(std::lround(std::max(seconds, 0.0)));
    const long rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string DateOf(const std::filesystem::file_time_type& written) {
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t time = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

const std::string& Text(const char* key) {
    return LocalizationManager::GetInstance().GetValue(key);
}

}  // namespace

namespace {

// What a name may hold as it is typed: no tabs, line breaks or other control characters (the names
// file keeps one a line), at most the length allowed.
std::string FilterTitle(std::string_view text) {
    std::string kept;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < MixesPanel::kMaxTitleCharacters;) {
        const std::size_t start = i;
        const char32_t cp = plat::NextCodePoint(text, i);
        if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;
        kept.append(text.substr(start, i - start));
        ++characters;
    }
    return kept;
}

// A name as it is kept: filtered, without spaces around it.
std::string CleanTitle(std::string_view text) {
    const std::string kept = FilterTitle(text);
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string MixesPanel::TitleText(const MixEntry& entry) {
    if (!entry.title.empty()) return entry.title;
    if (entry.theme.empty()) return entry.name;
    const std::string theme = ThemeTextByName(entry.theme);
    return entry.color.empty() ? theme : theme + " · " + ColorText(entry.color);
}

std::string MixesPanel::InfoText(const MixEntry& entry) {
    if (!entry.readable) return Text("mixer.mixes.unreadable") + " · " + entry.date;
    return entry.date + " · " + Clock(entry.seconds);
}

std::vector<MixEntry> MixesPanel::ReadFolder(const std::filesystem::path& folder) {
    struct Found {
        MixEntry entry;
        std::filesystem::file_time_type written;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file(ec) || item.path().filename().string().starts_with(".")) continue;
        Found f;
        f.entry.file = item.path();
        f.entry.name = item.path().stem().string();
        f.written = item.last_write_time(ec);
        f.entry.date = DateOf(f.written);
        if (const std::optional<plat::SoundFileInfo> info = plat::ReadSoundFileInfo(item.path())) {
            f.entry.readable = true;
            f.entry.theme = info->album;
            f.entry.color = info->comment;
            f.entry.seconds = info->Seconds();
        }
        found.push_back(std::move(f));
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.written > b.written; });
    const std::map<std::string, std::string> titles = ReadTitles(folder);
    for (Found& f : found)
        if (const auto title = titles.find(f.entry.file.filename().string()); title != titles.end())
            f.entry.title = title->second;
    std::vector<MixEntry> entries;
    for (Found& f : found) entries.push_back(std::move(f.entry));
    return entries;
}

std::map<std::string, std::string> MixesPanel::ReadTitles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> titles;
    std::ifstream in(folder / kTitlesFile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::string title = CleanTitle(std::string_view(line).substr(tab + 1));
        if (!title.empty() && plat::IsValidUtf8(title)) titles[line.substr(0, tab)] = std::move(title);
    }
    return titles;
}

bool MixesPanel::WriteTitles(const std::filesystem::path& folder,
                             const std::map<std::string, std::string>& titles) {
    const std::filesystem::path file = folder / kTitlesFile;
    const std::filesystem::path aside = folder / (std::string(kTitlesFile) + ".new");
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        for (const auto& [name, title] : titles) out << name << '\t' << title << '\n';
        out.flush();
        if (!out) {
            plat::Log::Warning("MixesPanel: the names of the mixes could not be written to " +
                               aside.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(aside, file, ec);
    if (ec) {
        plat::Log::Warning("MixesPanel: the names of the mixes could not be saved as " + file.string() +
                           ": " + ec.message());
        return false;
    }
    return true;
}

void MixesPanel::Init() {
    plat::SceneObject& self = GameObject();
    mList = self.Find("Frame/List");
    mEmpty = self.Find("Frame/Empty");
    mCloseBtn = PartOf<plat::Button>(self, "Frame/CloseBtn");
    mConfirm = self.Find("Confirm");
    mConfirmTxt = PartOf<plat::Label>(self, "Confirm/Box/Text");
    mConfirmYesBtn = PartOf<plat::Button>(self, "Confirm/Box/YesBtn");
    mConfirmNoBtn = PartOf<plat::Button>(self, "Confirm/Box/NoBtn");
    mPlayer = GetComponent<plat::AudioSource>();
    if (!mPlayer) mPlayer = self.AddComponent<plat::AudioSource>();
    mRename = self.Find("Rename");
    mRenameTxt = PartOf<plat::Label>(self, "Rename/Box/Field/Text");
    mRenameSaveBtn = PartOf<plat::Button>(self, "Rename/Box/SaveBtn");
    mRenameCancelBtn = PartOf<plat::Button>(self, "Rename/Box/CancelBtn");
    mPager = self.Find("Frame/Pager");
    mPageTxt = PartOf<plat::Label>(self, "Frame/Pager/Text");
    mPrevBtn = PartOf<plat::Button>(self, "Frame/Pager/PrevBtn");
    mNextBtn = PartOf<plat::Button>(self, "Frame/Pager/NextBtn");
}

void MixesPanel::Start() {
    OnClick(mCloseBtn.Get(), [] {
        if (GameUI* ui = GameUI::Instance()) ui->HidePanel<MixesPanel>();
    });
    OnClick(mConfirmYesBtn.Get(), [this] { ConfirmDelete(true); });
    OnClick(mConfirmNoBtn.Get(), [this] { ConfirmDelete(false); });
    OnClick(mRenameSaveBtn.Get(), [this] { ConfirmRename(true); });
    OnClick(mRenameCancelBtn.Get(), [this] { ConfirmRename(false); });
    if (mRename) mRename->SetActive(false);
    OnClick(mPrevBtn.Get(), [this] { ShowPage(mPage - 1); });
    OnClick(mNextBtn.Get(), [this] { ShowPage(mPage + 1); });
    if (mConfirm) mConfirm->SetActive(false);
    Refresh();
}

void MixesPanel::OnDestroy() {
    StopPlaying();
    if (mPendingRename >= 0) plat::Input::SetTextInputWanted(false);
}

void MixesPanel::Refresh() {
    mEntries = ReadFolder(RecordSystem::MixesFolder());
    if (plat::SceneObject* empty = mEmpty.Get()) empty->SetActive(mEntries.empty());
    ShowPage(mPage);
}

int MixesPanel::PageCount() const {
    return std::max(1, int((mEntries.size() + kRowsPerPage - 1) / kRowsPerPage));
}

int MixesPanel::EntryOf(int row) const {
    const int entry = mPage * kRowsPerPage + row;
    return row >= 0 && row < kRowsPerPage && entry < int(mEntries.size()) ? entry : -1;
}

void MixesPanel::ShowPage(int page) {
    StopPlaying();
    mPage = std::clamp(page, 0, PageCount() - 1);
    if (plat::SceneObject* pager = mPager.Get()) pager->SetActive(PageCount() > 1);
    if (plat::Label* text = mPageTxt.Get())
        text->SetText(std::to_string(mPage + 1) + " / " + std::to_string(PageCount()));
    if (plat::Button* prev = mPrevBtn.Get()) prev->GameObject().SetActive(mPage > 0);
    if (plat::Button* next = mNextBtn.Get()) next->GameObject().SetActive(mPage + 1 < PageCount());
    BuildRows();
}

void MixesPanel::BuildRows() {
    for (Row& row : mRows)
        if (plat::SceneObject* object = row.object.Get()) plat::SceneObject::Destroy(object);
    mRows.clear();
    plat::SceneObject* list = mList.Get();
    if (!list) return;
    for (int i = 0; EntryOf(i) >= 0; ++i) {
        const MixEntry& entry = mEntries[std::size_t(EntryOf(i))];
        plat::SceneObject* object = plat::SceneObject::Instantiate(kRowTemplate, list);
        if (!object) {
            plat::Log::Error(std::string("MixesPanel: the layout ") + kRowTemplate + " is missing");
            return;
        }
        object->SetName("Mix" + std::to_string(i));
        if (plat::Rect* rect = plat::Rect::Of(*object))
            rect->SetAnchoredPosition({0, -kRowHeight * (float(i) + 0.5f)});
        SetText(*object, "Name", TitleText(entry));
        SetText(*object, "Info", InfoText(entry));
        Row row;
        row.object = object;
        row.playIcon = PartOf<plat::Picture>(*object, "PlayBtn/Icon");
        row.progress = PartOf<plat::Picture>(*object, "Progress/Fill");
        if (plat::Picture* progress = row.progress.Get()) progress->SetFillAmount(0);
        plat::Button* play = PartOf<plat::Button>(*object, "PlayBtn");
        if (play) play->GameObject().SetActive(entry.readable);
        OnClick(play, [this, i] { Click_Play(i); });
        OnClick(PartOf<plat::Button>(*object, "DeleteBtn"), [this, i] { Click_Delete(i); });
        OnClick(PartOf<plat::Button>(*object, "RenameBtn"), [this, i] { Click_Rename(i); });
        if (plat::FileOffer::Available()) ShowDownload(*object, i);
        mRows.push_back(row);
    }
}

void MixesPanel::StopPlaying() {
    if (plat::AudioSource* player = mPlayer.Get()) player->Stop();
    if (mPlaying >= 0 && std::size_t(mPlaying) < mRows.size()) {
        if (plat::Picture* icon = mRows[std::size_t(mPlaying)].playIcon.Get())
            icon->SetSprite(plat::Resources::Get().LoadSprite("UI/Art/icon_play"));
        if (plat::Picture* progress = mRows[std::size_t(mPlaying)].progress.Get()) progress->SetFillAmount(0);
    }
    mPlaying = -1;
    mPlayingFrames = 0;
}

void MixesPanel::Click_Play(int row) {
    const bool same = row == mPlaying;
    StopPlaying();
    const int entry = EntryOf(row);
    if (same || entry < 0 || !mPlayer) return;
    std::string error;
    const int rate = plat::Mixer::Main().OutputRate();
    std::shared_ptr<plat::AudioClip> clip =
        plat::LoadSoundFile(mEntries[std::size_t(entry)].file, rate, &error);
    if (!clip) {
        plat::Log::Warning("MixesPanel: " + error);
        return;
    }
    // The copy played once gets soft edges; the file keeps its exact loop.
    clip->FadeEdges(std::int64_t(kEdgeFadeSeconds * rate));
    mPlayingFrames = clip->frames;
    mPlayer->SetClip(std::move(clip));
    mPlayer->SetLoop(false);
    mPlayer->SetVolume(1);
    mPlayer->Play();
    mPlaying = row;
    if (plat::Picture* icon = mRows[std::size_t(row)].playIcon.Get())
        icon->SetSprite(plat::Resources::Get().LoadSprite("UI/Art/icon_pause"));
}

float MixesPanel::Progress() const {
    const plat::AudioSource* player = mPlayer.Get();
    if (mPlaying < 0 || !player || mPlayingFrames <= 0) return 0;
    return std::clamp(float(double(player->TimeSamples()) / double(mPlayingFrames)), 0.0f, 1.0f);
}

void MixesPanel::Update() {
    if (mPendingRename >= 0) EditRenameText();
    if (mPlaying < 0) return;
    const plat::AudioSource* player = mPlayer.Get();
    if (!player || !player->IsPlaying()) {
        StopPlaying();  // played to its end
        return;
    }
    if (plat::Picture* progress = mRows[std::size_t(mPlaying)].progress.Get())
        progress->SetFillAmount(Progress());
}

void MixesPanel::ShowDownload(plat::SceneObject& row, int index) {
    plat::Button* download = PartOf<plat::Button>(row, "DownloadBtn");
    if (!download) return;
    download->GameObject().SetActive(true);
    OnClick(download, [this, index] { Click_Download(index); });
    // The name and its tap area make room for the button on their right.
    for (const char* part : {"Name", "Info", "RenameBtn"}) {
        plat::SceneObject* object = row.Find(part);
        plat::Rect* rect = object ? plat::Rect::Of(*object) : nullptr;
        if (!rect) continue;
        rect->SetSizeDelta(rect->SizeDelta() - plat::Vec2{kDownloadRoom, 0});
        rect->SetAnchoredPosition(rect->AnchoredPosition() - plat::Vec2{kDownloadRoom / 2, 0});
    }
}

void MixesPanel::Click_Download(int row) {
    const int entry = EntryOf(row);
    if (entry < 0) return;
    const MixEntry& mix = mEntries[std::size_t(entry)];
    plat::FileOffer::Offer(mix.file, mix.title);
}

void MixesPanel::Click_Delete(int row) {
    const int entry = EntryOf(row);
    if (entry < 0) return;
    mPendingDelete = entry;
    if (plat::Label* text = mConfirmTxt.Get())
        text->SetText(LocalizationManager::GetInstance().Format("mixer.mixes.delete",
                                                                TitleText(mEntries[std::size_t(entry)])));
    if (mConfirm) mConfirm->SetActive(true);
}

void MixesPanel::ConfirmDelete(bool yes) {
    if (mConfirm) mConfirm->SetActive(false);
    const int row = mPendingDelete;
    mPendingDelete = -1;
    if (!yes || row < 0 || std::size_t(row) >= mEntries.size()) return;
    const std::filesystem::path& file = mEntries[std::size_t(row)].file;
    std::error_code ec;
    if (!std::filesystem::remove(file, ec) && ec) {
        plat::Log::Warning("MixesPanel: " + file.string() + " could not be deleted: " + ec.message());
    } else if (!mEntries[std::size_t(row)].title.empty()) {
        std::map<std::string, std::string> titles = ReadTitles(file.parent_path());
        titles.erase(file.filename().string());
        WriteTitles(file.parent_path(), titles);
    }
    Refresh();
}

void MixesPanel::Click_Rename(int row) {
    const int entry = EntryOf(row);
    if (entry < 0) return;
    mPendingRename = entry;
    mRenameText = TitleText(mEntries[std::size_t(entry)]);
    if (plat::Label* text = mRenameTxt.Get()) text->SetText(mRenameText + "|");
    if (mRename) mRename->SetActive(true);
    plat::Input::SetTextInputWanted(true);
}

void MixesPanel::EditRenameText() {
    const std::string before = mRenameText;
    mRenameText = FilterTitle(mRenameText + plat::Input::TypedText());
    if (plat::Input::GetKeyDown("Backspace") && !mRenameText.empty()) {
        // Back over one whole character, however many bytes it takes.
        std::size_t cut = mRenameText.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(mRenameText[cut]) & 0xC0) == 0x80) --cut;
        mRenameText.resize(cut);
    }
    if (mRenameText != before)
        if (plat::Label* text = mRenameTxt.Get()) text->SetText(mRenameText + "|");
    if (plat::Input::GetKeyDown("Return")) {
        ConfirmRename(true);
    } else if (plat::Input::GetKeyDown("Escape")) {
        ConfirmRename(false);
    }
}

void MixesPanel::ConfirmRename(bool save) {
    plat::Input::SetTextInputWanted(false);
    if (mRename) mRename->SetActive(false);
    const int entry = mPendingRename;
    mPendingRename = -1;
    if (!save || entry < 0 || std::size_t(entry) >= mEntries.size()) return;
    const MixEntry& mix = mEntries[std::size_t(entry)];
    const std::filesystem::path folder = mix.file.parent_path();
    std::map<std::string, std::string> titles = ReadTitles(folder);
    const std::string title = CleanTitle(mRenameText);
    // Saving the name it already shows keeps no name of its own, so a theme's name follows the language.
    MixEntry untitled = mix;
    untitled.title.clear();
    if (title.empty() || title == TitleText(untitled)) {
        titles.erase(mix.file.filename().string());
    } else {
        titles[mix.file.filename().string()] = title;
    }
    WriteTitles(folder, titles);
    Refresh();
}

}  // namespace Beatloom::UI
