#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Extensions/DateRegion.hpp"

using dorvane::DateIntervals;
using platform::Date;
using platform::DateInterval;

namespace {

// [start, end] in seconds from one origin.
using Span = std::pair<double, double>;

std::vector<DateInterval> intervals(const std::vector<Span>& spans) {
    std::vector<DateInterval> result;
    for (auto [start, end] : spans) result.emplace_back(Date(start), Date(end));
    return result;
}

std::vector<Span> spans(const std::vector<DateInterval>& intervals) {
    std::vector<Span> result;
    for (const auto& interval : intervals) {
        result.emplace_back(interval.start().timeIntervalSinceReferenceDate(),
                            interval.end().timeIntervalSinceReferenceDate());
    }
    return result;
}

TEST(DateIntervalsTests, Subtraction) {
    struct Case {
        std::vector<Span> subtracted;
        std::vector<Span> subtraction;
        std::vector<Span> result;
    };
    const Case cases[] = {
        {{{0, 10}}, {{2, 4}, {6, 8}}, {{0, 2}, {4, 6}, {8, 10}}},
        {{{0, 10}}, {{6, 8}, {2, 4}}, {{0, 2}, {4, 6}, {8, 10}}},
        {{{0, 10}}, {{2, 12}}, {{0, 2}}},
        {{{0, 10}}, {{-5, 3}}, {{3, 10}}},
        {{{0, 10}}, {{10, 12}}, {{0, 10}}},  // touching removes nothing
        {{{0, 10}}, {{-2, 0}}, {{0, 10}}},
        {{{0, 10}}, {{0, 10}}, {}},
        {{{0, 10}}, {{-1, 11}}, {}},
        {{{0, 10}}, {{3, 3}}, {{0, 3}, {3, 10}}},  // a zero-length subtrahend splits
        {{{0, 10}}, {{2, 8}, {3, 5}}, {{0, 2}, {8, 10}}},
        {{{0, 10}}, {{3, 5}, {2, 8}}, {{0, 2}, {8, 10}}},
        {{{0, 10}}, {{2, 5}, {4, 7}}, {{0, 2}, {7, 10}}},
        {{{0, 10}}, {{2, 5}, {5, 7}}, {{0, 2}, {7, 10}}},
        {{{5, 8}, {0, 3}, {4, 4}}, {}, {{0, 3}, {5, 8}}},  // sorted, zero length dropped
        {{}, {{0, 10}}, {}},
        {{{0, 5}, {3, 8}}, {}, {{0, 5}, {3, 8}}},  // overlaps of the first list stay
        {{{0, 5}, {3, 8}}, {{4, 6}}, {{0, 4}, {3, 4}, {6, 8}}},
        {{{0, 4}, {6, 10}}, {{3, 7}}, {{0, 3}, {7, 10}}},
        {{{20, 30}, {0, 10}}, {{5, 25}}, {{0, 5}, {25, 30}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spans(DateIntervals::calculate(intervals(c.subtracted), intervals(c.subtraction))), c.result)
            << testing::PrintToString(c.subtracted) << " - " << testing::PrintToString(c.subtraction);
    }
}

TEST(DateIntervalsTests, RemovingOverlaps) {
    struct Case {
        std::vector<Span> list;
        std::vector<Span> result;
    };
    const Case cases[] = {
        {{{5, 7}, {0, 3}, {2, 4}}, {{0, 4}, {5, 7}}},
        {{{0, 3}, {3, 5}}, {{0, 3}, {3, 5}}},  // touching stay apart
        {{{0, 10}, {2, 5}}, {{0, 10}}},
        {{{0, 2}, {1, 3}, {2.5, 6}, {7, 7}}, {{0, 6}, {7, 7}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spans(DateIntervals::removeOverlaps(intervals(c.list))), c.result) << testing::PrintToString(c.list);
    }
}

class DateIntervalsRegionTests : public testsupport::RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("Europe/Berlin", "en_US");
    }
};

TEST_F(DateIntervalsRegionTests, PickupWindowsAroundTheNight) {
    Date day = local(2024, 5, 8, 13);
    struct Case {
        std::optional<Date> asleep;
        Date lastFrom, lastTo;
    };
    const Case last[] = {
        {local(2024, 5, 7, 23, 30), local(2024, 5, 7, 20), local(2024, 5, 7, 23, 30)},
        {local(2024, 5, 8, 5, 30), local(2024, 5, 7, 20), local(2024, 5, 8, 5, 30)},  // later than 04:00
        {local(2024, 5, 7, 19), local(2024, 5, 7, 20), local(2024, 5, 8, 4)},
        {local(2024, 5, 7, 20), local(2024, 5, 7, 20), local(2024, 5, 8, 4)},
        {std::nullopt, local(2024, 5, 7, 20), local(2024, 5, 8, 4)},
    };
    for (const Case& c : last) {
        EXPECT_EQ(DateIntervals::getDateIntervalForFindingLastPickup(day, c.asleep),
                  DateInterval(c.lastFrom, c.lastTo));
    }
    const Case first[] = {
        {local(2024, 5, 8, 2), local(2024, 5, 8, 2), local(2024, 5, 8, 20)},
        {local(2024, 5, 8, 21), local(2024, 5, 8, 4), local(2024, 5, 8, 20)},
        {local(2024, 5, 8, 20), local(2024, 5, 8, 4), local(2024, 5, 8, 20)},
        {std::nullopt, local(2024, 5, 8, 4), local(2024, 5, 8, 20)},
    };
    for (const Case& c : first) {
        EXPECT_EQ(DateIntervals::getDateIntervalForFindingFirstPickup(day, c.asleep),
                  DateInterval(c.lastFrom, c.lastTo));
    }
    // The night the clocks go forward: 20:00 of the day before to 04:00 is seven hours.
    auto spring = DateIntervals::getDateIntervalForFindingLastPickup(local(2024, 3, 31, 12), std::nullopt);
    EXPECT_DOUBLE_EQ(spring.duration(), 7 * 3600);
}

TEST_F(DateIntervalsRegionTests, IntervalOfARunOfDays) {
    Date date = local(2024, 10, 23, 15, 30);
    EXPECT_EQ(DateIntervals::getDateInterval(date, 1),
              DateInterval(local(2024, 10, 23), local(2024, 10, 24) - dorvane::DateRegion::endOffset));
    // Seven days across the autumn change: 7 × 24 h + 1 h.
    auto week = DateIntervals::getDateInterval(date, 7);
    EXPECT_EQ(week, DateInterval(local(2024, 10, 23), local(2024, 10, 30) - dorvane::DateRegion::endOffset));
    EXPECT_NEAR(week.duration(), 7 * 86400 + 3600, 0.01);
    EXPECT_EQ(DateIntervals::getDateInterval(date, 0), DateIntervals::getDateInterval(date, 1));
}

TEST_F(DateIntervalsRegionTests, TextsOfAnInterval) {
    DateInterval night(local(2024, 5, 7, 23, 10), local(2024, 5, 8, 7, 45));
    EXPECT_EQ(dorvane::getDateIntervalTimeString(night, false), "23:10~07:45");
    EXPECT_EQ(dorvane::getDateIntervalTimeString(night, true), "May 8, 23:10~07:45");

    Date start = local(2024, 5, 1, 0, 0);
    struct Case {
        double seconds;
        const char* text;
        const char* shortText;
    };
    const Case cases[] = {
        {86400 + 23 * 3600, "May 1, Wednesday", "May 1, Wed"},
        {2 * 86400, "May 1, Wednesday ~ May 3, Friday", "May 1, Wed ~ May 3, Fri"},
        {7 * 86400 + 86399, "May 1, Wednesday ~ May 8, Wednesday", "May 1, Wed ~ May 8, Wed"},
        {8 * 86400, "May 1 ~ May 9", "May 1 ~ May 9"},
        {31 * 86400 + 23 * 3600, "May 1 ~ Jun 1", "May 1 ~ Jun 1"},
        {32 * 86400, "May 1, 2024 ~ Jun 2", "May 1, 2024 ~ Jun 2"},
    };
    for (const Case& c : cases) {
        DateInterval interval(start, c.seconds);
        EXPECT_EQ(dorvane::getDateIntervalDateString(interval), c.text) << c.seconds;
        EXPECT_EQ(dorvane::getDateIntervalShortDateString(interval), c.shortText) << c.seconds;
    }
}

}  // namespace
