/*
 * Checks how trouble with the prefs store reaches the player: a failed save or a refusal by the
 * lasting storage as the SaveNotice object, trouble at opening as ProgressNotice. Each test brings
 * the trouble about through the files in the scratch folder or a direct call to the store, then
 * steps the headless engine, since the notices are looked for only after a frame has run. Prefs is
 * shared by the whole process, so the fixture takes its handlers off again when a test ends.
 */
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
    ~SaveNotice() override {
        // The store outlives this fixture, so a handler left in place could be called by a later
        // test's failure after this engine is gone.
        Prefs::Get().SetSaveFailureHandler(nullptr);
        Prefs::Get().SetOpenProblemHandler(nullptr);
    }

    SceneObject* Shown() { return engine().Find("SaveNotice"); }
};

TEST_F(SaveNotice, AFailedSaveIsToldThePlayerOnceInANoticeThatTakesNoTaps) {
    // A folder in the store's place makes every save fail, even for root.
    std::filesystem::remove(Scratch() / "data/prefs.json");
    // The old file had to go first, because this path needs prefs.json to be a folder.
    WriteFile("data/prefs.json/blocker", "");
    for (int save = 0; save < 3; ++save) {
        EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", save));
        Step();
    }
    SceneObject* notice = Shown();
    ASSERT_NE(notice, nullptr);
    const std::string detail = notice->Find("Panel/Detail")->GetComponent<plat::Label>()->Text();
    EXPECT_NE(detail, "");
    int errors = 0;
    // Every error in the log counts, so three failed saves may leave one error line between them
    // and nothing else may add another.
    for (const plat::LogLine& line : log_.Lines()) errors += line.level == plat::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(LogHas("Cannot save the prefs store " + (Scratch() / "data/prefs.json").string() + ": " +
                       detail + "; every change is kept until a save works again"));

    std::vector<plat::RaycastHit> hits;
    // The ray goes through a point of the panel itself. Hits on what lies beneath are fine, but
    // none may belong to the notice's own canvas, or it would take the tap.
    plat::RayCastAll(plat::Rect::Of(*notice->Find("Panel"))->LocalToScreen({0, 0}), hits);
    for (const plat::RaycastHit& hit : hits) EXPECT_NE(hit.canvas->GameObject().Name(), "SaveNotice");

    StepSeconds(5);
    EXPECT_EQ(Shown(), nullptr);
    // The notice has gone by itself, and no save has worked since the first failure, so one more
    // failure must stay silent.
    EXPECT_FALSE(Prefs::Get().SetInt("LearnTutorial", 1));
    Step();
    EXPECT_EQ(Shown(), nullptr) << "the same failure goes on";
}

// The store opens before any screen; what it had to set aside, or could not read, is told on the first
// frame, naming the key or the file.
TEST_F(SaveNotice, ProgressSetAsideOrUnreadableIsToldOnTheFirstFrame) {
    const struct {
        const char* label;
        const char* file;  // below data/
        const char* content;
        const char* title;
        const char* detail;
    } cases[] = {
        {"an odd value", "prefs.json", "{\"Photos\": 2, \"PhotoProgress\": 0.5}",
         "有些进度读不出来，已另存一份；其余进度照常保留。", "\"PhotoProgress\""},
        {"not JSON", "prefs.json", "{\"Photos\": 2,", "有些进度读不出来，已另存一份；其余进度照常保留。",
         "parse error"},
        {"unreadable", "prefs.json/inside", "x", "存档现在读不了，这次玩的进度不会写进存档。", "prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one store and disagree on what prefs.json is, a file in the first two
        // and a folder in the third, so each starts from an empty place.
        std::filesystem::remove_all(Scratch() / "data");
        WriteFile(std::string("data/") + c.file, c.content);
        Prefs::Get().Open(Scratch() / "data");
        // Opening alone shows nothing yet; the notice comes with the frames that follow.
        EXPECT_EQ(engine().Find("ProgressNotice"), nullptr);
        Step(2);
        SceneObject* notice = engine().Find("ProgressNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->Find("Panel/Title")->GetComponent<plat::Label>()->Text(), c.title);
        const std::string detail = notice->Find("Panel/Detail")->GetComponent<plat::Label>()->Text();
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
        SceneObject::Destroy(notice);
        // The notice must be gone before the next case, which begins by expecting none.
        Step();
    }
}

}  // namespace

TEST_F(SaveNotice, ALastingStorageThatRefusesTheWriteIsToldLikeAFailedSaveOnceUntilAWriteWorks) {
    // The browser's storage is written after the save has landed in the page's memory.
    const std::string refused = "the browser storage refused the write (QuotaExceededError: quota exceeded)";
    EXPECT_TRUE(Prefs::Get().SetInt("LearnTutorial", 1));
    // The test reports the refusal itself, in the browser's place; the save before it succeeded,
    // so the notice can only come from this call.
    Prefs::Get().LastingStorageFailed(refused);
    Step();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Find("Panel/Detail")->GetComponent<plat::Label>()->Text(), refused);
    EXPECT_EQ(LogCount("Cannot keep the saves in the lasting storage: " + refused +
                       "; they are kept for this session and written again at the next save"),
              1);

    StepSeconds(5);
    EXPECT_TRUE(Prefs::Get().SetInt("LearnTutorial", 2));
    Prefs::Get().LastingStorageFailed(refused);
    Step();
    EXPECT_EQ(Shown(), nullptr) << "the same refusal goes on";

    // Only a write that worked makes the next refusal news again: the first was shown, the second
    // was silent, and this third one, with the same text, is shown.
    Prefs::Get().LastingStorageWritten();
    Prefs::Get().LastingStorageFailed(refused);
    Step();
    EXPECT_NE(Shown(), nullptr) << "a new refusal after a write that worked";
}
