// The computed figures of the screen-time-of-days widget: the value of each kind in
// a day record (clock times counted on the clock), the average, total and range of
// a period, the y-axis scale with its label texts, and the clock and duration texts
// on a day with a daylight-saving change.
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Locale.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysFigures.hpp"

using dorvane::ScreenTimeDataType;
using dorvane::ScreenTimeToday;
using dorvane::ScreenTimeValue;
using dorvane::Settings;
using platform::Date;
using platform::DateInterval;
using screentimetest::emptyDay;
using screentimetest::utcMidnight;
using Kind = ScreenTimeValue::Kind;

namespace {

class ScreenTimeOfDaysFiguresTests : public screentimetest::ScreenTimeWidgetTest {};

TEST_F(ScreenTimeOfDaysFiguresTests, ValueOfEachKindInADayRecord) {
    const Date start = utcMidnight(2024, 5, 1);
    ScreenTimeToday day = emptyDay(start);
    day.screenTime = 7200;
    day.pickupTimes = 42;
    day.checkingEvery = 600;
    day.walkingLife = 1800;
    day.firstPickupDate = start + 7 * 3600 + 300;
    day.lastPickupDate = start - 1800;
    day.sleepTime = 27000;
    day.bestBreak = DateInterval(start + 3600, 2400.0);
    day.continuouslyUsage = DateInterval(start + 7200, 900.0);
    struct Case {
        ScreenTimeDataType type;
        ScreenTimeValue value;
    } cases[] = {
        {ScreenTimeDataType::screenTime, ScreenTimeValue::timeInterval(7200)},
        {ScreenTimeDataType::pickups, ScreenTimeValue::times(42)},
        {ScreenTimeDataType::checkingEvery, ScreenTimeValue::timeInterval(600)},
        {ScreenTimeDataType::walkingLife, ScreenTimeValue::timeInterval(1800)},
        {ScreenTimeDataType::indoorLife, ScreenTimeValue::timeInterval(5400)},
        {ScreenTimeDataType::bestBreak, ScreenTimeValue::timeInterval(2400)},
        {ScreenTimeDataType::continuouslyUsage, ScreenTimeValue::timeInterval(900)},
        {ScreenTimeDataType::lastPickup, ScreenTimeValue::dateOffset(-1800)},
        {ScreenTimeDataType::firstPickup, ScreenTimeValue::dateOffset(25500)},
        {ScreenTimeDataType::sleepTime, ScreenTimeValue::timeInterval(27000)},
    };
    for (const auto& c : cases) EXPECT_EQ(dorvane::screenTimeValue(day, c.type), c.value) << c.type.identifier();

    // Absent fields give the kind without payload; indoor life needs both of its fields.
    ScreenTimeToday sparse = emptyDay(start);
    sparse.screenTime = 7200;
    EXPECT_EQ(dorvane::screenTimeValue(sparse, ScreenTimeDataType::indoorLife), ScreenTimeValue::timeInterval({}));
    for (const auto& type : ScreenTimeDataType::allCases()) {
        if (type == ScreenTimeDataType::screenTime) continue;
        EXPECT_EQ(dorvane::screenTimeValue(sparse, type), ScreenTimeValue::kindOf(type)) << type.identifier();
    }
    // A stored zero stays zero.
    sparse.pickupTimes = 0;
    EXPECT_EQ(dorvane::screenTimeValue(sparse, ScreenTimeDataType::pickups), ScreenTimeValue::times(0));
}

TEST_F(ScreenTimeOfDaysFiguresTests, AverageTotalAndRange) {
    const Date start = utcMidnight(2024, 4, 29);
    std::vector<ScreenTimeToday> days;
    for (int d = 0; d < 4; ++d) days.push_back(emptyDay(start + d * 86400.0));
    days[0].pickupTimes = 10;
    days[1].pickupTimes = 11;
    days[3].pickupTimes = 11;  // day 2 has none: it does not count
    days[0].screenTime = 3600;
    days[2].screenTime = 5400;
    days[3].screenTime = 5400;

    // Counts: (10 + 11 + 11) / 3 = 10.67 rounds to 11; durations by the mean.
    EXPECT_EQ(dorvane::averageValue(days, ScreenTimeDataType::pickups), ScreenTimeValue::times(11));
    EXPECT_EQ(dorvane::averageValue(days, ScreenTimeDataType::screenTime), ScreenTimeValue::timeInterval(4800));
    EXPECT_EQ(dorvane::totalValue(days, ScreenTimeDataType::pickups), ScreenTimeValue::times(32));
    EXPECT_EQ(dorvane::totalValue(days, ScreenTimeDataType::screenTime), ScreenTimeValue::timeInterval(14400));
    // The range keeps the first of equal extremes, with its kind.
    auto range = dorvane::valueRange(days, ScreenTimeDataType::screenTime);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, ScreenTimeValue::timeInterval(3600));
    EXPECT_EQ(range->second, ScreenTimeValue::timeInterval(5400));

