#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Sprite.h"

namespace plat {
class Label;
class Picture;
}  // namespace plat

// Where the text of a label on screen comes from, for the language checks.
enum class LabelTextSource {
    Table,   // a LocalizationText keeps it in step with the label table
    Code,    // the game set it at run time (a name, a number, a composed line)
    Layout,  // the text its layout gave it, which no table key covers: a fixed label left in one language
};

struct ShownLabel {
    std::string path;  // the object's path from its scene root
    std::string text;
    LabelTextSource source = LabelTextSource::Layout;
    std::string key;          // the LocalizationText's key, when there is one
    bool keyInTable = false;  // that key has a record in the table
};

// The current language ("zh" or "en") and the label table read from the text resource "My/lang". One
// manager lives for the whole run, on an object of its own that survives scene loads, so the driver finds
// it by name. Its language is read from the store once, when it is made, and changes only through setLang.
class LocalizationManager : public plat::Component {
  public:
    static constexpr const char* kObjectName = "LocalizationManager";
    static constexpr const char* kTableResource = "My/lang";
    static constexpr const char* kLanguageKey = "lang";
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";

    // The manager, made on first use: the table is read, a first run stores the channel's language
    // ("en" for "overseas", else "zh"), and the stored language becomes the current one.
    static LocalizationManager& GetInstance();
    static LocalizationManager* Existing();

    // Makes `lan` current and stores it under "lang".
    void setLang(const std::string& lan);
    // The key's text with "{0}" replaced by `value` (a line that names a thing, such as a file).
    std::string Format(std::string_view key, std::string_view value) const;
    // The key's text in the current language: the Chinese column exactly for "zh", the English column
    // for any other language; empty when the key is missing (never the other column's text).
    const std::string& GetValue(std::string_view key) const;
    const std::string& Language() const { return language; }

    // Fills the columns from table text, record by record (KEY=中文=English, one a line). A record with
    // fewer than three fields or a repeated key is logged as an error naming `resourceName`, the line and
    // the key, and skipped; the first record of a key wins.
    void ReadTable(std::string_view text, std::string_view resourceName);
    std::size_t KeyCount() const { return dic1.size(); }
    bool HasKey(std::string_view key) const { return dic1.find(key) != dic1.end(); }

    // Every label with text on an active object of the loaded scenes (the active one, then what
    // survives loads), in hierarchy order, with where its text comes from.
    static std::vector<ShownLabel> ShownLabels();
    // True when the text holds a CJK character (or full-width punctuation): what an English screen
    // must not show.
    static bool HasCjk(std::string_view text);

    void Awake() override;
    static void RegisterType();

  private:
    // Lookups by the components' key texts without building a string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Column = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    static inline plat::Handle<LocalizationManager> _instance;
    std::string language = chinese;
    Column dic1;  // key -> Chinese
    Column dic2;  // key -> English
};

// Keeps the label on its own object showing the table's text of `key` in the current language. It looks
// the key up every frame and sets the label only when the text differs, so a language switch shows on the
// next frame.
class LocalizationText : public plat::Component {
  public:
    // Gives a label made or filled by code the table's text of `key`, kept in step from now on.
    static void Attach(plat::Label& label, std::string key);

    void Start() override;
    void Update() override;
    static void RegisterType();

    std::string key = " ";

  private:
    void Apply();
    plat::Handle<plat::Label> mLabel;
};

// Keeps the picture on its own object showing `zh` or `en` by the current language. `key` is the language
// last applied; a language other than "zh" and "en" leaves the picture as it is.
class LocalizationImage : public plat::Component {
  public:
    void Start() override;
    void Update() override;
    static void RegisterType();

    std::string key;
    plat::SpritePtr zh;
    plat::SpritePtr en;

  private:
    void Apply(const std::string& language);
    plat::Handle<plat::Picture> mPicture;
};
