/*
 * Turns what happens at the door into counters, recorded mistakes and events on the day's bus.
 * VisitorCame stores the visitor, PapersShown completes him, and Record copies him into a mistake
 * when a decision was wrong. Counters move before the matching event is sent, because listeners
 * run inside Send and may read them.
 */
#include "checkpoint/day/DayModel.h"

#include <algorithm>
#include <limits>

#include "checkpoint/day/DayEvents.h"

DayModel::Grade DayModel::GradeFor(std::int32_t escapes, std::int32_t wrongArrests) {
    // Letting doubles in costs most; every two wrong arrests cost one step.
    static constexpr int kBaseByEscapes[] = {7, 6, 5, 4, 3, 2, 1, 1};
    // Below 0 counts as no escapes, and 8 or more gives 0. With 3 escapes and 5 wrong arrests the
    // base is 4, 5 / 2 takes off 2, and index 2 gives C with 40 points.
    const int base = escapes < 0 ? 7 : escapes < 8 ? kBaseByEscapes[escapes] : 0;
    const std::int32_t index = base - wrongArrests / 2;
    static const Grade kByIndex[] = {{"E", 20}, {"D", 30}, {"C", 40},  {"B", 50},
                                     {"A", 60}, {"S", 70}, {"SS", 80}, {"SSS", 90}};
    return kByIndex[std::clamp(index, 0, 7)];
}

std::int32_t DayModel::AddAlbumPoints(std::int32_t progress, int points) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int32_t>::min();
    // The sum is made in 64 bits, so it cannot overflow before it is clamped.
    return static_cast<std::int32_t>(std::clamp(std::int64_t{progress} + points, kLeast, kMost));
}

void DayModel::StartDay() {
    capture_Count = escape_Count = wrong_Count = passes_Count = 0;
    mistakes.clear();
    visitor = {};
}

void DayModel::VisitorCame(VisitorRecord record) {
    visitor = std::move(record);
    visitor.papersShown = false;
}

void DayModel::PapersShown(ShownPapers papers) {
    visitor.papersShown = true;
    visitor.papers = std::move(papers);
}

void DayModel::Record(Mistake::Kind kind) {
    mistakes.push_back({kind, visitor});
    // The event refers to the stored element, which a later push_back may move, so a listener that
    // keeps it must copy it.
    Send(MistakeRecordedEvent{mistakes.back()});
}

void DayModel::Arrested(bool really) {
    if (!guiding) {
        if (really) {
            ++wrong_Count;
            Record(Mistake::Kind::NeighbourArrested);
        } else {
            ++capture_Count;
        }
        ++passes_Count;
    }
    Send(VisitorArrestedEvent{really});
}

void DayModel::WentIn(bool really) {
    if (really) return;
    ++escape_Count;
    Record(Mistake::Kind::DoubleLetIn);
    Send(EscapeCountedEvent{escape_Count});
}

void DayModel::VisitorGone() {
    if (DayIsOver()) {
        Send(DayOverEvent{});
    } else {
        Send(VisitorWantedEvent{});
    }
    Send(VisitorInsideEvent{});
}

void DayModel::AdvanceGuide() {
    if (guiding) Send(GuideStepEvent{});
}
