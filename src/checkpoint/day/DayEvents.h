#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "checkpoint/day/Mistake.h"
#include "platform/data/Sprite.h"

namespace plat {
class Component;
}

// What happens in a day at the door, sent on the day's event bus (DayModel::Events) by the part it
// happens to and heard by the parts that show it. Each is delivered at once, in registration order,
// so the order of effects is the order of the sends.

// The roster has drawn today's list (neighbour numbers in drawing order).
struct TodaysListDrawnEvent {
    const std::vector<int>& todaylist;
};

// A visitor has come and starts his walk up to the window.
struct VisitorArrivedEvent {};

// The papers of the visitor at the window, as he shows them (a double's may carry a wrong name or ID).
struct PapersPreparedEvent {
    bool really = true;
    plat::SpritePtr idPhoto;
    std::string idName;
    std::string idNumber;
    std::string date;
    plat::SpritePtr requestPhoto;
    std::string requestName;
    std::string apartment;
    std::string reason;
};

// During the walkthrough the visitor's check has begun; the guide's next step is run on `visitor`,
// so it dies with him.
struct GuidedCheckStartedEvent {
    plat::Component& visitor;
};

// The visitor has handed over these papers; they lie on the desk.
struct PapersHandedOverEvent {
    bool showID = false;
    bool showRequest = false;
};

// The visitor walks in through the open door; his papers leave the desk.
struct VisitorWalkingInEvent {};

// A double went in: `escape_Count` has risen.
struct EscapeCountedEvent {
    std::int32_t escapes = 0;
};

// A visitor who went in is gone and the day goes on: the door closes behind him.
struct VisitorInsideEvent {};

// The day needs its next visitor.
struct VisitorWantedEvent {};

// The day is over (after the end-of-day test): grade, album points and result screen.
struct DayOverEvent {};

// The visitor at the window was arrested (`really`: a neighbour, wrongly); the counters have moved.
struct VisitorArrestedEvent {
    bool really = true;
};

// The arrest interlude: shown with the door reset, sent off when the outcome tip is closed.
struct InterludeEvent {
    enum class Step { Show, Out };
    Step step = Step::Show;
};

// A rewarded recognition hint was asked for the visitor at the door, and then granted on him.
struct RecognitionAskedEvent {};
struct RecognitionGrantedEvent {
    bool really = true;
};

// The walkthrough is to take its next step (sent only while it runs).
struct GuideStepEvent {};

// The guide's opening sequence is over: the day's first visitor is due.
struct OpeningOverEvent {};

// The desk was paused: the door locks.
struct DeskPausedEvent {};

// Album progress or earned photos changed: the game scene's album refreshes.
struct AlbumChangedEvent {};

// A wrong decision was put on the day's record (DayModel::mistakes), for the review of the day.
struct MistakeRecordedEvent {
    const Mistake& mistake;
};
