// The day's rules without a scene: what an arrest and an entry count, the end-of-day test, and the
// order in which the day tells what happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "checkpoint/day/DayEvents.h"
#include "checkpoint/day/DayModel.h"
#include "platform/core/Object.h"

namespace {

// Writes down every event of the day it hears, in order.
class Listener : public plat::Object {
  public:
    // Subscribes to six kinds of event on the one shared day, with itself as the owner, so the
    // subscriptions end when the listener is destroyed. Events told before it was made are not in
    // its record.
    Listener() : Object("Listener") {
        DayModel& day = DayModel::current;
        day.Listen<VisitorArrestedEvent>(*this, [this](const VisitorArrestedEvent& e) {
            heard.push_back(e.really ? "neighbour arrested" : "double arrested");
        });
        day.Listen<EscapeCountedEvent>(*this, [this](const EscapeCountedEvent& e) {
            // The text carries the total told by the event, not a count kept here, so a first
            // escape reads "escape 1".
            heard.push_back("escape " + std::to_string(e.escapes));
        });
        day.Listen<DayOverEvent>(*this, [this](const DayOverEvent&) { heard.push_back("day over"); });
        day.Listen<VisitorWantedEvent>(
            *this, [this](const VisitorWantedEvent&) { heard.push_back("next visitor"); });
        day.Listen<VisitorInsideEvent>(*this,
                                       [this](const VisitorInsideEvent&) { heard.push_back("door closes"); });
        day.Listen<GuideStepEvent>(*this, [this](const GuideStepEvent&) { heard.push_back("guide step"); });
    }
    std::vector<std::string> heard;
};

class DayModelTest : public ::testing::Test {
  protected:
    // The day outlives a single test, so it is cleared on both sides: counts left by one test
    // would otherwise show up in the next.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Sets the two guide fields itself after starting the day, so a test that switched the
    // walkthrough on cannot influence a later one.
    static void Reset() {
        DayModel::current.StartDay();
        DayModel::current.guiding = false;
        DayModel::current.guide_Index = 0;
    }
    DayModel& day = DayModel::current;
};

TEST_F(DayModelTest, AnArrestCountsOnlyOutsideTheWalkthroughAndIsToldEitherWay) {
    struct Case {
        bool guiding, really;
        std::int32_t capture, wrong, passes;
        const char* heard;
    };
    // Passes counts both kinds of arrest: outside the walkthrough a real neighbour gives wrong 1
    // and passes 1, a double capture 1 and passes 1.
    const Case cases[] = {
        {false, false, 1, 0, 1, "double arrested"},
        {false, true, 0, 1, 1, "neighbour arrested"},
        {true, false, 0, 0, 0, "double arrested"},
        {true, true, 0, 0, 0, "neighbour arrested"},
    };
    for (const Case& c : cases) {
        // The counters add up, so without this the second row would find passes at 2 instead of 1.
        Reset();
        day.guiding = c.guiding;
        Listener listener;
        day.Arrested(c.really);
        EXPECT_EQ(day.capture_Count, c.capture) << c.heard << (c.guiding ? ", guided" : "");
        EXPECT_EQ(day.wrong_Count, c.wrong) << c.heard;
        EXPECT_EQ(day.passes_Count, c.passes) << c.heard;
        EXPECT_EQ(day.escape_Count, 0);
        // The whole record is compared, so an additional event would fail the row too.
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(DayModelTest, ADoubleWhoWentInIsAnEscapeEvenDuringTheWalkthroughANeighbourIsNothing) {
    Listener listener;
    day.WentIn(true);
    day.guiding = true;
    // Unlike an arrest, an escape counts while guiding is on, so the total ends at 1.
    day.WentIn(false);
    EXPECT_EQ(day.escape_Count, 1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"escape 1"});
}

TEST_F(DayModelTest, AfterAVisitorWentInTheDayEndsPastItsLimitsOrGoesOnThenTheDoorCloses) {
    struct Case {
        std::int32_t passes, escapes;
        const char* then;
    };
    // Either limit alone ends the day: 15 arrests or 10 escapes. With 14 and 9 both are one short,
    // and the day goes on.
    const Case cases[] = {
        {0, 0, "next visitor"}, {14, 9, "next visitor"}, {15, 0, "day over"},
        {0, 10, "day over"},    {20, 12, "day over"},
    };
    for (const Case& c : cases) {
        Reset();
        day.passes_Count = c.passes;
        day.escape_Count = c.escapes;
        Listener listener;
        day.VisitorGone();
        // The order matters: the day first decides between its end and a next visitor, and tells
        // of the closing door last.
        EXPECT_EQ(listener.heard, (std::vector<std::string>{c.then, "door closes"}))
            << c.passes << " arrests, " << c.escapes << " escapes";
    }
}

TEST_F(DayModelTest, TheGuideIsAskedForAStepOnlyWhileItRuns) {
    Listener listener;
    day.AdvanceGuide();
    day.guiding = true;
    day.AdvanceGuide();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"guide step"});
}

TEST_F(DayModelTest, AListenerGoneIsNotToldAnyMore) {
    auto listener = std::make_unique<Listener>();
    // Points into the listener, so it may be read only until the reset below.
    const std::vector<std::string>* heard = &listener->heard;
    day.Arrested(false);
    EXPECT_EQ(heard->size(), 1u);
    listener.reset();
    day.Arrested(false);  // would write to a destroyed listener
    // The second arrest still counted, so the model itself went on after its listener had gone.
    EXPECT_EQ(day.passes_Count, 2);
}

TEST(DayModelPoints, AlbumPointsAddUpAndStopAtTheLargestNumber) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(DayModel::AddAlbumPoints(80, 30), 110);
    EXPECT_EQ(DayModel::AddAlbumPoints(kMost - 90, 90), kMost);
    // The plain sum would be 80 past the largest 32-bit value, so the result has to be capped
    // before the addition can overflow. The line above reaches the limit exactly.
    EXPECT_EQ(DayModel::AddAlbumPoints(kMost - 10, 90), kMost);
    EXPECT_EQ(DayModel::AddAlbumPoints(kMost, 20), kMost);
}

}  // namespace
