/*
 * Makes each save of the prefs store fail and follows the failure through the handler to the log
 * and an on-screen notice. A run of failures must give one error line and one notice, which lets
 * taps through and goes away by itself.
 */
#include "platform/backend/common/PlatformSetup.h"

#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Rect.h"
#include "support/HeadlessFixture.h"

namespace plat::testing {
namespace {

class PlatformSetupTest : public HeadlessFixture {
  protected:
    PlatformSetupTest() { RegisterPlatform(engine()); }
    // The prefs store is reached through a global accessor, so the handler is cleared here to keep
    // it from being called after this test's engine is gone.
    ~PlatformSetupTest() override { Prefs::Get().SetSaveFailureHandler(nullptr); }

    SceneObject* ShownNotice() { return engine().Find(Notice::kObjectName); }
};

TEST_F(PlatformSetupTest, AFailedSaveIsToldThePlayerOnceInANoticeThatTakesNoTaps) {
    // A folder where the store's temporary file goes makes every save fail, even for root.
    WriteFile("data/prefs.json.tmp/blocker", "");
    for (int save = 0; save < 3; ++save) {
        EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", save));
        Step();
    }
    SceneObject* notice = ShownNotice();
    ASSERT_NE(notice, nullptr);
    const std::string detail = notice->Find(Notice::kDetailPath)->GetComponent<Label>()->Text();
    EXPECT_NE(detail, "");
    // Three saves failed above, yet one error line is expected: repeats of a lasting failure stay
    // quiet.
    int errors = 0;
    for (const LogLine& line : log_.Lines()) errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(LogHas("Cannot save the prefs store " + (Scratch() / "data/prefs.json").string() + ": " +
                       detail + "; every change is kept until a save works again"));

    std::vector<RaycastHit> hits;
    // Casts at the panel's own origin, a point the notice covers, so a hit there would mean it
    // blocks taps.
    RayCastAll(Rect::Of(*notice->Find("Panel"))->LocalToScreen({0, 0}), hits);
    for (const RaycastHit& hit : hits) EXPECT_NE(hit.canvas->GameObject().Name(), Notice::kObjectName);

    StepSeconds(5);
    EXPECT_EQ(ShownNotice(), nullptr);
    EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", 1));
    Step();
    EXPECT_EQ(ShownNotice(), nullptr) << "the same failure goes on";
}

}  // namespace
}  // namespace plat::testing
