// A game's content that arrives after the program (the browser downloads each game's pictures and
// sounds when the game is first opened): its scenes wait for it, the player sees how much has come,
// and a download that fails is told and tried again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ContentPackages.h"
#include "platform/ui/Graphics.h"
#include "support/HeadlessFixture.h"

namespace {

using plat::ContentPackages;

// Stands in for the browser's downloads: the tests themselves report progress, arrival and failure
// to ContentPackages and watch how the engine's scenes respond.
class ContentArrival : public plat::testing::HeadlessFixture {
  protected:
    ContentArrival() {
        plat::RegisterPlatform(*engine_);
        doorbeat::RegisterGames(*engine_);
        // Only notes the package's name and delivers nothing, so a package stays away until a test
        // calls Arrived.
        ContentPackages::Get().SetFetcher(
            [this](const std::string& package) { fetched_.push_back(package); });
        Open("ModeSelect");
    }
    // ContentPackages is shared and its fetcher holds this fixture's pointer. Without the reset a
    // later request would write into a destroyed fetched_.
    ~ContentArrival() override { ContentPackages::Get().Reset(); }

    void Open(const char* scene) {
        engine_->LoadScene(scene);
        Step(2);
        ASSERT_EQ(engine_->ActiveSceneName(), scene);
    }
    plat::SceneObject* Card() { return engine_->Find("ContentLoading"); }
    // Needs the card to be up: neither Card() nor the lookups below it are checked for null.
    float CardFill() { return Card()->Find("Panel/Track/Fill")->GetComponent<plat::Picture>()->FillAmount(); }

    std::vector<std::string> fetched_;
};

TEST_F(ContentArrival, AGameOpensOnceItsPackageIsHereWithTheShellsCardShowingTheDownload) {
    engine_->LoadScene("Main");
    // Three steps with the scene still waiting: a request made every frame would leave several
    // entries in fetched_.
    Step(3);
    EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect") << "the checkpoint game's pictures are not here yet";
    EXPECT_EQ(fetched_, std::vector<std::string>{"checkpoint"}) << "asked for once, not every frame";
    ASSERT_NE(Card(), nullptr);
    EXPECT_FLOAT_EQ(CardFill(), 0);

    ContentPackages::Get().Progress("checkpoint", 0.4f);
    Step();
    EXPECT_FLOAT_EQ(CardFill(), 0.4f);
    ContentPackages::Get().Progress("checkpoint", 0.2f);
    // A reported 1.0 is not an arrival. The bar stops at 0.99 and the scene stays until Arrived is
    // called.
    ContentPackages::Get().Progress("checkpoint", 1.0f);
    Step();
    EXPECT_FLOAT_EQ(CardFill(), 0.99f) << "never backwards, and full only once it is all here";
    EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect");

    ContentPackages::Get().Arrived("checkpoint");
    Step(2);
    EXPECT_EQ(engine_->ActiveSceneName(), "Main");
    EXPECT_EQ(Card(), nullptr);
    // Once here, the game's scenes open at once and nothing is fetched again.
    Open("ModeSelect");
    // Open allows two steps only, so this fails if the game waits for its package a second time.
    Open("Main");
    EXPECT_EQ(fetched_, std::vector<std::string>{"checkpoint"});
}

TEST_F(ContentArrival, TheMixersOwnLoadingScreenShowsItsDownloadAndWaitsForIt) {
    Open("BeatloomLoading");
    EXPECT_EQ(fetched_, std::vector<std::string>{"mixer"})
        << "the screen is here, its download starts with it";
    // Long enough for the loading screen's own time to run out, which leaves the missing package
    // as the one thing holding it back.
    StepSeconds(4);
    EXPECT_EQ(fetched_, std::vector<std::string>{"mixer"});
    EXPECT_EQ(engine_->ActiveSceneName(), "BeatloomLoading") << "its time is up, but not its download";
    EXPECT_EQ(Card(), nullptr) << "the mixer's own bar shows it";
    // The pointer belongs to the loading scene, so it is used only before Arrived lets that scene
    // go.
    plat::Picture* bar = engine_->Find("Canvas/Loading/Track/Fill")->GetComponent<plat::Picture>();
    ContentPackages::Get().Progress("mixer", 0.5f);
    Step();
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.5f);

    ContentPackages::Get().Arrived("mixer");
    Step(2);
    EXPECT_EQ(engine_->ActiveSceneName(), "BeatloomMain");
}

TEST_F(ContentArrival, AFailedDownloadIsToldAndTriedAgainAfterAPause) {
    engine_->LoadScene("Main");
    // This step lets the waiting scene ask for its package, so the failure below answers a request
    // already made.
    Step();
    ContentPackages::Get().Failed("checkpoint", "checkpoint.data: HTTP 503");
    Step();
    plat::SceneObject* notice = engine_->Find("DownloadNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Find("Panel/Detail")->GetComponent<plat::Label>()->Text(), "checkpoint.data: HTTP 503");
    EXPECT_EQ(fetched_.size(), 1u);
    // Stops half a second short of the pause; the next second ends half a second past it. Exactly
    // two requests then mean one retry, not one per frame.
    StepSeconds(ContentPackages::kRetrySeconds - 0.5);
    EXPECT_EQ(fetched_.size(), 1u) << "no new try before the pause is over";
    StepSeconds(1);
    EXPECT_EQ(fetched_.size(), 2u);
    EXPECT_EQ(engine_->ActiveSceneName(), "ModeSelect");
    // LoadScene is not called again: the scene asked for at the start is still waiting after the
    // failure and opens on arrival.
    ContentPackages::Get().Arrived("checkpoint");
    Step(2);
    EXPECT_EQ(engine_->ActiveSceneName(), "Main");
}

TEST_F(ContentArrival, WithoutAFetcherEveryPackageIsHere) {
    // Replaces the fixture's recording fetcher, so both games must open within Open's two steps
    // with no Arrived call and no card.
    ContentPackages::Get().SetFetcher(nullptr);
    Open("Main");
    Open("BeatloomMain");
    EXPECT_TRUE(fetched_.empty());
    EXPECT_EQ(Card(), nullptr);
}

}  // namespace
