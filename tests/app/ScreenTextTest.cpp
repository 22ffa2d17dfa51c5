// Every text a player reads, walked through every scene of both games and the shell at phone size
// (540 x 960) in both languages: a fixed label goes through the label table, an English screen shows
// no Chinese, and nothing a player must read is drawn smaller than 12 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "checkpoint/desk/DeskViews.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefs.h"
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

    // Checks every label on screen now: its text comes from the table (with a key the table has) or
    // from the game's code, never as its layout left it; in English it holds no Chinese; and it is
    // drawn at least kLeastPixels tall.
    void CheckLabels(const std::string& moment) {
        const std::string where = engine_->ActiveSceneName() + " (" + moment + ", " + language_ + ")";
        for (const ShownLabel& label : LocalizationManager::ShownLabels()) {
            if (!checked_.insert(language_ + label.path + label.text).second) continue;
            const std::string what = where + ": " + label.path + " \"" + label.text + "\"";
            // Digits and signs ("0", "3/100") read the same in both languages.
            const bool words = std::any_of(label.text.begin(), label.text.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
            });
            if (words) {
                EXPECT_NE(label.source, LabelTextSource::Layout)
                    << what << " is a fixed text with no table key";
            }
            if (label.source == LabelTextSource::Table) {
                EXPECT_TRUE(label.keyInTable) << what << ": no key";
            }
            if (language_ == LocalizationManager::english) {
                EXPECT_FALSE(LocalizationManager::HasCjk(label.text)) << what << " on an English screen";
            }
        }
        std::vector<plat::Label*> labels;
        engine_->ForEachRoot([&](plat::SceneObject& root) { root.GetComponentsInChildren(labels); });
        for (const plat::Label* label : labels) {
            const plat::Rect* rect = plat::Rect::Of(label->GameObject());
            if (!rect || label->Text().empty() || !sized_.insert(label).second) continue;
            const plat::Vec2 bottom = rect->LocalToScreen({0, 0});
            const plat::Vec2 top = rect->LocalToScreen({0, label->FontSize()});
            const float pixels = std::hypot(top.x - bottom.x, top.y - bottom.y);
            EXPECT_GE(pixels + 0.01f, kLeastPixels) << where << ": " << label->GameObject().Name() << " (\""
                                                    << label->Text() << "\") is " << pixels << " px tall";
        }
    }

    void Open(const std::string& scene) {
        sized_.clear();  // labels of the last scene are gone, and their addresses may be reused
        engine_->LoadScene(scene);
        Step(3);
        StepSeconds(0.3);  // a panel shown at its first frame takes its table text on the next
    }

    // The desk with a visitor at the window, every paper, view and question opened once.
    void WalkTheDesk() {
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
    std::set<const plat::Label*> sized_;
    std::string language_;
};

TEST_F(ScreenText, EverySceneInBothLanguagesReadsThroughTheTableAndIsLargeEnough) {
    std::vector<std::string> scenes = engine_->SceneNames();
    ASSERT_GT(scenes.size(), 8u);
    for (const char* language : {"zh", "en"}) {
        UseLanguage(language);
        for (const std::string& scene : scenes) {
            // The engine's own test scene, which no player reaches, is bilingual on purpose.
            if (scene == "Quiet" || scene == "TestScene") continue;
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
