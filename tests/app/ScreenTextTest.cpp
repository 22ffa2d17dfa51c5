// Every text a player reads, walked through every scene of both games and the shell at phone size
// (540 x 960) in both languages: a fixed label goes through the label table, an English screen shows
// no Chinese, and nothing a player must read is drawn smaller than 12 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/door/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "shell/Localization.h"
#include "support/HeadlessFixture.h"

namespace {

// Smaller than this, a text on a phone held at reading distance is a strain to read (the 540-wide
// window is half a 1080-wide phone screen, so 12 px here is 24 px on the phone: about 2 mm).
constexpr float kLeastPixels = 12.0f;

// Whether `text` holds a Chinese character or full-width punctuation (U+3000 to U+9FFF, U+FF00 to U+FFEF).
bool HasChinese(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if ((lead >> 4) != 0xE || i + 2 >= text.size()) continue;
        const unsigned code = ((lead & 0x0Fu) << 12) |
                              ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if ((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF)) return true;
        i += 2;
    }
    return false;
}

TEST(ScreenTextRules, ChineseIsToldFromEnglish) {
    EXPECT_TRUE(HasChinese("今日名单"));
    EXPECT_TRUE(HasChinese("Caught："));  // full-width colon
    EXPECT_FALSE(HasChinese("Residents, floor 2 … No.01 – ok"));
    EXPECT_FALSE(HasChinese(""));
}

std::string PathOf(const plat::SceneObject& object) {
    std::string path = object.Name();
    for (const plat::SceneObject* up = object.Parent(); up; up = up->Parent()) path = up->Name() + "/" + path;
    return path;
}

class ScreenText : public plat::testing::HeadlessFixture {
  protected:
    ScreenText() : HeadlessFixture(plat::testing::FixtureOptions{.screenSize = {540, 960}}) {
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
        // A day without the first-day walkthrough, so its visitors come as on any day.
        plat::Prefs::Get().SetInt("FirstTime", 0);
    }
    ~ScreenText() override {
        // The day's music and siren fade out here rather than in the next test's mix.
        engine_->RegisterScene("Quiet", [](plat::Scene&) {});
        engine_->LoadScene("Quiet");
        Step(30);
    }

    void UseLanguage(const std::string& language) {
        LocalizationManager::GetInstance().setLang(language);
        language_ = language;
    }

    // Checks every label of the scene now up: a label with a table key, shown or hidden, must find the
    // key in the table, with an English text that holds no Chinese; in English a shown label without a
    // key must hold no Chinese either; and a shown label must be drawn at least kLeastPixels tall.
    void CheckLabels(const std::string& moment) {
        const std::string where = engine_->ActiveSceneName() + " (" + moment + ", " + language_ + ")";
        const LocalizationManager& table = LocalizationManager::GetInstance();
        std::vector<plat::Label*> labels;
        engine_->ForEachRoot([&](plat::SceneObject& root) { root.GetComponentsInChildren(labels, true); });
        for (const plat::Label* label : labels) {
            const plat::SceneObject& object = label->GameObject();
            const std::string path = PathOf(object);
            if (!checked_.insert(language_ + path + label->Text()).second) continue;
            if (const auto* localized = object.GetComponent<LocalizationText>()) {
                EXPECT_TRUE(keys_.count(localized->key)) << where << ": " << path << " has the key \""
                                                         << localized->key << "\", which the table lacks";
                if (language_ == "en" && keys_.count(localized->key)) {
                    EXPECT_FALSE(HasChinese(table.GetValue(localized->key)))
                        << where << ": the English of \"" << localized->key << "\" is Chinese";
                }
            } else if (language_ == "en" && object.ActiveInHierarchy()) {
                EXPECT_FALSE(HasChinese(label->Text()))
                    << where << ": " << path << " shows \"" << label->Text()
                    << "\" on an English screen (a fixed label needs a table key; a line of the game its "
                       "English row)";
            }
            if (object.ActiveInHierarchy() && !label->Text().empty()) {
                const plat::Rect* rect = plat::Rect::Of(object);
                if (!rect) continue;
                const plat::Vec2 bottom = rect->LocalToScreen({0, 0});
                const plat::Vec2 top = rect->LocalToScreen({0, label->FontSize()});
                const float pixels = std::hypot(top.x - bottom.x, top.y - bottom.y);
                EXPECT_GE(pixels + 0.01f, kLeastPixels)
                    << where << ": " << path << " (\"" << label->Text() << "\") is " << pixels << " px tall";
            }
        }
    }

