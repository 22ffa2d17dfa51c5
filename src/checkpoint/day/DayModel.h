#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checkpoint/day/Mistake.h"
#include "platform/arch/EventBus.h"
#include "platform/core/Object.h"

// The rules of a day at the door, as plain state: the four counters, what an arrest and an entry
// mean for them, the end-of-day test, the grade with its album points, the walkthrough's flag and
// step counter, and whether the door is locked. It tells the scene's parts what happened through
// typed events (DayEvents.h) on its own bus; the managers are its front-ends.
//
// There is one day per process (`Current`): the walkthrough's state outlives a scene load, and the
// class-wide values of the managers (GameManager's counters, GuideMgr's flag) are references into it.
class DayModel {
  public:
    static DayModel current;

    // Doubles arrested, doubles let in, neighbours arrested, arrests of either kind.
    std::int32_t capture_Count = 0;
    std::int32_t escape_Count = 0;
    std::int32_t wrong_Count = 0;
    std::int32_t passes_Count = 0;
    // The first-day walkthrough runs; the index of the guide text, then of the walkthrough step.
    bool guiding = false;
    std::int32_t guide_Index = 0;
    // The door's state, as the door shows it; a visitor reaching the window reads it.
    bool doorLocked = true;

    // The day ends, after a visitor has gone in, past these counts.
    static constexpr std::int32_t kMostArrests = 14;
    static constexpr std::int32_t kMostEscapes = 9;

    struct Grade {
        std::string grade;
        int points = 0;
    };
    // The letter and album points of a day with this many doubles let in and neighbours arrested.
    static Grade GradeFor(std::int32_t escapes, std::int32_t wrongArrests);
    Grade TodaysGrade() const { return GradeFor(escape_Count, wrong_Count); }
    // Album points after adding a day's: they stop at the largest stored number rather than wrap.
    static std::int32_t AddAlbumPoints(std::int32_t progress, int points);

    // The day's wrong decisions, in the order they were made: every double let in (as counted in
    // `escape_Count`) and every neighbour arrested (as counted in `wrong_Count`).
    std::vector<Mistake> mistakes;
    // The visitor the day is about now, as the roster made him and as his papers read at the window.
    VisitorRecord visitor;

    // A new day: the counters start at 0 and no mistake is on record.
    void StartDay();
    // A visitor was made; his papers are not shown yet.
    void VisitorCame(VisitorRecord record);
    // The visitor at the window shows his papers.
    void PapersShown(ShownPapers papers);
    // The visitor at the window is arrested: counted unless the walkthrough runs.
    void Arrested(bool really);
    // The visitor finished his walk in: a double counts as an escape, during the walkthrough too.
    void WentIn(bool really);
    // After a visitor who went in is gone: the end-of-day test, then the next visitor or the end.
    void VisitorGone();
    bool DayIsOver() const { return passes_Count > kMostArrests || escape_Count > kMostEscapes; }
    // Asks for the walkthrough's next step when it runs; does nothing otherwise.
    void AdvanceGuide();

    template <class E>
    void Send(const E& event) {
        events_.Send(event);
    }
    // `handler` hears every E until `owner` is destroyed.
    template <class E>
    void Listen(const plat::Object& owner, std::function<void(const E&)> handler) {
        events_.Register<E>(std::move(handler)).UnRegisterWhenDestroyed(owner);
    }

  private:
    void Record(Mistake::Kind kind);

    plat::EventBus events_;
};

inline DayModel DayModel::current;
