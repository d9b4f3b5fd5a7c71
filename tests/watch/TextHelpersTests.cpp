#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Calendar.hpp"
#include "watch/app/TextHelpers.hpp"
#include "watch/store/ScreenTimeData.hpp"
#include "watch/store/WatchFocus.hpp"
#include "watch/store/WatchFocusTag.hpp"

using namespace dorvane;

namespace {

class TextHelpersTest : public watchtest::WatchTest {};

TEST_F(TextHelpersTest, CompactDurationText) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{3900, "1h5m"}, {3600, "1h"},   {3630, "1h"}, {1500, "25m"}, {90, "1m"}, {40, "40s"},
                          {59.9, "59s"},  {7260, "2h1m"}, {0, "0s"},    {0.5, "0s"},   {-30, "0s"}};
    for (const auto& c : cases) EXPECT_EQ(compactDurationText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(compactDurationText(0, "none"), "none");
    EXPECT_EQ(compactDurationText(0.5, "none"), "none");
    // Values the callers never send still give text, never undefined behaviour.
    EXPECT_EQ(compactDurationText(std::nan(""), "none"), "none");
    EXPECT_EQ(compactDurationText(std::numeric_limits<double>::infinity()), "2562047788015215h30m");
}

TEST_F(TextHelpersTest, ClockTimeInBothForms) {
    EXPECT_EQ(getTimeString(watchtest::at(9, 5), true), "09:05");
    EXPECT_EQ(getTimeString(watchtest::at(9, 5), false), "9:05AM");
    EXPECT_EQ(getTimeString(watchtest::at(21, 30), false), "9:30PM");
    EXPECT_EQ(getTimeString(watchtest::at(21, 30), true), "21:30");
}

void expectWeekAround(TextHelpersTest&, platform::Date today, int daysBefore) {
    auto week = ScreenTimeData::sampleWeek();
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week.front().startOfDay.timeIntervalSince(today), -daysBefore * 86400.0);
    EXPECT_EQ(week.back().startOfDay.timeIntervalSince(today), (6 - daysBefore) * 86400.0);
    EXPECT_EQ(week[2].screenTime, 36000.0);
    EXPECT_EQ(week[2].sleepTime, 36000.0);
    EXPECT_EQ(week[6].pickupTimes, 38);
    EXPECT_FALSE(week[0].walkingLife);
}

TEST_F(TextHelpersTest, SampleWeekOnAWednesday) {
    clock->set(watchtest::at(15, 0));  // Wednesday 1 May 2024
    expectWeekAround(*this, watchtest::at(0, 0), 3);
}

TEST_F(TextHelpersTest, SampleWeekOnASunday) {
    clock->set(platform::Date(watchtest::at(15, 0).timeIntervalSinceReferenceDate() + 4 * 86400));
    expectWeekAround(*this, platform::Date(watchtest::at(0, 0).timeIntervalSinceReferenceDate() + 4 * 86400), 0);
}

TEST_F(TextHelpersTest, SampleDayAndSession) {
    clock->set(watchtest::at(15, 0));
    const ScreenTimeData& today = ScreenTimeData::sampleToday();
    EXPECT_EQ(today.startOfDay, watchtest::at(0, 0));
    EXPECT_EQ(today.screenTime, 21600.0);
    EXPECT_EQ(today.pickupTimes, 45);
    const WatchFocus& sample = WatchFocus::sample();
    EXPECT_EQ(sample.tagID, WatchFocusTag::noTag().tagID);
    EXPECT_EQ(sample.start, watchtest::at(9, 0));
    EXPECT_EQ(sample.end, watchtest::at(9, 30));
    EXPECT_EQ(sample.focusType(), AbstractFocusType::countdown);
    EXPECT_FALSE(sample.failed());
    EXPECT_EQ(sample.id->size(), 36u);
}

}  // namespace