    void Open(const std::string& scene) {
        engine_->LoadScene(scene);
        Step(3);
    }

    // The desk with a visitor at the window, every paper, view and question opened once.
    void WalkTheDesk() {
        StepSeconds(0.3);
        CheckLabels("guide text");
        if (plat::SceneObject* skip = engine_->Find("**/Skip")) skip->GetComponent<plat::Button>()->Press();
        StepSeconds(4.5);
        CheckLabels("first visitor");
        GameCanvas* desk = engine_->FindComponent<GameCanvas>();
        ASSERT_TRUE(desk);
        for (const char* view : {"Today", "Floor", "ID", "Request", "Checklist", "Phone", "Photos"}) {
            desk->Button_Click(view);
            Step(20);
            CheckLabels(std::string("view ") + view);
        }
        desk->Button_Click("PhoneDial");
        StepSeconds(0.8);
        CheckLabels("phone line");
        ChecklistItem* questions = engine_->FindComponent<ChecklistItem>();
        ASSERT_TRUE(questions);
        for (const auto* option : {&questions->option_ID, &questions->option_Look, &questions->option_Request,
                                   &questions->option_Todays}) {
            questions->Init();
            (*option)->SetIsOn(true);
            questions->Click_Inquiry();
            StepSeconds(6);  // typed, closed, and kept on the answers card
            CheckLabels("answer");
        }
        desk->Button_Click("Pause");
        StepSeconds(0.5);
        CheckLabels("paused");
        desk->Button_Click("Resume");
        desk->SetResult("1", "2", "3", "A");
        StepSeconds(0.5);
        CheckLabels("result");
    }

    std::set<std::string> checked_;
    std::set<std::string> keys_;
    std::string language_;
};

TEST_F(ScreenText, EverySceneInBothLanguagesReadsThroughTheTableAndIsLargeEnough) {
    // The table's keys: the first field of every record.
    const std::optional<std::string> table =
        plat::Resources::Get().LoadText(LocalizationManager::kTableResource);
    ASSERT_TRUE(table);
    for (std::size_t start = 0; start < table->size();) {
        const std::size_t end = std::min(table->find('\n', start), table->size());
        keys_.insert(table->substr(start, table->find('=', start) - start));
        start = end + 1;
    }
    std::vector<std::string> scenes = engine_->SceneNames();
    ASSERT_GT(scenes.size(), 8u);
    for (const char* language : {"zh", "en"}) {
        UseLanguage(language);
        for (const std::string& scene : scenes) {
            // The engine's own test scene, which no player reaches, is bilingual on purpose.
            if (scene == "Quiet" || scene == "TestScene") continue;
            // The health notice shows only on the channels that start in Chinese.
            if (scene == "health" && std::string(language) == "en") continue;
            SCOPED_TRACE(scene + " in " + language);
            Open(scene);
            CheckLabels("opened");
            // One challenge day stands for all: they are one layout with other visitors.
            const bool day = engine_->FindComponent<GameCanvas>() != nullptr;
            if (day && (scene == "Game" || scene == "1")) {
                WalkTheDesk();
            } else if (!day) {
                // Screens that move on by themselves (notices, loading, the film) are seen as they do.
                for (int second = 0; second < 4; ++second) {
                    StepSeconds(1.0);
                    CheckLabels("after " + std::to_string(second + 1) + " s");
                }
            }
        }
    }
}

}  // namespace
