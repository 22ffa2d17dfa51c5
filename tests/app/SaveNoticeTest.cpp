#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Rect.h"
#include "support/HeadlessFixture.h"

namespace {

using plat::Prefs;
using plat::SceneObject;

class SaveNotice : public plat::testing::HeadlessFixture {
  protected:
    SaveNotice() {
        plat::RegisterPlatform(engine());
        doorbeat::RegisterGames(engine());
    }
    ~SaveNotice() override { Prefs::Get().SetSaveFailureHandler(nullptr); }

    SceneObject* Shown() { return engine().Find("SaveNotice"); }
};

TEST_F(SaveNotice, AFailedSaveIsToldThePlayerOnceInANoticeThatTakesNoTaps) {
    // A folder where the store's temporary file goes makes every save fail, even for root.
    WriteFile("data/prefs.json.tmp/blocker", "");
    for (int save = 0; save < 3; ++save) {
        EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", save));
        Step();
    }
    SceneObject* notice = Shown();
    ASSERT_NE(notice, nullptr);
    const std::string detail = notice->Find("Panel/Detail")->GetComponent<plat::Label>()->Text();
    EXPECT_NE(detail, "");
    int errors = 0;
    for (const plat::LogLine& line : log_.Lines()) errors += line.level == plat::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(LogHas("Cannot save the prefs store " + (Scratch() / "data/prefs.json").string() + ": " +
                       detail + "; every change is kept until a save works again"));

    std::vector<plat::RaycastHit> hits;
    plat::RayCastAll(plat::Rect::Of(*notice->Find("Panel"))->LocalToScreen({0, 0}), hits);
    for (const plat::RaycastHit& hit : hits) EXPECT_NE(hit.canvas->GameObject().Name(), "SaveNotice");

    StepSeconds(5);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", 1));
    Step();
    EXPECT_EQ(Shown(), nullptr) << "the same failure goes on";
}

}  // namespace
