/*
 * Feeds pointer positions and button states to the UI and checks which handler calls come back,
 * and in what order. The fixture puts a Recorder on "Icon"; it appends one entry per call to a log
 * the test owns, and comparing that log with the full expected sequence catches an extra call as
 * surely as a missing one. The press decides who receives the gesture: later drag, end and up
 * calls go to the object that took it, whatever lies under the pointer by then.
 */
#include "UiFixture.h"
#include "platform/ui/Events.h"

using namespace plat;

namespace {

// Records every pointer event it receives as "<kind> <object>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
    void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
    // Copies out what the tests read once the frame is over; lastOver is empty when the ray hits
    // nothing.
    void OnDrag(const PointerEvent& e) override {
        Note("drag", e);
        lastDelta = e.delta;
        lastOver = e.CurrentObject() ? e.CurrentObject()->Name() : "";
    }
    void OnEndDrag(const PointerEvent& e) override { Note("end", e); }

    Vec2 lastDelta;
    std::string lastOver;

  private:
    // Logs the object that owns this handler, not the one the ray hit, so a press on "Face"
    // appears as "down Icon". The checks run after the entry is added, and a failed ASSERT_NE
    // leaves only this function, so the log stays complete either way.
    void Note(const char* kind, const PointerEvent& e) {
        log_->push_back(std::string(kind) + " " + GameObject().Name());
        ASSERT_NE(e.hits, nullptr);
        EXPECT_EQ(e.pressed ? e.pressed->Name() : "", "Icon") << kind;
    }
    // Borrowed from the test, so the entries outlive this component when its object is destroyed.
    std::vector<std::string>* log_;
};

class PointerEvents : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The handler sits on the icon; its picture child is what the ray hits, so events bubble up.
        icon_ = MakeRect("Icon", nullptr, {0, 0}, {100, 100});
        icon_->GameObject().AddComponent<Recorder>(&log_);
        MakePicture("Face", &icon_->GameObject(), {0, 0}, {100, 100});
        MakePicture("Other", nullptr, {300, 0}, {100, 100});
    }
    // Takes an offset from (540, 960), where the icon is centred. "Icon" covers -50 to 50 across
    // and "Other" 250 to 350, so 300 is the middle of "Other" and 600 misses both.
    Vec2 At(float dx, float dy = 0) const { return Screen({540 + dx, 960 + dy}); }

    Rect* icon_ = nullptr;
    std::vector<std::string> log_;
};

using Log_ = std::vector<std::string>;

TEST_F(PointerEvents, ClickWithoutDrag) {
    Pointer(At(0), true);
    Pointer(At(5), true);  // below the drag threshold
    Pointer(At(5), false);
    EXPECT_EQ(log_, (Log_{"down Icon", "up Icon", "click Icon"}));
}

TEST_F(PointerEvents, PressDragStepsEndDragRelease) {
    Pointer(At(0), true);
    Pointer(At(4), true);
    Pointer(At(12), true);  // passes the threshold: begin, then the first step
    Pointer(At(12), true);  // no movement, no step
    Pointer(At(30), true);
    Pointer(At(30), false);
    EXPECT_EQ(log_, (Log_{"down Icon", "begin Icon", "drag Icon", "drag Icon", "end Icon", "up Icon"}));
    Recorder* r = icon_->GetComponent<Recorder>();
    // The delta runs from the previous pointer position, 30 - 12 = 18 units, not from the press at
    // 0.
    ExpectNear(r->lastDelta, At(30) - At(12));
}

TEST_F(PointerEvents, DragThatLeavesTheObjectStaysWithIt) {
    Pointer(At(0), true);
    Pointer(At(300), true);  // over "Other"
    Recorder* r = icon_->GetComponent<Recorder>();
    EXPECT_EQ(r->lastOver, "Other") << "the event carries the ray cast under the pointer";
    Pointer(At(600), true);  // over nothing
    EXPECT_EQ(r->lastOver, "");
    Pointer(At(600), false);
    EXPECT_EQ(log_, (Log_{"down Icon", "begin Icon", "drag Icon", "drag Icon", "end Icon", "up Icon"}));
}

TEST_F(PointerEvents, EveryChangeReadInOneFrameArrivesInOrder) {
    // A drag, a second quick drag and a tap, all read by the backend within one frame.
    for (auto [at, down] : std::initializer_list<std::pair<Vec2, bool>>{{At(0), true},
                                                                        {At(12), true},
                                                                        {At(30), true},
                                                                        {At(30), false},
                                                                        {At(0), true},
                                                                        {At(40), true},
                                                                        {At(40), false},
                                                                        {At(0), true},
                                                                        {At(0), false}})
        Input::SetMouse(at, down);
    // The nine changes wait for this one step: six calls from the first drag, five from the
    // second, which has a single drag step, and three from the tap, 14 together.
    Step();
    EXPECT_EQ(log_,
              (Log_{"down Icon", "begin Icon", "drag Icon", "drag Icon", "end Icon", "up Icon", "down Icon",
                    "begin Icon", "drag Icon", "end Icon", "up Icon", "down Icon", "up Icon", "click Icon"}));
    Step();
    EXPECT_EQ(log_.size(), 14u) << "each change is played once";
}

using PointerEventsBeforeAnInterface = plat::testing::HeadlessFixture;

TEST_F(PointerEventsBeforeAnInterface, AreNotPlayedOnTheFirstScreenThatComesUp) {
    // A tap read while no screen had an interface to take it.
    Input::SetMouse(Screen({540, 960}), true);
    Input::SetMouse(Screen({540, 960}), false);
    // Plays a frame with no canvas in the scene; the tap must be dropped here, not kept for the
    // icon made below.
    Step();
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* icon = SceneObject::Create("Icon", canvas);
    icon->AddComponent<Rect>()->SetSizeDelta({100, 100});
    icon->AddComponent<Picture>();
    Log_ log;
    icon->AddComponent<Recorder>(&log);
    Step();
    EXPECT_EQ(log, Log_{});
}

TEST_F(PointerEvents, PressElsewhereOrOnNothingReachesNoHandler) {
    Pointer(At(300), true);  // "Other" has no handlers and no handler above it
    // Released over the icon, which took no press and so gets neither up nor click.
    Pointer(At(0), false);
    Pointer(At(0, 500), true);
    Pointer(At(0, 500), false);
    EXPECT_EQ(log_, Log_{});
}

TEST_F(PointerEvents, DestroyingTheDraggedObjectEndsDeliverySafely) {
    Pointer(At(0), true);
    Pointer(At(20), true);
    // Destroyed in mid-drag: the later move and release find no receiver, so neither end nor up is
    // logged.
    SceneObject::Destroy(&icon_->GameObject());
    Pointer(At(40), true);
    Pointer(At(40), false);
    EXPECT_EQ(log_, (Log_{"down Icon", "begin Icon", "drag Icon"}));
}

}  // namespace