    // Half away from zero: 10 and 11 average 10.5, which reads 11.
    std::vector<ScreenTimeToday> two(days.begin(), days.begin() + 2);
    EXPECT_EQ(dorvane::averageValue(two, ScreenTimeDataType::pickups), ScreenTimeValue::times(11));

    // Present days without the figure: counts and durations average 0, clock times stay absent.
    std::vector<ScreenTimeToday> blank{emptyDay(start), emptyDay(start + 86400)};
    EXPECT_EQ(dorvane::averageValue(blank, ScreenTimeDataType::pickups), ScreenTimeValue::times(0));
    EXPECT_EQ(dorvane::averageValue(blank, ScreenTimeDataType::sleepTime), ScreenTimeValue::timeInterval(0));
    EXPECT_EQ(dorvane::averageValue(blank, ScreenTimeDataType::firstPickup), ScreenTimeValue::dateOffset({}));
    EXPECT_EQ(dorvane::totalValue(blank, ScreenTimeDataType::pickups), ScreenTimeValue::times(0));
    EXPECT_FALSE(dorvane::valueRange(blank, ScreenTimeDataType::pickups));
    // No days at all: the kind without payload.
    EXPECT_EQ(dorvane::averageValue({}, ScreenTimeDataType::pickups), ScreenTimeValue::times({}));
    EXPECT_EQ(dorvane::totalValue({}, ScreenTimeDataType::walkingLife), ScreenTimeValue::timeInterval({}));
}

TEST_F(ScreenTimeOfDaysFiguresTests, OnlySummedKindsHaveATotal) {
    const auto days = screentimetest::fixtureWeek();
    for (const auto& type : ScreenTimeDataType::allCases()) {
        const bool summed = type == ScreenTimeDataType::screenTime || type == ScreenTimeDataType::pickups ||
                            type == ScreenTimeDataType::walkingLife || type == ScreenTimeDataType::indoorLife ||
                            type == ScreenTimeDataType::sleepTime;
        EXPECT_EQ(dorvane::totalValue(days, type).has_value(), summed) << type.identifier();
    }
}

