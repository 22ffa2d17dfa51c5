/*
 * Turns the label table into two key-to-text columns and keeps labels and pictures in step with
 * the current language. The manager's Awake reads the table first and then settles the language
 * from the prefs. A later setLang changes the current and stored language but notifies nobody:
 * LocalizationText and LocalizationImage ask the manager in every Update and touch their label or
 * picture only when something differs. Both go through GetInstance, so whichever runs first can
 * bring the manager into being.
 */
#include "shell/Localization.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Fault.h"
#include "platform/core/KnownInstance.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"
#include "platform/data/FileUtil.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/ui/FontService.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"

namespace {

// GetValue returns a reference, so its answer for a missing key has to be a string that outlives
// the call.
const std::string kNoText;
// Past this many broken records a table is garbage: the rest are summed up in one line.
constexpr int kMaxReportedRecords = 5;
// A label is a line or a short paragraph; a longer record is broken data that would take the layout
// of every label showing it, and far more memory than its size.
constexpr std::size_t kMaxRecordBytes = 2000;

// The text without the bytes that are not UTF-8, which would show as replacement marks.
std::string WithoutInvalidBytes(std::string_view text) {
    std::string kept;
    // Each round keeps the valid run before the bad byte, drops that one byte and searches the
    // rest again, so a longer broken sequence may take several rounds.
    for (std::size_t bad; (bad = plat::FindInvalidUtf8(text)) != std::string_view::npos;) {
        kept.append(text.substr(0, bad));
        text.remove_prefix(bad + 1);
    }
    return kept.append(text);
}

// The fields of one record: the text between the '=' signs.
std::vector<std::string_view> SplitFields(std::string_view record) {
    // The result has at least one field, so ReadTable may use fields[0] unchecked: an empty record
    // gives one empty field, "a=" gives "a" and an empty one. The views point into the caller's
    // text and must not outlive it.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = record.find('=', start);
        fields.push_back(record.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

void CollectShownLabels(const plat::SceneObject& object, std::vector<ShownLabel>& out) {
    // Returning here skips the whole subtree, since children of an inactive object are not shown
    // either.
    if (!object.ActiveInHierarchy()) return;
    if (const plat::Label* label = object.GetComponent<plat::Label>();
        label && label->Text().find_first_not_of(" \n") != std::string::npos) {
        ShownLabel shown;
        shown.path = object.Path();
        shown.text = label->Text();
        // Tested before TextSetByCode, because a localized label also gets its text through
        // SetText and belongs to the table all the same.
        if (const LocalizationText* localized = object.GetComponent<LocalizationText>()) {
            shown.source = LabelTextSource::Table;
            shown.key = localized->key;
            // Existing, not GetInstance: listing the labels must not create a manager and read the
            // table as a side effect. With no manager, keyInTable is false.
            const LocalizationManager* manager = LocalizationManager::Existing();
            shown.keyInTable = manager && manager->HasKey(localized->key);
        } else {
            shown.source = label->TextSetByCode() ? LabelTextSource::Code : LabelTextSource::Layout;
        }
        out.push_back(std::move(shown));
    }
    for (const auto& child : object.Children())
        if (child->IsAlive()) CollectShownLabels(*child, out);
}

}  // namespace

std::vector<ShownLabel> LocalizationManager::ShownLabels() {
    std::vector<ShownLabel> labels;
    plat::Engine& engine = plat::Engine::Current();
    for (plat::Scene* scene : {&engine.ActiveScene(), &engine.SurvivingScene()})
        for (const auto& root : scene->Roots())
            if (root->IsAlive()) CollectShownLabels(*root, labels);
    return labels;
}

bool LocalizationManager::HasCjk(std::string_view text) {
    // NextCodePoint moves `i` past the character it reads, which is why the loop has no step of
    // its own.
    for (std::size_t i = 0; i < text.size();)
        if (plat::IsWideCodePoint(plat::NextCodePoint(text, i))) return true;
    return false;
}

LocalizationManager* LocalizationManager::Existing() {
    return _instance.Get();
}

LocalizationManager& LocalizationManager::GetInstance() {
    if (LocalizationManager* existing = _instance.Get()) return *existing;
    return plat::CreateKept(_instance, kObjectName);
}

void LocalizationManager::Awake() {
    if (_instance) {
        plat::Log::Warning("LocalizationManager: a second manager on '" + GameObject().Path() +
                           "' is removed; the first one keeps the language");
        // The return after this matters: a second manager must neither take over the handle nor
        // read the table and the stored language.
        plat::SceneObject::Destroy(this);
        return;
    }
    // Set before the table and the prefs are read, so that a GetInstance call made during the rest
    // of Awake finds this manager and does not make another.
    _instance = this;
    if (auto text = plat::Resources::Get().LoadText(kTableResource)) {
        ReadTable(*text, kTableResource);
    } else {
        plat::Faults::Report(std::string(kTableResource) +
                             ": the label table is missing; localized labels keep their built-in text");
    }
    plat::Prefs& prefs = plat::Prefs::Get();
    // The check protects a language saved by setLang in an earlier run from being overwritten with
    // the channel's default.
    if (!prefs.HasKey(kLanguageKey))
        prefs.SetString(kLanguageKey, Constant::Instance().getChannel() == "overseas" ? english : chinese);
    // Read, not set again: the store holds it already, and every save waits for the disk.
    language = prefs.GetString(kLanguageKey);
}

void LocalizationManager::setLang(const std::string& lan) {
    // Any text is accepted. One that is neither "zh" nor "en" gives English labels, while the
    // pictures stay as they were.
    language = lan;
    plat::Prefs::Get().SetString(kLanguageKey, lan);
}

const std::string& LocalizationManager::GetValue(std::string_view key) const {
    const Column& column = language == chinese ? dic1 : dic2;
    const auto found = column.find(key);
    // Both branches are lasting const strings, so the result is a reference into the column or to
    // kNoText, never to a temporary. LocalizationText relies on this being cheap, as it asks every
    // frame.
    return found == column.end() ? kNoText : found->second;
}

std::string LocalizationManager::Format(std::string_view key, std::string_view value) const {
    std::string text = GetValue(key);
    // Only the first "{0}" is replaced, and the inserted value is not searched again: "Open {0}"
    // with "a.txt" gives "Open a.txt". A text without the mark comes back unchanged.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void LocalizationManager::ReadTable(std::string_view text, std::string_view resourceName) {
    // The keys are views into `text`, which outlives this map. A key enters only after its record
    // has passed the size and field tests, so a rejected record does not block a later good one
    // with the same key.
    std::unordered_map<std::string_view, int> firstLine;
    int broken = 0;
    auto report = [&](const std::string& reason) {
        // Every problem is counted, even past the limit, because the closing line needs the total.
        if (++broken <= kMaxReportedRecords) plat::Faults::Report(reason);
    };
    int line = 1;
    // A text with n line breaks gives n + 1 records, so a line break at the very end produces an
    // empty last record, which is reported.
    for (std::size_t start = 0;; ++line) {
        const std::size_t end = text.find('\n', start);
        const std::string_view record = text.substr(start, end == std::string_view::npos ? end : end - start);
        const std::vector<std::string_view> fields = SplitFields(record);
        const std::string where = std::string(resourceName) + ":" + std::to_string(line) + ": ";
        // The size is tested before the field count, so an overlong record is reported by its
        // length whatever its shape.
        if (record.size() > kMaxRecordBytes) {
            // The cut at 40 bytes can split a character, so the cleaning has to run on the piece
            // after the cut.
            report(where + "the record '" + WithoutInvalidBytes(fields[0].substr(0, 40)) + "' is " +
                   std::to_string(record.size()) + " bytes long, more than the " +
                   std::to_string(kMaxRecordBytes) + " a label may take; it is left out");
        } else if (fields.size() < 3) {
            report(
                where +
                (record.empty()
                     ? std::string("an empty record (the table has a blank line or ends with a line break)")
                     : "the record '" + WithoutInvalidBytes(fields[0].substr(0, 40)) + "' has " +
                           std::to_string(fields.size()) + " field(s)") +
                "; a record is KEY=中文=English");
        } else if (auto [seen, added] = firstLine.emplace(fields[0], line); !added) {
            report(where + "the key '" + WithoutInvalidBytes(fields[0]) + "' repeats line " +
                   std::to_string(seen->second) + "; the first record is kept");
        } else {
            // Unlike the branches above, this report does not drop the record; it is stored below
            // without the bad bytes. The line is already in `where`, so the first two characters
            // of the position are cut off to leave the column.
            if (const std::size_t bad = plat::FindInvalidUtf8(record); bad != std::string_view::npos)
                report(where + "bytes that are not UTF-8 at column " +
                       plat::TextPosition(record, bad).substr(2) + " are left out");
            // Both columns receive the same key together, which lets KeyCount and HasKey look at
            // dic1 alone. emplace leaves an existing key untouched, so a second table can add keys
            // but not change texts. Fields past the third are not read: "K=a=b=c" stores "a" and
            // "b".
            dic1.emplace(WithoutInvalidBytes(fields[0]), WithoutInvalidBytes(fields[1]));
            dic2.emplace(WithoutInvalidBytes(fields[0]), WithoutInvalidBytes(fields[2]));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // With 8 problems, five were reported one by one and this line speaks of 3 more.
    if (broken > kMaxReportedRecords)
        plat::Faults::Report(std::string(resourceName) + ": " + std::to_string(broken - kMaxReportedRecords) +
                             " more broken records");
}

void LocalizationManager::RegisterType() {
    plat::Registry::Get()
        .Register<LocalizationManager>("LocalizationManager")
        .ReadOnly("language", [](const LocalizationManager& m) { return m.language; })
        .ReadOnly("keys", [](const LocalizationManager& m) { return static_cast<int>(m.KeyCount()); });
}

void LocalizationText::Attach(plat::Label& label, std::string key) {
    plat::SceneObject& object = label.GameObject();
    LocalizationText* localized = object.GetComponent<LocalizationText>();
    // An existing component is reused, so attaching again only changes the key and does not leave
    // two components setting one label.
    if (!localized) localized = object.AddComponent<LocalizationText>();
    localized->key = std::move(key);
    // Set here and not left to Start, because Apply does nothing without a label and the text
    // should be right as soon as Attach returns.
    localized->mLabel = &label;
    localized->Apply();
}

void LocalizationText::Start() {
    mLabel = GetComponent<plat::Label>();
    if (!mLabel) {
        plat::Log::Warning("LocalizationText on '" + GameObject().Path() + "' has no Label to show '" + key +
                           "'");
        return;
    }
    Apply();
}

void LocalizationText::Update() {
    Apply();
}

void LocalizationText::Apply() {
    plat::Label* label = mLabel.Get();
    const LocalizationManager& manager = LocalizationManager::GetInstance();
    // Without a table every label would be blank, the fault card's own among them.
    if (!label || manager.KeyCount() == 0) return;
    const std::string& text = manager.GetValue(key);
    // Comparing with what the label shows, and not with a remembered language, also catches a
    // changed `key` and text that other code has put on the label.
    if (label->Text() != text) label->SetText(text);
}

void LocalizationText::RegisterType() {
    plat::Registry::Get().Register<LocalizationText>("LocalizationText").Field("key", &LocalizationText::key);
}

void LocalizationImage::Start() {
    mPicture = GetComponent<plat::Picture>();
    if (!mPicture)
        plat::Log::Warning("LocalizationImage on '" + GameObject().Path() + "' has no Picture to show");
    // Applied without a comparison, because `key` is a registered field and may already equal the
    // current language before any sprite has been set.
    Apply(LocalizationManager::GetInstance().Language());
}

void LocalizationImage::Update() {
    const std::string& language = LocalizationManager::GetInstance().Language();
    if (language != key) Apply(language);
}

void LocalizationImage::Apply(const std::string& language) {
    // Recorded before the checks below, so that a missing picture or a language without a sprite
    // is not tried again on every frame.
    key = language;
    plat::Picture* picture = mPicture.Get();
    if (!picture) return;
    if (key == LocalizationManager::chinese) {
        picture->SetSprite(zh);
    } else if (key == LocalizationManager::english) {
        picture->SetSprite(en);
    }
}

void LocalizationImage::RegisterType() {
    plat::Registry::Get()
        .Register<LocalizationImage>("LocalizationImage")
        .Field("key", &LocalizationImage::key)
        .Field("zh", &LocalizationImage::zh)
        .Field("en", &LocalizationImage::en);
}