TEST_F(ScreenTimeOfDaysFiguresTests, AxisScaleAndLabelTexts) {
    struct Case {
        const char* name;
        Kind kind;
        std::optional<std::pair<double, double>> range;
        std::optional<double> goal;
        bool isSmall;
        double bottom, top, step;
        std::vector<std::string> labels;  // up to the top
    } cases[] = {
        {"screen time, no records, 5-hour goal",
         Kind::timeInterval,
         std::nullopt,
         18000,
         false,
         0,
         21600,
         5400,
         {"0S", "1H30M", "3H", "4H30M", "6H"}},
        {"screen time up to 18000 s",
         Kind::timeInterval,
         std::pair{3600.0, 18000.0},
         18000,
         false,
         0,
         21600,
         5400,
         {"0S", "1H30M", "3H", "4H30M", "6H"}},
        {"checking every, nothing",
         Kind::timeInterval,
         std::nullopt,
         std::nullopt,
         false,
         0,
         600,
         300,
         {"0S", "5M", "10M"}},
        {"pickups up to 85, goal 60",
         Kind::times,
         std::pair{12.0, 85.0},
         60,
         false,
         0,
         100,
         20,
         {"0", "20", "40", "60", "80"}},
        {"first pickup 23400 … 33000",
         Kind::dateOffset,
         std::pair{23400.0, 33000.0},
         std::nullopt,
         false,
         21600,
         36000,
         3600,
         {"6", "7", "8", "9", "10"}},
        {"clock time, nothing: from midnight",
         Kind::dateOffset,
         std::nullopt,
         std::nullopt,
         false,
         0,
         7200,
         3600,
         {"0", "1", "2"}},
        {"one clock time just after midnight: the evening before",
         Kind::dateOffset,
         std::pair{1800.0, 1800.0},
         std::nullopt,
         false,
         -3600,
         7200,
         3600,
         {"23", "0", "1", "2"}},
        {"small screen time above an hour",
         Kind::timeInterval,
         std::pair{0.0, 9000.0},
         std::nullopt,
         true,
         0,
         10800,
         3600,
         {"0S", "1H", "2H"}},
    };
    Settings::setUsing24HoursFormat(true);
    for (const auto& c : cases) {
        auto scale = dorvane::axisScale(c.kind, c.range, c.goal, c.isSmall);
        EXPECT_EQ(scale.bottom, c.bottom) << c.name;
        EXPECT_EQ(scale.top, c.top) << c.name;
        EXPECT_EQ(scale.step, c.step) << c.name;
        std::vector<std::string> labels;
        for (int i = 0; i < scale.count; ++i) {
            double value = scale.bottom + i * scale.step;
            if (value <= scale.top) labels.push_back(dorvane::axisLabelText(c.kind, value));
        }
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST_F(ScreenTimeOfDaysFiguresTests, ClockLabelsOnTheTwelveHourClock) {
    Settings::setUsing24HoursFormat(false);
    const std::pair<double, const char*> cases[] = {{0, "12"},         {12 * 3600, "12"}, {13 * 3600, "1"},
                                                    {24 * 3600, "12"}, {-3600, "11"},     {23 * 3600 + 3599, "11"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(dorvane::axisLabelText(Kind::dateOffset, seconds), text);
    Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(dorvane::axisLabelText(Kind::dateOffset, 13 * 3600), "13");
    EXPECT_EQ(dorvane::axisLabelText(Kind::dateOffset, -3600), "23");
    EXPECT_EQ(dorvane::axisLabelText(Kind::dateOffset, 25 * 3600), "1");
}

TEST_F(ScreenTimeOfDaysFiguresTests, DurationLabelsComeFromTheSecondsNotFromTodaysClock) {
    // Today is the day Berlin moves its clocks from 02:00 to 03:00: read off today's
    // clock, 7200 s would be 3H and a day and an hour would wrap to 1H.
    platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
    clock->set(Date::fromUnix(1711875600.0));  // 2024-03-31 11:00 CEST
    EXPECT_EQ(dorvane::axisLabelText(Kind::timeInterval, 7200), "2H");
    EXPECT_EQ(dorvane::axisLabelText(Kind::timeInterval, 5400), "1H30M");
    EXPECT_EQ(dorvane::axisLabelText(Kind::timeInterval, 90000), "25H");
    EXPECT_EQ(dorvane::axisLabelText(Kind::timeInterval, 45), "45S");
}

TEST_F(ScreenTimeOfDaysFiguresTests, ClockTimesAreReadOnTheClockOnADaylightSavingDay) {
    platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
    // The record of 2024-03-31, a day of 23 hours; the first pickup at 07:00 CEST is
    // 6 hours after midnight but reads 07:00; the last pickup at 23:30 CET the evening before.
    const Date start = Date::fromUnix(1711839600.0);  // 2024-03-31 00:00 CET
    ScreenTimeToday day = emptyDay(start);
    day.firstPickupDate = Date::fromUnix(1711861200.0);  // 07:00 CEST
    day.lastPickupDate = start - 1800;
    EXPECT_EQ(dorvane::screenTimeValue(day, ScreenTimeDataType::firstPickup), ScreenTimeValue::dateOffset(25200));
    EXPECT_EQ(dorvane::screenTimeValue(day, ScreenTimeDataType::lastPickup), ScreenTimeValue::dateOffset(-1800));

    // Averaged with the plain day before (07:00 as well) and shown on today's clock,
    // which is also the changing day: still 07:00.
    clock->set(Date::fromUnix(1711875600.0));
    ScreenTimeToday before = emptyDay(start - 86400);
    before.firstPickupDate = start - 86400 + 25200;
    auto average = dorvane::averageValue({before, day}, ScreenTimeDataType::firstPickup);
    ASSERT_EQ(average, ScreenTimeValue::dateOffset(25200));
    auto text = dorvane::clockTimeText(*average.realValue());
    EXPECT_EQ(text.time, "07:00");
    EXPECT_EQ(text.period, "AM");
}

TEST_F(ScreenTimeOfDaysFiguresTests, ClockTimeTextWrapsIntoOneDay) {
    const std::tuple<double, const char*, const char*> cases[] = {{0, "12:00", "AM"},
                                                                  {-1800, "11:30", "PM"},
                                                                  {90000, "01:00", "AM"},
                                                                  {12 * 3600 + 60, "12:01", "PM"},
                                                                  {21 * 3600 + 300, "09:05", "PM"}};
    for (const auto& [seconds, time, period] : cases) {
        auto text = dorvane::clockTimeText(seconds);
        EXPECT_EQ(text.time, time) << seconds;
        EXPECT_EQ(text.period, period) << seconds;
    }
}

TEST_F(ScreenTimeOfDaysFiguresTests, ChartPositionByWeekStartAndMonth) {
    ScreenTimeToday sunday = emptyDay(utcMidnight(2024, 5, 5));
    ScreenTimeToday monday = emptyDay(utcMidnight(2024, 4, 29));
    Settings::setWeekStartsFromMonday(true);
    EXPECT_EQ(dorvane::chartPosition(monday, dorvane::DateRange::weekly), 1);
    EXPECT_EQ(dorvane::chartPosition(sunday, dorvane::DateRange::unknown), 7);
    Settings::setWeekStartsFromMonday(false);
    EXPECT_EQ(dorvane::chartPosition(monday, dorvane::DateRange::weekly), 2);
    EXPECT_EQ(dorvane::chartPosition(sunday, dorvane::DateRange::weekly), 1);
    EXPECT_EQ(dorvane::chartPosition(sunday, dorvane::DateRange::monthly), 5);
}

}  // namespace
